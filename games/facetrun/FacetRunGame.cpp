// SpaceFacetRun::AFacetRunGame: the sliding-gem game: the field on the shell, launchers, the move cycle, undo, demo, replay, saves.
#include "games/facetrun/FacetRunGame.h"

#include "engine/ClipNum.h"
#include "engine/ClipString.h"
#include "engine/Config.h"
#include "engine/Controls.h"
#include "engine/Sound.h"
#include "engine/Window.h"
#include "games/facetrun/BoardRules.h"
#include "games/facetrun/Cube.h"
#include "games/facetrun/GameField.h"
#include "games/facetrun/Global.h"
#include "games/facetrun/MyButton.h"
#include "games/facetrun/ReplayRecord.h"
#include "games/facetrun/Sparks.h"
#include "platform/Host.h"
#include "shell/MainWnd.h"
#include "shell/ShellGlobals.h"

namespace SpaceFacetRun {

namespace {

// Window frames between a settled move and the demo's or the replay's next one.
constexpr int kIdleFramesBeforeMove = 45;
// A frame this long runs only the window part of the tick.
constexpr int kLongFrame = 900;
constexpr int kLauncherSparks = 10;
constexpr int kLauncherSparkStep = -20;
constexpr int kDemoDifficulty = 0;

// Grows by 6 per step: option 0 gives 6, option 3 gives 24 and option 5 gives 36.
double ShotSpeed(int speed) { return speed * 6 + 6; }

// The table of a side and the launch cell of a position.
int TableOf(int side) {
  switch (side) {
    case kBottom: return kBottomTable;
    case kTop: return kTopTable;
    case kRight: return kRightTable;
    default: return kLeftTable;
  }
}

struct Candidate {
  int side;
  int position;
};

// The demo's candidates in its order: top, bottom, right, left, each by increasing position.
std::vector<Candidate> DemoCandidates() {
  // The order decides ties in DemoMove, where a later launch of equal value replaces an earlier
  // one.
  std::vector<Candidate> all;
  for (const int side : {kTop, kBottom, kRight, kLeft}) {
    for (int p = kFirstInterior; p <= kLastInterior; ++p) all.push_back({side, p});
  }
  return all;
}

}  // namespace

// The board counts as settled from the start, since GetGameOverCode and the move cycle in Tick
// wait for that flag. The spark clip is owned here, while cubeSparkClip only points at it.
AFacetRunGame::AFacetRunGame(AMainWnd* owner) : AFacetRunWnd(owner) {
  boardSettled = true;
  cubeSparks = std::make_unique<OClip>();
  if (!cubeSparks->Load("clp/facetrun/gst.clp")) {
    ShowError("File expl.clp not found! Please reinstall");
    platform::FatalExit(255);
  }
  cubeSparkClip = cubeSparks.get();
}

// Users go before what they use: launchers before their clips, and the field with its cubes before
// the cube set.
AFacetRunGame::~AFacetRunGame() {
  playback.reset();
  RemoveLaunchers();
  field.reset();
  FreeLauncherClips();
  countDisplay.reset();
  maxcountDisplay.reset();
  FreeCubeSet();
  cubeSparkClip = nullptr;
  cubeSparks.reset();
  for (auto& label : attemptsLabels) label.reset();
}

void AFacetRunGame::ReplaceField(int difficulty) {
  // The old field is dropped explicitly first; a plain assignment would build the new one while
  // the old one was still on the shell.
  field.reset();
  field = std::make_unique<AGameField>(shell, kind, difficulty);
  // The speed belongs to the field's rules, so every new field has to be given it again.
  field->rules.VV = ShotSpeed(speed);
}

void AFacetRunGame::SortAndRedraw(bool full) {
  if (shell == nullptr) return;
  shell->SortByDepth();
  if (full) {
    shell->RedrawAll();
  } else {
    shell->RedrawDirty();
  }
}

void AFacetRunGame::ShowCounters(bool roll) {
  if (field == nullptr) return;
  if (countDisplay != nullptr) countDisplay->SetValue(field->rules.Count, roll);
  if (maxcountDisplay != nullptr) maxcountDisplay->SetValue(field->rules.maxcount, roll);
}

void AFacetRunGame::HideAttempts() {
  for (auto& label : attemptsLabels) {
    if (label != nullptr) label->Hide();
  }
}

void AFacetRunGame::AfterInit() {
  facetRunGlobals.explodeEffect = explodeEffect;
  LoadCubeSet(skinSlots);
  ReplaceField(level);
  LoadLauncherClips();
  field->AdvanceColours(kAllSides);
  countDisplay = std::make_unique<AClipNum>(shell, fontClip2, field->rules.Count, 2, 610, 258, 1, -100);
  maxcountDisplay = std::make_unique<AClipNum>(shell, fontClip2, field->rules.maxcount, 2, 732, 258, 1, -100);
  for (auto& label : attemptsLabels) {
    label = std::make_unique<AClipString>(fontClip2, shell, 42, 110, " ", -10, false, cubeSparkClip, 0);
    label->hoverJitter = false;
  }
}

void AFacetRunGame::NewGame() {
  AGameWnd::NewGame();
  HideAttempts();
  ReplaceField(level);
  field->Fill();
  field->AdvanceColours(kAllSides);
  if (launchersBuilt) RemoveLaunchers();
  BuildLaunchers();
  if (scoreCounter != nullptr) scoreCounter->SetValue(0, false);
  ShowCounters(false);
  newGameRequested = false;
  // This and the moving flag are cleared before ApplyOptions, which on a picture rebuild would
  // otherwise take the old undo point for a launch under way and bring back the previous game.
  snapshotTaken = false;
  moving = false;
  recordOpen = false;
  moveRecord.clear();
  // The record opens with the freshly filled board. StartReplay reads this part back first and
  // then follows the moves behind it.
  field->rules.Snapshot(moveRecord);
  ApplyOptions();
  ShowUndo(false);
  if (!demoMode && shell != nullptr && shell->panelPicture != nullptr) shell->SetClipVisible(shell->panelPicture, true);
}

void AFacetRunGame::DropLauncher(int side, int position, bool withSparks) {
  // A reference to the table slot, so that clearing it at the end empties the table as well.
  AMyButton*& launcher = Launcher(TableOf(side), position);
  if (launcher == nullptr) return;
  if (withSparks && explodeEffect) {
    // Colours count from 1 and spark sequences from 0, so colour 3 uses sequence 2. The sparks
    // start from the launcher, hence before it is removed.
    const int sequence = field->rules.CurrentColour(side) - 1;
    for (int i = 0; i < kLauncherSparks; ++i) AddCubeSpark(shell, *launcher, sequence, kLauncherSparkStep, true);
  }
  if (shell != nullptr) shell->RemoveControl(launcher, true);
  launcher = nullptr;
}

// Finds the clicked launcher by searching the four tables, then starts its shot. Clicks during a
// move or while cubes fade are ignored, so at most one launch is in flight.
void AFacetRunGame::OnClick(OClipButton* button) {
  if (button == nullptr || field == nullptr || moving || cubesFading) return;
  for (const int side : {kTop, kLeft, kRight, kBottom}) {
    for (int p = kFirstInterior; p <= kLastInterior; ++p) {
      if (Launcher(TableOf(side), p) != button) continue;
      // Must come before the shot: the undo point has to hold the board and the record length of
      // before the click.
      if (!demoMode && !replaying) SaveSnapshot();
      const CellPos launch = LaunchCell(side, p);
      field->Shoot(side, launch.row, launch.col);
      DropLauncher(side, p, false);
      moving = true;
      // Demo and replay moves stop here, so they never reach the player's record.
      if (demoMode || replaying) return;
      ShowUndo(true);
      if (shell != nullptr && shell->panelPicture != nullptr) shell->SetClipVisible(shell->panelPicture, false);
      const BoardRules& r = field->rules;
      // Writes 11 numbers: side, row, column, then four current and four next colours. Tick
      // appends a twelfth at the settle, 1 or 0 for whether new cubes are due, and recordOpen
      // marks that this one is still owed.
      moveRecord.insert(moveRecord.end(), {side, launch.row, launch.col, r.currentColorUp, r.currentColorDown,
                                           r.currentColorLeft, r.currentColorRigth, r.nextColorUp, r.nextColorDown,
                                           r.nextColorLeft, r.nextColorRigth});
      recordOpen = true;
      return;
    }
  }
}

bool AFacetRunGame::AtRest() {
  // A board that is over ends on the next tick; a move lands, slides and settles tick by tick.
  return PartsAtRest() && field != nullptr && !moving && !field->moveInProgress && boardSettled && !cubesFading &&
         GetGameOverCode() == 0;
}

// Runs the window part, then the field, then the settle of a finished move, and finally the next
// demo or replay move. When a new game is requested, while paused or after a frame over 900 ms,
// the board stands still unless a demo runs. Callers use this by passing 1000 or 10000 to refresh
// the window without advancing the game.
void AFacetRunGame::Tick(int elapsedMs) {
  if ((newGameRequested || paused || elapsedMs > kLongFrame) && !demoMode) {
    AFacetRunWnd::Tick(elapsedMs);
    return;
  }
  AFacetRunWnd::Tick(elapsedMs);
  if (field == nullptr) return;
  field->Tick();
  scoreInProgress = field->rules.Score;
  ++idleTicks;
  if (!moving && boardSettled && GetGameOverCode() != 0) {
    // A board that came in already over (a stored one) ends like a last move.
    EndMove();
    return;
  }
  // The settle runs once per launch: the shot has ended, the board has stopped sliding, and moving
  // is still set until the end of this block.
  if (moving && !field->moveInProgress && boardSettled) {
    BoardRules& rules = field->rules;
    if (!replaying && recordOpen) {
      // The flag goes in before the new cubes are added, so it precedes anything AddNewCubes puts
      // into the record.
      moveRecord.push_back(rules.newCubesDue ? 1 : 0);
      recordOpen = false;
    }
    if (rules.newCubesDue && GetGameOverCode() == 0) {
      if (replaying) {
        if (!ReadReplayCubes()) {
          // StopReplay replaces the field, which leaves the rules reference dangling, so the tick
          // must end here.
          StopReplay(true);
          return;
        }
      } else {
        // The demo passes no record, which keeps its cubes out of the player's game.
        field->AddNewCubes(demoMode ? nullptr : &moveRecord);
      }
    }
    // The count restarts at the settle, so the next demo or replay move comes on the 46th tick
    // after it.
    idleTicks = 0;
    RemoveLaunchers();
    // In a replay the colours come from the record through ApplyColours, so none are drawn here.
    if (!replaying) {
      field->AdvanceColours(rules.shotSide);
      field->PickNextColours(rules.shotSide);
    }
    // EndMove may have destroyed or replaced the field, so neither it nor the rules reference may
    // be used after a true result.
    if (EndMove()) return;
    // Launchers are built only after the colours have been updated and the game is known to go on.
    BuildLaunchers();
    moving = false;
    if (rules.scoreChanged && scoreCounter != nullptr) scoreCounter->SetValue(rules.Score, true);
    if (rules.countChanged && countDisplay != nullptr) countDisplay->SetValue(rules.Count, true);
    if (rules.maxcountChanged && maxcountDisplay != nullptr) maxcountDisplay->SetValue(rules.maxcount, true);
    rules.scoreChanged = rules.countChanged = rules.maxcountChanged = false;
  }
  if (!moving && boardSettled && !cubesFading && idleTicks > kIdleFramesBeforeMove) {
    if (demoMode) {
      DemoMove();
    } else if (replaying) {
      ReplayStep();
    }
  }
}

// Ends the game if it is over and chooses what follows: a demo starts another demo, a replay
// starts again from the same record, and a player's game shows its end. False means play goes on
// and nothing was changed.
bool AFacetRunGame::EndMove() {
  if (GetGameOverCode() == 0) return false;
  BoardRules& rules = field->rules;
  // The counters are set directly below, so the change flags are dropped to keep them from being
  // rolled again.
  rules.scoreChanged = rules.countChanged = rules.maxcountChanged = false;
  scoreInProgress = rules.Score;
  if (scoreCounter != nullptr) scoreCounter->SetValue(scoreInProgress, false);
  ShowCounters(false);
  rules.newCubesDue = false;
  // A cleared board is released at once, and SaveSnapshot later reads the null field as nothing to
  // keep. The rules reference is dead from here on.
  if (field->IsCleared()) field.reset();
  RemoveLaunchers();
  moving = false;
  if (demoMode) {
    StopDemo(false);
    StartDemo(false);
  } else if (replaying) {
    StopReplay(false);
    StartReplay(false);
  } else {
    ShowGameOver();
  }
  return true;
}

// Not a pure query: finding the game over also clears the moving flag. A lost and a cleared board
// both give 1, while a null field or a board still sliding gives 0.
int AFacetRunGame::GetGameOverCode() {
  if (field == nullptr) return 0;
  if ((field->IsOver() || field->IsCleared()) && boardSettled) {
    moving = false;
    return 1;
  }
  return 0;
}

void AFacetRunGame::ShowGameOver() {
  // The finished record is kept as text, which serves both the replay and the stored state.
  lastGame = RecordText(moveRecord);
  canReplay = true;
  AGameWnd::ShowGameOver();
}

// --- undo ---------------------------------------------------------------------------------

bool AFacetRunGame::MoveUnderWay() const { return moving && snapshotTaken && !demoMode && !replaying; }

void AFacetRunGame::SaveSnapshot() {
  if (demoMode) return;
  if (field == nullptr) {
    // A cleared game leaves nothing to keep: a restore starts a new game.
    snapshotTaken = false;
    return;
  }
  if (MoveUnderWay()) {
    // The move under way is kept as not yet made, as the exit save keeps it: the undo point already
    // holds the game of before the click, and the record goes back to it.
    CutToUndoPoint(moveRecord);
    recordOpen = false;
    return;
  }
  // Starts from an empty store so that no key of an earlier undo point survives.
  undoStore = OConfig();
  snapshotTaken = true;
  field->Save(undoStore);
  undoStore.SetInt("NewCubesNeeded", field->rules.newCubesDue ? 1 : 0);
  // Only the length is kept, since the record just grows during a move and can be cut back to it.
  undoStore.SetInt("ReplayBufferSize", int(moveRecord.size()));
}

void AFacetRunGame::CutToUndoPoint(std::vector<int>& record) {
  // If the undo point was taken at 60 numbers and the click added 11, the record shrinks from 71
  // to 60. A missing key defaults to the present size, and a negative or larger one is ignored, so
  // the record never grows here.
  const int kept = undoStore.GetInt("ReplayBufferSize", int(record.size()));
  if (kept >= 0 && std::size_t(kept) < record.size()) record.resize(std::size_t(kept));
}

bool AFacetRunGame::LoadUndoPoint() {
  if (!field->Load(undoStore)) return false;
  // The speed is the options' one, not the one of the click: the options may have changed it since.
  field->rules.VV = ShotSpeed(speed);
  field->rules.newCubesDue = undoStore.GetInt("NewCubesNeeded", 0) != 0;
  CutToUndoPoint(moveRecord);
  recordOpen = false;
  return true;
}

// Goes back to the undo point. Without a usable one it only requests a new game and leaves
// starting it to others.
void AFacetRunGame::RestoreSnapshot() {
  if (!snapshotTaken || newGameRequested) {
    newGameRequested = true;
    return;
  }
  ReplaceField(level);
  ApplyOptions();
  // ApplyOptions may just have built launchers for the replaced field, so they are taken off
  // before the stored board is loaded.
  RemoveLaunchers();
  if (!LoadUndoPoint()) {
    newGameRequested = true;
    return;
  }
  BuildLaunchers();
  ShowCounters(false);
  moving = false;
  scoreInProgress = field->rules.Score;
  // Far above the long-frame limit, so outside a demo only the window part runs and the restored
  // board does not move.
  Tick(10000);
  ShowAttempts();
}

// --- stored state -------------------------------------------------------------------------

std::string AFacetRunGame::RecordText(const std::vector<int>& record) {
  // Every number is followed by a blank, the last one too: {3, 0, 12} becomes "3 0 12 ".
  // ParseRecord depends on that blank.
  std::string text;
  for (const int n : record) {
    text += std::to_string(n);
    text += ' ';
  }
  return text;
}

std::vector<int> AFacetRunGame::ParseRecord(const std::string& text) {
  std::vector<int> record;
  std::size_t start = 0;
  // A number counts only when a blank ends it, so "3 0 12" without the final blank gives just 3
  // and 0.
  for (std::size_t blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', start)) {
    record.push_back(tilebox::ReadDecimal(text.substr(start, blank - start)));
    start = blank + 1;
  }
  return record;
}

void AFacetRunGame::SaveBoard(OConfig& store) {
  if (field == nullptr) return;
  if (MoveUnderWay()) {
    // The move in flight is stored as not yet made: the board of the undo point, the record cut back.
    for (const auto& [key, value] : undoStore.Values()) {
      // A search limited to position 0 tests for the prefix, so only the board's keys are copied
      // and the undo point's own bookkeeping stays behind.
      if (key.rfind("Game.GameField.", 0) == 0) store.SetInt(key.c_str(), undoStore.GetInt(key.c_str(), 0));
    }
    // Written after the loop because the loop copies values as integers, and taken from the live
    // field because the options may have changed the speed since the click.
    store.SetFloat("Game.GameField.VV", field->rules.VV);
    return;
  }
  field->Save(store);
}

void AFacetRunGame::SaveState() {
  // Demo and replay are ended first, so that their boards are not stored as the player's game.
  if (demoMode) StopDemo(playing);
  if (replaying) StopReplay(true);
  stateStore = OConfig();
  // A copy is cut back, not the live record, since the move in flight may still settle and be
  // played on.
  std::vector<int> record = moveRecord;
  if (MoveUnderWay()) CutToUndoPoint(record);
  stateStore.SetString("Game.CurrentGameReplay", RecordText(record));
  stateStore.SetString("Game.OldGame", lastGame);
  SaveBoard(stateStore);
  // The common keys store the window's score, which the frames keep at the live field's; beside a
  // stored board it is that board's own (of before the click while a move is under way).
  const int shown = scoreInProgress;
  scoreInProgress = stateStore.GetInt("Game.GameField.Score", scoreInProgress);
  AGameWnd::SaveState();
  scoreInProgress = shown;
}

void AFacetRunGame::LoadState(bool optionsOnly) {
  AGameWnd::LoadState(optionsOnly);
  if (scoreCounter != nullptr) scoreCounter->SetValue(scoreInProgress, false);
  if (optionsOnly) return;
  // The undo store is not part of the saved state, so an undo point from before the load no longer
  // fits the board.
  snapshotTaken = false;
  moveRecord = ParseRecord(stateStore.GetString("Game.CurrentGameReplay", ""));
  lastGame = stateStore.GetString("Game.OldGame", "");
  canReplay = !stateStore.error && !lastGame.empty();
  if (autosave && !newGameRequested && field != nullptr) {
    // The cubes of the present board are let go before the stored one is read into the same field.
    field->ReleaseCubes();
    if (!field->Load(stateStore)) {
      // A store without a usable board starts a new game, which also replaces the record parsed
      // above.
      NewGame();
    } else {
      moving = false;
      if (launchersBuilt) RemoveLaunchers();
      BuildLaunchers();
    }
    ShowCounters(false);
    ShowUndo(false);
  }
  ApplyOptions();
}

// Effect and speed are applied on every call. Pictures are reloaded only when rebuildNeeded is
// set, and the board is then carried over to a new field.
void AFacetRunGame::ApplyOptions() {
  facetRunGlobals.explodeEffect = explodeEffect;
  if (field == nullptr) return;
  field->rules.VV = ShotSpeed(speed);
  if (!rebuildNeeded) return;
  // Launchers and cubes use the loaded pictures, so they are released before the sets are freed
  // and loaded again.
  RemoveLaunchers();
  FreeLauncherClips();
  field->ReleaseCubes();
  FreeCubeSet();
  LoadCubeSet(skinSlots);
  LoadLauncherClips();
  // A copy, because ReplaceField destroys the field that owns these rules.
  const BoardRules board = field->rules;
  // Uses the board's own mode and not the window's level, so a difficulty just chosen in the
  // options does not alter the game being played.
  ReplaceField(board.GameMode);
  if (MoveUnderWay() && LoadUndoPoint()) {
    // A launch that has not settled is not made, landed or not: the game of before its click.
    ShowCounters(false);
    scoreInProgress = field->rules.Score;
  } else {
    field->TakeBoard(board);
  }
  // Cleared only after MoveUnderWay has been asked, since that test depends on it.
  moving = false;
  BuildLaunchers();
  // The pictures are rebuilt now; the options set the flag again when a picture set changes.
  rebuildNeeded = false;
  SortAndRedraw(true);
}

// --- demo ---------------------------------------------------------------------------------

void AFacetRunGame::StartDemo(bool withSnapshot) {
  // The snapshot sees the move under way before the move is dropped.
  AFacetRunWnd::StartDemo(withSnapshot);
  moving = false;
  HideAttempts();
  RemoveLaunchers();
  // The demo plays at its own fixed difficulty, whatever level the player has set.
  ReplaceField(kDemoDifficulty);
  field->Fill();
  BuildLaunchers();
  if (shell != nullptr && shell->panelPicture != nullptr) shell->SetClipVisible(shell->panelPicture, false);
  ApplyOptions();
}

// Rates each allowed launch by score minus remaining groups, on a copy of the board. With score
// 100 and 12 groups the board stands at 88; a launch that gains 10 and leaves 11 groups reaches 99
// and is taken.
void AFacetRunGame::DemoMove() {
  if (field == nullptr) return;
  BoardRules& rules = field->rules;
  int bestValue = rules.Score - rules.GroupCount();
  Candidate best{kTop, 2};
  bool found = false;
  // The fallback when no launch keeps the value: the allowed one of highest value, the later on ties.
  Candidate fallback{0, 0};
  int fallbackValue = 0;
  for (const Candidate& c : DemoCandidates()) {
    BoardRules copy = rules.SimulationCopy();
    const CellPos launch = LaunchCell(c.side, c.position);
    if (!copy.Play(c.side, launch.row, launch.col)) continue;
    const int value = copy.Score - copy.GroupCount();
    // A launch must at least hold the present value to count, and on equal values the later
    // candidate wins.
    if (value >= bestValue) {
      bestValue = value;
      best = c;
      found = true;
    }
    // Side 0 marks that no fallback exists yet, so the first allowed launch is taken even when its
    // value is negative.
    if (fallback.side == 0 || value >= fallbackValue) {
      fallback = c;
      fallbackValue = value;
    }
  }
  // When every launch loses value, position 2 at the top is played if allowed, and the fallback
  // only if it is not.
  if (!found) {
    const CellPos top2 = LaunchCell(kTop, 2);
    if (!rules.CanShoot(kTop, top2.row, top2.col)) best = fallback;
  }
  // No launch is allowed at all, so the demo leaves the board as it is.
  if (best.side == 0) return;
  const CellPos launch = LaunchCell(best.side, best.position);
  field->Shoot(best.side, launch.row, launch.col);
  moving = true;
  DropLauncher(best.side, best.position, true);
}

void AFacetRunGame::StopDemo(bool restore) {
  // The demo's board goes even when nothing is restored; the player's level then gets a new, still
  // unfilled field.
  ReplaceField(level);
  AFacetRunWnd::StopDemo(restore);
  RemoveLaunchers();
  if (field != nullptr && !field->IsOver() && !field->IsCleared()) BuildLaunchers();
  HideAttempts();
  // The demo can be stopped while cubes are sliding, and the flag of its board must not hold up
  // the next one.
  boardSettled = true;
  Tick(10000);
  SortAndRedraw(true);
  moving = false;
  // With the flag cleared, ApplyOptions sets only the effect and the speed and does not rebuild
  // the pictures.
  rebuildNeeded = false;
  ApplyOptions();
  playback.reset();
}

// --- replay -------------------------------------------------------------------------------

void AFacetRunGame::StartReplay(bool withSnapshot) {
  // The snapshot sees the move under way before the move is dropped.
  AFacetRunWnd::StartReplay(withSnapshot);
  moving = false;
  HideAttempts();
  RemoveLaunchers();
  ReplaceField(level);
  // One stream serves the whole replay: the opening board is read here, and each later step
  // continues where the last one stopped.
  playback = std::make_unique<std::istringstream>(lastGame);
  if (!field->rules.ReadSnapshot(*playback)) {
    StopReplay(true);
    return;
  }
  // ReadSnapshot fills only the rules, so the cubes on the shell are then made to match them.
  field->RebuildCubes();
  scoreInProgress = field->rules.Score;
  // Makes the first settled move refresh the score counter even if that move scores nothing.
  field->rules.scoreChanged = true;
  ShowCounters(false);
  BuildLaunchers();
  field->rules.VV = ShotSpeed(speed);
  ShowUndo(false);
  if (shell != nullptr && shell->panelPicture != nullptr) shell->SetClipVisible(shell->panelPicture, false);
}

void AFacetRunGame::ReplayStep() {
  if (field == nullptr || playback == nullptr) return;
  const std::optional<ReplayMove> move = ReadReplayMove(*playback);
  // A move is followed only if its launcher is on the shell, so a damaged or mismatched record
  // ends the replay.
  if (!move || Launcher(TableOf(move->side), move->Position()) == nullptr) {
    StopReplay(true);
    return;
  }
  // Comes before the sparks, which take their sequence from the side's current colour, and before
  // the shot.
  move->ApplyColours(field->rules);
  DropLauncher(move->side, move->Position(), true);
  field->Shoot(move->side, move->row, move->col);
  // Set after the shot so that the record decides whether Tick reads new cubes at the settle.
  field->rules.newCubesDue = move->newCubesDue;
  moving = true;
}

bool AFacetRunGame::ReadReplayCubes() {
  const auto cubes = SpaceFacetRun::ReadReplayCubes(*playback, field->rules);
  // The list is read whole before a cube is placed, so a failed read leaves the board untouched.
  if (!cubes) return false;
  for (const auto& [cell, colour] : *cubes) field->PlaceReplayCube(cell, colour);
  field->rules.newCubesDue = false;
  field->Sparkle();
  return true;
}

void AFacetRunGame::StopReplay(bool restore) {
  ReplaceField(level);
  AFacetRunWnd::StopReplay(restore);
  RemoveLaunchers();
  if (field != nullptr && !field->IsOver() && !field->IsCleared()) BuildLaunchers();
  moving = false;
  HideAttempts();
  // Just above the 900 ms limit, so the window is refreshed without moving the board.
  Tick(1000);
  SortAndRedraw(true);
  playback.reset();
}

}  // namespace SpaceFacetRun
