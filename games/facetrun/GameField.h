// SpaceFacetRun::AGameField: the animated sliding-gem board: cubes on the screen, the shot's flight and slide, fades and sparks.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "games/facetrun/BoardRules.h"
#include "games/facetrun/Cube.h"

class OConfig;
class OEngine;

namespace SpaceFacetRun {

// The rules decide where every cube goes; the field moves the cubes' clips there and shows what
// the rules report. It owns its cubes and puts them on the screen, which moves those flagged as moving.
class AGameField : private BoardEvents {
 public:
  AGameField(OEngine* screen, int Rules, int GameMode);
  AGameField(const AGameField&) = delete;
  AGameField& operator=(const AGameField&) = delete;

  // One frame of a move, before the screen moves its clips.
  virtual void Tick();
  virtual ~AGameField();

  // The new-game layout, fading in.
  void Fill();
  // Launches the side's current colour from the launch cell (sound 5 in any case; ignored during a
  // move and for a launch that is not allowed).
  void Shoot(int side, int row, int col);
  bool CanShoot(int side, int row, int col) const { return rules.CanShoot(side, row, col); }
  bool IsCleared() const { return rules.IsCleared(); }
  // The game is over (a move then counts as ended).
  bool IsOver();
  void AdvanceColours(int side) { rules.AdvanceColours(side); }
  void PickNextColours(int side) { rules.PickNextColours(side); }
  void AddNewCubes(std::vector<int>* record) { rules.AddNewCubes(record); }

  // Deletes the removed cubes that have faded out.
  void DropFaded();
  // Sparks over the cubes still fading in, when the explosion effect is on; recomputes cubesFading.
  void Sparkle();
  // Every cube of the grid and the shot off the screen and deleted (before a load).
  void ReleaseCubes();
  // An opaque cube on every occupied cell of the rules' grid, in place of the cubes there were.
  void RebuildCubes();
  // Takes over another field's board (its rules and counters) with cubes of the present pictures.
  void TakeBoard(const BoardRules& board);
  // A new cube of the colour in the empty cell, fading in as a replay's new cubes do.
  void PlaceReplayCube(int cell, int colour);

  void Save(OConfig& store) const { rules.Save(store); }
  // The stored board with an opaque cube on every occupied cell; false (the board unchanged) when
  // the store holds no game of this kind.
  bool Load(OConfig& store);

  // Where the cube of a cell stands on the screen.
  static double CellX(int col);
  static double CellY(int row);

  BoardRules rules;
  std::array<std::unique_ptr<ACube>, kCellCount> cells;
  std::vector<std::unique_ptr<ACube>> dyingCubes;
  OEngine* screen = nullptr;
  bool moveInProgress = false;
  ACube* struckCube = nullptr;
  std::unique_ptr<ACube> shotCube;  // the cube in flight, until it lands
  bool pushStarted = false;

 private:
  void PlaySound(int id) override;
  void CubeRemoved(int cell) override;
  void CubeAdded(int cell, int colour) override;
  void CubeDropped(int cell) override;

  // A new cube of the colour standing on the cell, on the screen (opaque from its first frame).
  ACube& PlaceCube(int cell, int colour);
  void Discard(std::unique_ptr<ACube>& cube);
  void AddSpark(const ACube& cube, int alphaStep, bool drifting);
  // The cube aims at the cell along the shot's line, at the shot's speed.
  void SendTo(ACube& cube, int cell) const;
  void StartSlide();
  void Land();

  ShotPlan plan_;
};

}  // namespace SpaceFacetRun
