// SpaceFacetRun::BoardRules: the sliding-gem board as plain rules: shots, groups, colour rules, counters, new cubes, stored keys.
#pragma once

#include <array>
#include <iosfwd>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

class OConfig;

namespace SpaceFacetRun {

// The grid: 13 x 13 cells, the inner 11 x 11 the playing area, the outer ring the lane of the shots.
inline constexpr int kBoardWidth = 13;
inline constexpr int kBoardHeight = 13;
inline constexpr int kCellCount = kBoardWidth * kBoardHeight;
inline constexpr int kInteriorCellCount = 121;
inline constexpr int kFirstInterior = 1;
inline constexpr int kLastInterior = 11;
inline constexpr int kColourCount = 6;

// The launcher sides; 0 stands for all of them where an operation takes a side.
enum Side : int { kAllSides = 0, kBottom = 1, kTop = 2, kRight = 3, kLeft = 4 };
// The game kinds.
enum Rule : int { kUnicolor = 0, kQuadcolor = 1, kSmartMix = 2, kAdvancedMix = 3 };

// The sounds of the family.
inline constexpr int kLaunchSound = 5;
inline constexpr int kNewCubesSound = 6;
inline constexpr int kGroupSound = 7;
inline constexpr int kColourClearedSound = 8;

inline constexpr int CellIndex(int row, int col) { return col + row * kBoardWidth; }
struct CellPos {
  int row = 0;
  int col = 0;
  bool operator==(const CellPos&) const = default;
};
inline constexpr CellPos CellPosition(int index) { return {index / kBoardWidth, index % kBoardWidth}; }
inline constexpr bool IsInterior(int row, int col) {
  return row >= kFirstInterior && row <= kLastInterior && col >= kFirstInterior && col <= kLastInterior;
}

// The launch cell of a side's launcher position (1..11): bottom (13, p), top (0, p), right (p, 13), left (p, 0).
inline constexpr CellPos LaunchCell(int side, int position) {
  switch (side) {
    case kBottom: return {kBoardHeight, position};
    case kTop: return {0, position};
    case kRight: return {position, kBoardWidth};
    default: return {position, 0};
  }
}

// Where one launch's cubes go, decided from the grid at the launch (the grid does not change while
// the cubes fly and slide).
struct ShotPlan {
  int side = 0;
  int launchRow = 0;  // the launch cell: row 13 or 0 (bottom, top), column 13 or 0 (right, left)
  int launchCol = 0;
  int colour = 0;     // the side's current colour
  int startCell = 0;  // the ring cell the shot starts on
  int struckCell = -1;  // the first cube in the line; -1 when the line is empty
  // The struck cube's cell, or the far ring cell of an empty line.
  int shotRow = -1;
  int shotCol = -1;
  bool slides = false;  // the struck cube slides on (a slide of no length is none)
  // The cube that stops the slide, or the far ring cell.
  int slideStopRow = -1;
  int slideStopCol = -1;
  int frontCell = -1;   // the cell in front of the struck cube, where the shot first stops
  int shotCell = -1;    // where the shot cube comes to rest
  int struckTo = -1;    // where the struck cube comes to rest
};

// What the rules tell the animated field (and nobody else: copies have none).
class BoardEvents {
 public:
  virtual ~BoardEvents() = default;
  virtual void PlaySound(int id) = 0;
  // The cube of the cell is removed with its group (it fades out).
  virtual void CubeRemoved(int cell) = 0;
  // A new cube of the colour comes into play in the cell.
  virtual void CubeAdded(int cell, int colour) = 0;
  // The cube of the cell goes at once (the refill of a stored game).
  virtual void CubeDropped(int cell) = 0;
};

class BoardRules {
 public:
  // A board of the kind (0..3) and difficulty (0..2): empty grid, start counters, drawn colours.
  BoardRules(int rules, int gameMode);

  // A copy for trying a launch: it adds its groups' sizes to the score, and plays nothing.
  BoardRules SimulationCopy() const;

  // The colour in the cell, 0 when empty.
  int At(int row, int col) const { return cells[std::size_t(CellIndex(row, col))]; }

