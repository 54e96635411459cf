// SpaceFacetRun::AFacetRunGame: the sliding-gem game: the field on the shell, launchers, the move cycle, undo, demo, replay, saves.
#pragma once

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "games/facetrun/FacetRunWnd.h"

class AClipNum;
class AClipString;
class OClip;
class OClipButton;

namespace SpaceFacetRun {

class AGameField;
class AMyButton;

// The launcher tables, in the order of the game's lists.
enum LauncherTable : int { kRightTable = 0, kLeftTable = 1, kTopTable = 2, kBottomTable = 3 };

class AFacetRunGame : public AFacetRunWnd {
 public:
  explicit AFacetRunGame(AMainWnd* owner);
  ~AFacetRunGame() override;

  void Tick(int elapsedMs) override;
  bool AtRest() override;
  void OnClick(OClipButton* button) override;
  void NewGame() override;
  void SaveState() override;
  void LoadState(bool optionsOnly) override;
  void SaveSnapshot() override;
  void RestoreSnapshot() override;
  void StartDemo(bool withSnapshot) override;
  void StopDemo(bool restore) override;
  void ShowGameOver() override;
  void ApplyOptions() override;
  void Pause() override {}
  void Resume() override {}
  void AfterInit() override;
  void StartReplay(bool withSnapshot) override;
  void StopReplay(bool restore) override;
  int GetGameOverCode() override;

  // True when the game has just ended (at the settle of its last move).
  bool EndMove();
  // One move of the demo: every allowed launch tried on a copy of the board, the best played.
  void DemoMove();
  // One move of the replay from the record; a record that cannot be followed ends the replay.
  void ReplayStep();

  // Launchers, previews and attempt labels.
  void LoadLauncherClips();
  void FreeLauncherClips();
  void BuildLaunchers();
  void RemoveLaunchers();
  void ShowAttempts();

  // The record as text ("%d " each) and back.
  static std::string RecordText(const std::vector<int>& record);
  static std::vector<int> ParseRecord(const std::string& text);

  OConfig undoStore;
  std::unique_ptr<AGameField> field;
  std::array<std::array<AMyButton*, 13>, 4> launchers{};
  std::vector<std::unique_ptr<OClipButton>> verticalPictures;
  std::vector<std::unique_ptr<OClipButton>> horizontalPictures;
  std::vector<OClip*> previewCubes;
  bool moving = false;
  std::string lastGame = " ";
  std::vector<int> moveRecord;
  std::unique_ptr<std::istringstream> playback;
  std::unique_ptr<AClipNum> countDisplay;
  std::unique_ptr<AClipNum> maxcountDisplay;
  std::array<std::unique_ptr<AClipString>, 2> attemptsLabels;
  std::unique_ptr<OClip> cubeSparks;  // the clip behind cubeSparkClip
  bool recordOpen = false;
  int idleTicks = 0;
  bool launchersBuilt = false;

 private:
  // A new field of the kind on the shell (the old one and its cubes gone first).
  void ReplaceField(int difficulty);
  // The launcher of a table's position (1..11) and where a launch from it starts.
  AMyButton*& Launcher(int table, int position) { return launchers[std::size_t(table)][std::size_t(position - 1)]; }
  // Takes the launcher off the shell, with sparks when the explosion effect is on.
  void DropLauncher(int side, int position, bool withSparks);
  void ShowCounters(bool roll);
  void HideAttempts();
  void SortAndRedraw(bool full);
  // The replay's new cubes after a settled move; false when the record cannot give them.
  bool ReadReplayCubes();
  // A launch of the player has not yet settled (its undo point holds the game of before the click).
  bool MoveUnderWay() const;
  // The field becomes the undo point's board, its new cubes due as then, the record cut back to it,
  // at the speed the options set; false (the field unchanged) when the undo store holds no board.
  bool LoadUndoPoint();
  // The record as long as it was at the undo point.
  void CutToUndoPoint(std::vector<int>& record);
  // The field's stored keys of the undo point (a flight is never stored half done).
  void SaveBoard(OConfig& store);
};

}  // namespace SpaceFacetRun