  // The new-game layout: a cube on every interior cell whose row + column is even.
  void Fill();

  // Launching.
  bool CanShoot(int side, int row, int col) const;
  bool CanPush(int side, int row, int col) const;
  // The colour of the first cube from (row, col) in the side's flight direction, its cell in row and
  // col; 0 when the line holds none. Row 13 and column 13 count as 12.
  int FindTarget(int side, int& row, int& col) const;
  // The plan of a launch from the launch cell; none for a launch that is not allowed.
  std::optional<ShotPlan> PlanShot(int side, int row, int col) const;
  // The shot's cubes on their cells, the groups at both resolved, a miss counted.
  void Land(const ShotPlan& plan);
  // PlanShot and Land in one step; false (and nothing done) for a launch that is not allowed.
  bool Play(int side, int row, int col);

  // Groups.
  void CountGroup(int row, int col, int colour);
  void RemoveGroup(int row, int col, int colour);
  void ClearMarks() { marks_.fill(false); }
  int GroupCount();

  int EmptyCount() const;
  int CubeCount() const { return kInteriorCellCount - EmptyCount(); }
  bool IsCleared() const { return EmptyCount() == kInteriorCellCount; }
  bool HasColour(int colour) const;
  bool IsEnabled(int colour) const { return colour >= 1 && colour <= kColourCount && colourEnabled[std::size_t(colour - 1)]; }
  int EnabledColourCount() const;

  // Colour rules.
  int PickColour();
  void AdvanceColours(int side);
  void PickNextColours(int side);
  void CheckClearedColours(int side);
  // Counters and new cubes.
  void CountDown();
  // Places the due new cubes; with a record, appends their count and (row, column, colour) each.
  void AddNewCubes(std::vector<int>* record);
  bool IsOver() const;

  // The side's colours (side 1 bottom, 2 top, 3 right, 4 left).
  const int& CurrentColour(int side) const;
  const int& NextColour(int side) const;
  int& CurrentColour(int side) { return const_cast<int&>(std::as_const(*this).CurrentColour(side)); }
  int& NextColour(int side) { return const_cast<int&>(std::as_const(*this).NextColour(side)); }

  // Stored state. Load takes all or nothing: false (the board unchanged) at the first missing key or
  // value that cannot belong to a game of this kind.
  void Save(OConfig& store) const;
  bool Load(OConfig& store);
  // The replay's header: counters, colours, rule values, the grid's size and every cell; read back
  // under the same checks as a load.
  void Snapshot(std::vector<int>& record) const;
  bool ReadSnapshot(std::istream& in);

  std::array<int, kCellCount> cells{};  // colour per cell, 0 empty
  bool simulation = false;
  bool scoreChanged = false;
  bool countChanged = false;
  bool maxcountChanged = false;
  bool newCubesDue = false;
  std::array<bool, kColourCount> colourEnabled{};  // colour c at c - 1
  int Count = 0;
  int maxcount = 0;
  int maxcountforlevel = 0;
  int FinalCount = -10;
  int currentColorRigth = 1;
  int currentColorLeft = 1;
  int currentColorUp = 1;
  int currentColorDown = 1;
  int nextColorUp = 1;
  int nextColorDown = 1;
  int nextColorLeft = 1;
  int nextColorRigth = 1;
  int Rules = 0;
  int GameMode = 0;
  int Score = 0;
  double VV = 9.0;
  int groupSize = 0;
  int shotSide = 0;
  int NewCubes = 4;
  BoardEvents* events = nullptr;

 private:
  // Resolves the group at a cell; true when it was removed.
  bool ResolveAt(int cell);
  void Sound(int id) const;
  // Disables the colours that no cube shows and gives every side colour that is no longer enabled
  // an enabled one; the kinds whose sides share colours draw once for all sides that showed it.
  void DisableAbsentColours();
  void RepickDisabledColours();
  // A stored board this one may become: values in range, this board's kind, cubes only inside the ring.
  bool Acceptable(const BoardRules& b) const;
  // Becomes the loaded board, with the colours on it enabled.
  void Adopt(BoardRules& loaded);

  std::array<bool, kCellCount> marks_{};
};

}  // namespace SpaceFacetRun
