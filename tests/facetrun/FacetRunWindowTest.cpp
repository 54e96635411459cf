// Tests of the sliding-gem window on the headless shell: launches, the move cycle, game over, undo, saves, demo and replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BoardFixture.h"
#include "engine/ClipNum.h"
#include "engine/ProgressBar.h"
#include "engine/Random.h"
#include "games/facetrun/BoardRules.h"
#include "games/facetrun/FacetRunFamily.h"
#include "games/facetrun/FROptionsWnd.h"
#include "games/facetrun/FacetRunGame.h"
#include "games/facetrun/GameField.h"
#include "games/facetrun/Global.h"
#include "games/facetrun/MyButton.h"
#include "games/facetrun/ReplayRecord.h"
#include "shell/SavedGameState.h"
#include "shell/ShellFixture.h"

namespace {

using SpaceFacetRun::AFacetRunGame;
using SpaceFacetRun::AMyButton;
using SpaceFacetRun::BoardRules;

// The family's pictures, small: two flat frames per cube file, one look per launcher file.
bool WriteFamilyData() {
  bool ok = true;
  for (int set = 0; set < 6; ++set) {
    for (int colour = 1; colour <= 6; ++colour) {
      ok = tilebox::test::WriteLooks("clp/tumbletile/" + std::to_string(set) + std::to_string(colour) + ".clp", 0, 2,
                                     40, 40) && ok;
      const std::string suffix = std::to_string(colour - 1) + "_" + std::to_string(set) + ".clp";
      ok = tilebox::test::WriteLooks("clp/FacetRun/gbh" + suffix, 1, 1, 38, 31) && ok;
      ok = tilebox::test::WriteLooks("clp/FacetRun/gbv" + suffix, 1, 1, 31, 38) && ok;
    }
  }
  return ok;
}

std::vector<int> Board(const AFacetRunGame& game) {
  if (game.field == nullptr) return {};
  return {game.field->rules.cells.begin(), game.field->rules.cells.end()};
}


// The counters, colours and score of a board, and whether new cubes are due.
std::vector<int> Counters(const BoardRules& r) {
  return {r.Count, r.maxcount, r.maxcountforlevel, r.FinalCount, r.Score, r.NewCubes, r.newCubesDue ? 1 : 0};
}
std::vector<int> Colours(const BoardRules& r) {
  return {r.currentColorUp, r.currentColorDown, r.currentColorLeft, r.currentColorRigth,
          r.nextColorUp,    r.nextColorDown,    r.nextColorLeft,    r.nextColorRigth};
}

// The player's game as a test compares it before and after an interruption.
struct KeptGame {
  std::vector<int> board, counters, colours, record;
};
KeptGame Keep(const AFacetRunGame& game) {
  return {Board(game), Counters(game.field->rules), Colours(game.field->rules), game.moveRecord};
}
void ExpectSameGame(const AFacetRunGame& game, const KeptGame& kept) {
  ASSERT_NE(game.field, nullptr);
  EXPECT_EQ(Board(game), kept.board);
  EXPECT_EQ(Counters(game.field->rules), kept.counters) << "Count, maxcount, for level, FinalCount, Score, NewCubes, due";
  EXPECT_EQ(Colours(game.field->rules), kept.colours);
  EXPECT_EQ(game.moveRecord, kept.record);
}

// The board a record leads to, its moves played on the rules alone: the colours each move names, the
// recorded new cubes put where the record says. None when the record cannot be followed, or a move's
// new-cubes flag is not what the move made.
std::optional<BoardRules> Replayed(const std::vector<int>& record, int kind) {
  std::istringstream in(AFacetRunGame::RecordText(record));
  BoardRules b(kind, 0);
  if (!b.ReadSnapshot(in)) return std::nullopt;
  for (;;) {
    in >> std::ws;
    if (in.eof()) return b;
    const std::optional<SpaceFacetRun::ReplayMove> move = SpaceFacetRun::ReadReplayMove(in);
    if (!move) return std::nullopt;
    move->ApplyColours(b);
    if (!b.Play(move->side, move->row, move->col) || b.newCubesDue != move->newCubesDue) return std::nullopt;
    if (!b.newCubesDue || b.IsOver()) continue;
    const auto cubes = SpaceFacetRun::ReadReplayCubes(in, b);
    if (!cubes) return std::nullopt;
    for (const auto& [cell, colour] : *cubes) {
      b.cells[std::size_t(cell)] = colour;
      b.colourEnabled[std::size_t(colour - 1)] = true;
    }
    b.newCubesDue = false;
  }
}

// The record of the game on screen replays to its board, score and miss counters.
void ExpectRecordLeadsToBoard(const AFacetRunGame& game) {
  const std::optional<BoardRules> replayed = Replayed(game.moveRecord, game.kind);
  ASSERT_TRUE(replayed.has_value()) << "the record cannot be followed";
  EXPECT_EQ(std::vector<int>(replayed->cells.begin(), replayed->cells.end()), Board(game));
  const BoardRules& r = game.field->rules;
  EXPECT_EQ((std::vector<int>{replayed->Score, replayed->Count, replayed->maxcount, replayed->FinalCount}),
            (std::vector<int>{r.Score, r.Count, r.maxcount, r.FinalCount}));
}

int SideOfTable(int table) {
  switch (table) {
    case SpaceFacetRun::kTopTable: return SpaceFacetRun::kTop;
    case SpaceFacetRun::kBottomTable: return SpaceFacetRun::kBottom;
    case SpaceFacetRun::kRightTable: return SpaceFacetRun::kRight;
    default: return SpaceFacetRun::kLeft;
  }
}

// Every launcher on screen with the board its launch would leave, tried on a copy of the board (a
// simulation copy scores as the demo's copies do), the random generator and the colour repeats left
// as they were; in the demo's order: top, bottom, right, left. Stops when the visit returns true.
template <typename Visit>
void TryEveryLaunch(const AFacetRunGame& game, bool simulation, Visit visit) {
  for (const int table : {SpaceFacetRun::kTopTable, SpaceFacetRun::kBottomTable, SpaceFacetRun::kRightTable,
                          SpaceFacetRun::kLeftTable}) {
    for (int p = 1; p <= 11; ++p) {
      AMyButton* launcher = game.launchers[std::size_t(table)][std::size_t(p - 1)];
      if (launcher == nullptr) continue;
      BoardRules copy = simulation ? game.field->rules.SimulationCopy() : game.field->rules;
      copy.events = nullptr;
      const std::uint32_t state = tilebox::RandState();
      const int repeats = SpaceFacetRun::colourRepeatCount;
      const SpaceFacetRun::CellPos launch = SpaceFacetRun::LaunchCell(SideOfTable(table), p);
      const bool played = copy.Play(SideOfTable(table), launch.row, launch.col);
      tilebox::SetRandState(state);
      SpaceFacetRun::colourRepeatCount = repeats;
      if (played && visit(launcher, copy)) return;
    }
  }
}

// A launcher whose launch removes a group, or one whose launch removes none; null when there is none.
AMyButton* LauncherThat(const AFacetRunGame& game, bool removesAGroup) {
  AMyButton* found = nullptr;
  TryEveryLaunch(game, false, [&](AMyButton* launcher, const BoardRules& after) {
    if (after.scoreChanged != removesAGroup) return false;
    found = launcher;
    return true;
  });
  return found;
}
AMyButton* RemovingLauncher(const AFacetRunGame& game) { return LauncherThat(game, true); }

// The launch the demo would choose: the best score less groups, the later of equal ones.
AMyButton* DemoLauncher(const AFacetRunGame& game) {
  AMyButton* best = nullptr;
  int bestValue = 0;
  TryEveryLaunch(game, true, [&](AMyButton* launcher, BoardRules& after) {
    const int value = after.Score - after.GroupCount();
    if (best == nullptr || value >= bestValue) {
      best = launcher;
      bestValue = value;
    }
    return false;
  });
  return best;
}

class FacetRunWindowTest : public tilebox::test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(WriteFamilyData());
    SpaceFacetRun::facetRunGlobals.Reset();
    SpaceFacetRun::RegisterFacetRunFamily(tilebox::gameRegistry());
    tilebox::SeedRand(21);
  }
  AFacetRunGame* Start(int kind) {
    if (shell == nullptr) MakeShell();
    if (currentScreen == nullptr) {
      shell->OEngine::Show(&currentScreen);
      firstDialogPending = false;
    }
    EXPECT_TRUE(shell->StartGame(0, kind));
    auto* game = dynamic_cast<AFacetRunGame*>(shell->Game());
    EXPECT_NE(game, nullptr);
    if (game == nullptr) return nullptr;
    shell->shellState = kShellUncovering;
    EXPECT_GT(TicksUntil([&] { return shell->shellState == kShellRunning && !newGameRequested; }), 0);
    EXPECT_GT(TicksUntil([&] { return !SpaceFacetRun::cubesFading; }, 200), 0);
    return game;
  }
  // The first launcher on screen, looking at the tables top, bottom, right, left.
  static AMyButton* AnyLauncher(const AFacetRunGame& game) {
    for (const int table : {SpaceFacetRun::kTopTable, SpaceFacetRun::kBottomTable, SpaceFacetRun::kRightTable,
                            SpaceFacetRun::kLeftTable}) {
      for (AMyButton* launcher : game.launchers[std::size_t(table)]) {
        if (launcher != nullptr) return launcher;
      }
    }
    return nullptr;
  }
  // A click on a launcher and the frames until the move has settled or the game is over.
  bool Launch(AFacetRunGame& game, AMyButton* launcher) {
    if (launcher == nullptr) return false;
    // New cubes fade in before a launcher takes a click.
    if (SpaceFacetRun::cubesFading && TicksUntil([] { return !SpaceFacetRun::cubesFading; }, 100) < 0) return false;
    shell->OnClick(launcher);
    if (!game.moving) return false;
    return TicksUntil([&] { return !game.moving || shell->shellState == kShellGameOverLabel; }, 600) > 0;
  }
  static void ClickUndo(AFacetRunGame& game) {
    game.OnLButtonUp(int(game.undoLabel->boxX) + 5, int(game.undoLabel->boxY) + 5);
  }
  // Plays (from the first launcher) until some launch would remove a group; that launcher.
  AMyButton* PlayUntilAGroupCanGo(AFacetRunGame& game) {
    for (int moves = 0; moves < 100; ++moves) {
      if (AMyButton* removing = RemovingLauncher(game)) return removing;
      if (!Launch(game, AnyLauncher(game)) || shell->shellState == kShellGameOverLabel) return nullptr;
    }
    return nullptr;
  }
  // Empties column 2, so that a shot from its top launcher has the whole board to fly; that launcher.
  static AMyButton* OpenColumnTwo(AFacetRunGame& game) {
    BoardRules board = game.field->rules;
    for (int row = 1; row <= 11; ++row) board.cells[std::size_t(SpaceFacetRun::CellIndex(row, 2))] = 0;
    game.RemoveLaunchers();
    game.field->TakeBoard(board);
    game.BuildLaunchers();
    return game.launchers[SpaceFacetRun::kTopTable][1];
  }
  // Clicks the launcher and lets the move run to where a test interrupts it: in flight, or landed with
  // its removed cubes still fading out.
  void ClickAndFreeze(AFacetRunGame& game, AMyButton* launcher, bool landed) {
    shell->OnClick(launcher);
    ASSERT_TRUE(game.moving);
    ASSERT_TRUE(game.field->moveInProgress) << "in flight";
    if (!landed) return;
    ASSERT_GT(TicksUntil([&] { return !game.field->moveInProgress; }, 100), 0);
    ASSERT_TRUE(game.moving);
    ASSERT_FALSE(SpaceFacetRun::boardSettled) << "the removed cubes still fade out";
  }
};

// The record's text read back: one number before each blank, the numbers past the int range at its ends.
TEST(FacetRunRecordTextTest, NumbersAreReadUpToEachBlankAndStopAtTheIntRange) {
  struct Case {
    const char* text;
    std::vector<int> record;
  };
  const Case cases[] = {
      {"3 5 13 ", {3, 5, 13}},
      {"3 5 13", {3, 5}},
      {"99999999999 -99999999999 2147483648 ", {2147483647, -2147483647 - 1, 2147483647}},
      {"+7 8x -0 ", {7, 8, 0}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AFacetRunGame::ParseRecord(c.text), c.record);
  }
}

TEST_F(FacetRunWindowTest, ALauncherClickPlaysAWholeMoveAndRecordsIt) {
  AFacetRunGame* game = Start(1);
  ASSERT_NE(game, nullptr);
  ASSERT_NE(game->field, nullptr);
  EXPECT_EQ(game->field->rules.CubeCount(), 61);
  EXPECT_EQ(game->moveRecord.size(), 188u);
  EXPECT_EQ(game->previewCubes.size(), 4u) << "quadcolor previews four colours";
  AMyButton* launcher = AnyLauncher(*game);
  ASSERT_NE(launcher, nullptr);
  const int count = game->field->rules.Count;
  ASSERT_TRUE(Launch(*game, launcher));
  EXPECT_EQ(game->field->rules.CubeCount(), 62);
  EXPECT_EQ(game->field->rules.Count, count - 1);
  ASSERT_EQ(game->moveRecord.size(), 188u + 12u);
  EXPECT_EQ(game->moveRecord[188], SpaceFacetRun::kTop);
  EXPECT_EQ(game->moveRecord[199], 0) << "no new cubes were due";
  EXPECT_TRUE(game->launchersBuilt);
  EXPECT_NE(AnyLauncher(*game), nullptr);
  EXPECT_TRUE(game->undoLabel->shown);
}

TEST_F(FacetRunWindowTest, InTheBackgroundAShotFliesOnInSteadyStepsWithoutAPause) {
  AFacetRunGame* game = Start(0);
  ASSERT_NE(game, nullptr);
  host->SetForeground(false);
  game->OnRButtonUp(100, 100);
  EXPECT_FALSE(game->paused) << "the family has no pause";
  AMyButton* topTwo = OpenColumnTwo(*game);
  ASSERT_NE(topTwo, nullptr);
  shell->OnClick(topTwo);
  ASSERT_TRUE(game->moving);
  const double y = game->field->shotCube->y;
  WindowTick(150);  // a long frame in the background moves the shot one step, not five
  ASSERT_NE(game->field->shotCube, nullptr);
  EXPECT_DOUBLE_EQ(game->field->shotCube->y, y + game->field->rules.VV);
  EXPECT_GT(TicksUntil([&] { return !game->moving; }, 200), 0);
  host->SetForeground(true);
}

TEST_F(FacetRunWindowTest, ALauncherLeftByThePointerIsRepaintedOnceThenTheBoardAtRestPresentsNothing) {
  AFacetRunGame* game = Start(0);
  ASSERT_NE(game, nullptr);
  AMyButton* launcher = AnyLauncher(*game);
  ASSERT_NE(launcher, nullptr);
  // The pointer comes over the launcher, with its move.
  const int cx = shell->originX + int(launcher->x) + launcher->width / 2;
  const int cy = shell->originY + int(launcher->y) + launcher->height / 2;
  host->SetCursorPos(cx, cy);
  shell->WakeClips();  // as the application window does with every move
  shell->OnMouseMove(cx, cy);
  for (int n = 0; n < 10; ++n) WindowTick();
  EXPECT_TRUE(launcher->hovered);
  EXPECT_GT(launcher->transparency, 0) << "a pointed launcher pulses";
  host->SetCursorPos(-50, -50);
  const int beforeLeaving = host->PresentCount();
  WindowTick();
  EXPECT_EQ(launcher->transparency, 0);
  EXPECT_GT(host->PresentCount(), beforeLeaving) << "the opaque launcher is shown";
  // The start's sparks fade out; then nothing changes on the board.
  int presents = host->PresentCount();
  ASSERT_GT(TicksUntil([&] { return std::exchange(presents, host->PresentCount()) == presents; }), 0);
  for (int n = 0; n < 20; ++n) WindowTick();
  EXPECT_EQ(host->PresentCount(), presents) << "the board at rest presents nothing";
}

TEST_F(FacetRunWindowTest, EveryKindPlaysToGameOverAndKeepsTheRecord) {
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    AFacetRunGame* game = Start(kind);
    ASSERT_NE(game, nullptr);
    int moves = 0;
    while (shell->shellState != kShellGameOverLabel && moves < 400) {
      ASSERT_TRUE(Launch(*game, AnyLauncher(*game))) << "move " << moves;
      ++moves;
    }
    ASSERT_EQ(shell->shellState, kShellGameOverLabel);
    EXPECT_EQ(game->GetGameOverCode(), 1);
    EXPECT_TRUE(game->canReplay);
    EXPECT_EQ(game->lastGame, AFacetRunGame::RecordText(game->moveRecord));
    EXPECT_EQ(AFacetRunGame::ParseRecord(game->lastGame), game->moveRecord);
    shell->shellState = kShellRunning;
  }
}

TEST_F(FacetRunWindowTest, UndoRestoresTheBoardTheCountersTheColoursAndTheRecord) {
  AFacetRunGame* game = Start(3);
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(Launch(*game, AnyLauncher(*game)));
  const std::vector<int> board = Board(*game);
  const SpaceFacetRun::BoardRules before = game->field->rules;
  const std::vector<int> record = game->moveRecord;
  ASSERT_TRUE(Launch(*game, AnyLauncher(*game)));
  ASSERT_NE(Board(*game), board);
  ASSERT_TRUE(game->snapshotTaken);
  ClickUndo(*game);
  EXPECT_FALSE(game->snapshotTaken);
  EXPECT_EQ(Board(*game), board);
  const SpaceFacetRun::BoardRules& after = game->field->rules;
  EXPECT_EQ(after.Count, before.Count);
  EXPECT_EQ(after.Score, before.Score);
  EXPECT_EQ((std::vector<int>{after.currentColorUp, after.currentColorDown, after.nextColorLeft, after.nextColorRigth}),
            (std::vector<int>{before.currentColorUp, before.currentColorDown, before.nextColorLeft,
                              before.nextColorRigth}));
  EXPECT_EQ(game->moveRecord, record);
  EXPECT_TRUE(game->launchersBuilt);
}

TEST_F(FacetRunWindowTest, AnAutosavedGameComesBackAndAFlightIsStoredAsNotYetMade) {
  AFacetRunGame* game = Start(0);
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(Launch(*game, AnyLauncher(*game)));
  const std::vector<int> board = Board(*game);
  const std::vector<int> record = game->moveRecord;
  // A launch still in flight when the program ends.
  shell->OnClick(AnyLauncher(*game));
  ASSERT_TRUE(game->moving);
  WindowTick();
  DeleteShell();
  MakeShell();
  game = Start(0);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(Board(*game), board);
  EXPECT_EQ(game->moveRecord, record);
  EXPECT_TRUE(game->launchersBuilt);
}

TEST_F(FacetRunWindowTest, AStoredBoardThatIsAlreadyOverEndsTheGameAtOnce) {
  AFacetRunGame* game = Start(1);
  ASSERT_NE(game, nullptr);
  SpaceFacetRun::BoardRules board = game->field->rules;
  facetrun_test::SetInterior(board, facetrun_test::Rows(11, "12121212121"));
  game->RemoveLaunchers();
  game->field->TakeBoard(board);
  DeleteShell();
  MakeShell();
  shell->OEngine::Show(&currentScreen);
  firstDialogPending = false;
  ASSERT_TRUE(shell->StartGame(0, 1));
  shell->shellState = kShellUncovering;
  EXPECT_GT(TicksUntil([&] { return shell->shellState == kShellGameOverLabel; }), 0);
}

TEST_F(FacetRunWindowTest, TheDemoPlaysOnlyAllowedLaunchesAndGivesTheGameBack) {
  AFacetRunGame* game = Start(2);
  ASSERT_NE(game, nullptr);
  const std::vector<int> board = Board(*game);
  game->StartDemo(true);
  ASSERT_TRUE(game->demoMode);
  EXPECT_EQ(game->field->rules.Count, 12) << "the demo plays Novice";
  int moves = 0;
  bool wasMoving = false;
  for (int i = 0; i < 3000 && moves < 8; ++i) {
    WindowTick();
    if (game->moving && !wasMoving) ++moves;
    wasMoving = game->moving;
    ASSERT_EQ(facetrun_test::RingCubes(game->field->rules), 0);
  }
  EXPECT_GE(moves, 8);
  game->StopDemo(true);
  EXPECT_FALSE(game->demoMode);
  EXPECT_EQ(Board(*game), board);
}

// The family's demo played on through several games: each restarts by itself, and the shell's clips
// do not pile up (under the sanitizer build the leak check at exit sees the rest).
TEST_F(FacetRunWindowTest, TheDemoGoesOnGameAfterGameWithoutPilingUpClips) {
  AFacetRunGame* game = Start(3);
  ASSERT_NE(game, nullptr);
  game->explodeEffect = true;
  game->ApplyOptions();
  game->StartDemo(true);
  int cubes = game->field->rules.CubeCount();
  std::vector<std::size_t> clipsAtStart;  // the shell's clips as each new demo game begins
  for (int tick = 0; tick < 30000 && clipsAtStart.size() < 3; ++tick) {
    WindowTick();
    ASSERT_TRUE(game->demoMode);
    ASSERT_NE(game->field, nullptr);
    const int now = game->field->rules.CubeCount();
    if (now == 61 && cubes != 61) clipsAtStart.push_back(shell->clips.size());
    cubes = now;
  }
  ASSERT_EQ(clipsAtStart.size(), 3u);
  // Sparks come and go; anything left over from a game would add up.
  EXPECT_LT(clipsAtStart[2], clipsAtStart[0] + 60);
  game->StopDemo(true);
}

TEST_F(FacetRunWindowTest, TheDemoPlaysTheBestLaunchAndTheLaterOfEqualOnes) {
  struct Case {
    const char* what;
    facetrun_test::Rows board;
    int side;  // the side the demo shoots from
    int row, col, colour;  // a cell the move leaves with that colour (0: empty)
  };
  using SpaceFacetRun::kLeft;
  using SpaceFacetRun::kRight;
  const Case cases[] = {
      {"a launch that removes a group", {"111", "", "", "", "", "", "", "", "", "", "....2.3"}, kRight, 1, 1, 0},
      {"four launches push the lone cube to an edge: the last of them", {"", "", "", "", "", ".....1"}, kLeft, 6, 10, 1},
  };
  AFacetRunGame* game = Start(0);
  ASSERT_NE(game, nullptr);
  game->StartDemo(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpaceFacetRun::BoardRules board = game->field->rules;
    facetrun_test::SetInterior(board, c.board);
    board.currentColorRigth = board.currentColorLeft = board.currentColorUp = board.currentColorDown = 1;
    game->RemoveLaunchers();
    game->field->TakeBoard(board);
    game->BuildLaunchers();
    game->DemoMove();
    ASSERT_TRUE(game->moving);
    EXPECT_EQ(game->field->rules.shotSide, c.side);
    ASSERT_GT(TicksUntil([&] { return !game->field->moveInProgress; }, 200), 0);
    EXPECT_EQ(game->field->rules.At(c.row, c.col), c.colour);
    ASSERT_GT(TicksUntil([&] { return !game->moving; }, 200), 0);
  }
  game->StopDemo(true);
}

TEST_F(FacetRunWindowTest, AReplayRebuildsTheRecordedGameMoveByMove) {
  for (int kind = 0; kind < 4; ++kind) {
  SCOPED_TRACE(testing::Message() << "kind " << kind);
  AFacetRunGame* game = Start(kind);
  ASSERT_NE(game, nullptr);
  // Played by the demo's choice of launch: groups go, colours clear, scores double, new cubes come.
  std::vector<std::vector<int>> boards{Board(*game)};
  std::vector<std::vector<int>> counters{Counters(game->field->rules)};
  while (shell->shellState != kShellGameOverLabel && boards.size() < 400) {
    ASSERT_TRUE(Launch(*game, DemoLauncher(*game)));
    if (shell->shellState == kShellGameOverLabel) break;
    boards.push_back(Board(*game));
    counters.push_back(Counters(game->field->rules));
  }
  // A game the demo's choice keeps alive for long ends where it stands, as its game over would end
  // it: what it recorded is the replay.
  if (shell->shellState != kShellGameOverLabel) game->ShowGameOver();
  ASSERT_EQ(shell->shellState, kShellGameOverLabel);
  EXPECT_GT(counters.back()[5], counters.front()[5]) << "a colour was cleared (more new cubes)";
  shell->shellState = kShellRunning;
  game->StartReplay(true);
  ASSERT_TRUE(game->replaying);
  std::size_t move = 0;
  EXPECT_EQ(Board(*game), boards[0]);
  bool wasMoving = false;
  for (int i = 0; i < 200000 && game->replaying && move + 1 < boards.size(); ++i) {
    WindowTick();
    if (wasMoving && !game->moving && game->replaying) {
      ++move;
      ASSERT_EQ(Board(*game), boards[move]) << "after move " << move;
      EXPECT_EQ(Counters(game->field->rules), counters[move]) << "after move " << move;
    }
    wasMoving = game->moving;
  }
  EXPECT_EQ(move + 1, boards.size());
  game->StopReplay(true);
  }
}

TEST_F(FacetRunWindowTest, ThePreviewsStepThroughThePictureSetsAndOkRebuildsTheCubes) {
  AFacetRunGame* game = Start(3);
  ASSERT_NE(game, nullptr);
  auto* options = game->optionsScreen;
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(optionsDialog, options);
  ASSERT_EQ(options->previews.size(), 6u);
  OClip* preview = options->previews[2];
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->frameCount, 6);
  EXPECT_EQ(preview->width, 38);
  EXPECT_EQ(preview->x, 300 + 2 * 48);
  const int x = int(preview->x) + options->originX + 5;
  const int y = int(preview->y) + options->originY + 5;
  for (int click = 1; click <= 6; ++click) {
    options->OnLButtonUp(x, y);
    EXPECT_EQ(preview->currentFrame, click % 6);
  }
  options->OnLButtonUp(x, y);
  const std::vector<int> board = Board(*game);
  game->OnChildClosed(options, 0);
  EXPECT_EQ(game->skinSlots[2], 1);
  EXPECT_EQ(Board(*game), board) << "the same board with the new pictures";
  EXPECT_TRUE(game->launchersBuilt);
}


// The menu's Demo or Replay freezes a move wherever it is; when it ends, the player's game is the one
// of before the click, and its record still replays to the board, also after the next moves.
TEST_F(FacetRunWindowTest, ADemoOrAReplayStartedDuringAMoveGivesBackTheGameOfBeforeTheClick) {
  struct Case {
    const char* what;
    bool replay;
    bool landed;
  };
  const Case cases[] = {{"demo, shot in flight", false, false},
                        {"demo, removed cubes fading", false, true},
                        {"replay, shot in flight", true, false},
                        {"replay, removed cubes fading", true, true}};
  for (int kind = 0; kind < 4; ++kind) {
    const Case& c = cases[kind];
    SCOPED_TRACE(testing::Message() << c.what << ", kind " << kind);
    AFacetRunGame* game = Start(kind);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(Launch(*game, AnyLauncher(*game)));
    AMyButton* removing = PlayUntilAGroupCanGo(*game);
    ASSERT_NE(removing, nullptr);
    game->lastGame = AFacetRunGame::RecordText(game->moveRecord);  // a game to replay
    const KeptGame before = Keep(*game);
    ClickAndFreeze(*game, removing, c.landed);
    if (c.replay) {
      game->StartReplay(true);
      ASSERT_TRUE(game->replaying);
    } else {
      game->StartDemo(true);
      ASSERT_TRUE(game->demoMode);
    }
    // The demo's or the replay's first move, to its settle.
    bool wasMoving = false;
    EXPECT_GT(TicksUntil([&] { return std::exchange(wasMoving, game->moving) && !game->moving; }, 3000), 0);
    if (game->demoMode) game->StopDemo(true);
    if (game->replaying) game->StopReplay(true);
    ExpectSameGame(*game, before);
    ExpectRecordLeadsToBoard(*game);
    for (int move = 0; move < 3 && shell->shellState != kShellGameOverLabel; ++move) {
      ASSERT_TRUE(Launch(*game, DemoLauncher(*game)));
      ExpectRecordLeadsToBoard(*game);
    }
    shell->shellState = kShellRunning;
  }
}

// A picture set whose file is missing keeps its frame, so that every frame still names its set; the
// preview steps over it, and the sets chosen load.
TEST_F(FacetRunWindowTest, APreviewKeepsEachFrameOnItsPictureSetWhenAFileIsMissing) {
  ASSERT_TRUE(std::filesystem::remove("clp/tumbletile/21.clp"));
  AFacetRunGame* game = Start(0);
  ASSERT_NE(game, nullptr);
  auto* options = game->optionsScreen;
  OClip* preview = options->previews[0];
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->frameCount, 6);
  const int x = int(preview->x) + options->originX + 5;
  const int y = int(preview->y) + options->originY + 5;
  std::vector<int> frames;
  for (int click = 0; click < 5; ++click) {
    options->OnLButtonUp(x, y);
    frames.push_back(preview->currentFrame);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 3, 4, 5, 0}));
  for (int click = 0; click < 3; ++click) options->OnLButtonUp(x, y);
  ASSERT_EQ(preview->currentFrame, 4);
  game->OnChildClosed(options, 0);
  EXPECT_EQ(game->skinSlots[0], 4);
  EXPECT_TRUE(game->launchersBuilt);
}

// A replay whose header, move or new cubes cannot be followed ends, and the player's game comes back.
TEST_F(FacetRunWindowTest, AReplayThatCannotBeFollowedEndsAndGivesThePlayersGameBack) {
  AFacetRunGame* game = Start(1);
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(Launch(*game, AnyLauncher(*game)));
  const std::vector<int> header(game->moveRecord.begin(), game->moveRecord.begin() + 188);
  const std::vector<int> move(game->moveRecord.begin() + 188, game->moveRecord.begin() + 199);  // without its flag
  auto joined = [](std::vector<int> a, const std::vector<int>& b, std::vector<int> c) {
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), c.begin(), c.end());
    return AFacetRunGame::RecordText(a);
  };
  std::vector<int> narrow = header;
  narrow[17] = 12;  // the board's width
  std::vector<int> blocked = header;
  blocked[std::size_t(19 + SpaceFacetRun::CellIndex(1, 1))] = blocked[std::size_t(19 + SpaceFacetRun::CellIndex(2, 1))] = 1;
  const std::pair<const char*, std::string> cases[] = {
      {"a header that is refused", AFacetRunGame::RecordText(narrow)},
      {"a move from no side", joined(header, {}, {7, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0})},
      {"a move from a place without a launcher", joined(blocked, {}, {2, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0})},
      {"new cubes outside the interior", joined(header, move, {1, 1, 0, 5, 3})},
      {"new cubes that are not there", joined(header, move, {1, 2})},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    const KeptGame before = Keep(*game);
    game->lastGame = text;
    game->StartReplay(true);
    EXPECT_GT(TicksUntil([&] { return !game->replaying; }, 600), 0);
    ExpectSameGame(*game, before);
    EXPECT_TRUE(game->launchersBuilt);
  }
}

// After a cleared game there is no board to keep: a demo started then ends in a new game.
TEST_F(FacetRunWindowTest, ADemoAfterAClearedGameEndsInANewGame) {
  AFacetRunGame* game = Start(0);
  ASSERT_NE(game, nullptr);
  BoardRules board = game->field->rules;
  facetrun_test::SetInterior(board, {"111"});
  board.currentColorRigth = board.currentColorLeft = board.currentColorUp = board.currentColorDown = 1;
  game->RemoveLaunchers();
  game->field->TakeBoard(board);
  game->BuildLaunchers();
  ASSERT_TRUE(Launch(*game, game->launchers[SpaceFacetRun::kRightTable][0]));
  ASSERT_EQ(shell->shellState, kShellGameOverLabel);
  ASSERT_EQ(game->field, nullptr) << "a cleared game has no board";
  game->StartDemo(true);
  ASSERT_NE(game->field, nullptr);
  for (int n = 0; n < 100; ++n) WindowTick();
  game->StopDemo(true);
  shell->shellState = kShellRunning;
  EXPECT_GT(TicksUntil([&] { return game->field != nullptr && game->field->rules.CubeCount() == 61; }), 0);
  EXPECT_EQ(game->moveRecord.size(), 188u) << "a new game";
}

TEST_F(FacetRunWindowTest, LauncherClicksAreIgnoredWhileCubesFadeInAndWhileAMoveRuns) {
  AFacetRunGame* game = Start(3);
  ASSERT_NE(game, nullptr);
  const std::vector<int> record = game->moveRecord;
  SpaceFacetRun::cubesFading = true;
  shell->OnClick(AnyLauncher(*game));
  EXPECT_FALSE(game->moving);
  EXPECT_FALSE(game->snapshotTaken);
  EXPECT_EQ(game->moveRecord, record);
  SpaceFacetRun::cubesFading = false;
  shell->OnClick(AnyLauncher(*game));
  ASSERT_TRUE(game->moving);
  const std::vector<int> clicked = game->moveRecord;
  ASSERT_EQ(clicked.size(), record.size() + 11);
  shell->OnClick(AnyLauncher(*game));
  WindowTick();
  shell->OnClick(AnyLauncher(*game));
  EXPECT_EQ(game->moveRecord, clicked);
  EXPECT_EQ(game->undoStore.GetInt("ReplayBufferSize", -1), int(record.size()));
  ASSERT_GT(TicksUntil([&] { return !game->moving; }), 0);
  EXPECT_EQ(game->moveRecord.size(), record.size() + 12) << "one move";
}

// The miss that ends a cycle brings new cubes and, in "quadcolor", four new side colours; "UNDO" takes
// all of it back.
TEST_F(FacetRunWindowTest, UndoAfterAMissThatBroughtNewCubesAndColoursTakesThemBack) {
  AFacetRunGame* game = Start(1);
  ASSERT_NE(game, nullptr);
  while (game->field->rules.Count > 0) ASSERT_TRUE(Launch(*game, LauncherThat(*game, false)));
  const KeptGame before = Keep(*game);
  const int cubes = game->field->rules.CubeCount();
  ASSERT_TRUE(Launch(*game, LauncherThat(*game, false)));
  EXPECT_EQ(game->undoStore.GetInt("NewCubesNeeded", -1), 0);
  EXPECT_EQ(game->moveRecord[before.record.size() + 11], 1) << "new cubes were due";
  EXPECT_EQ(game->field->rules.CubeCount(), cubes + 1 + 4);
  EXPECT_NE(Colours(game->field->rules), before.colours);
  ClickUndo(*game);
  ExpectSameGame(*game, before);
  EXPECT_TRUE(game->launchersBuilt);
}

// A picture set changed in the options while a move runs: the move is not made, for the board, its
// counters, colours and record alike.
TEST_F(FacetRunWindowTest, ThePictureRebuildDuringAMoveGoesBackToTheGameOfBeforeTheClick) {
  for (const bool landed : {false, true}) {
    SCOPED_TRACE(landed ? "removed cubes fading" : "shot in flight");
    AFacetRunGame* game = Start(landed ? 3 : 1);
    ASSERT_NE(game, nullptr);
    AMyButton* removing = PlayUntilAGroupCanGo(*game);
    ASSERT_NE(removing, nullptr);
    const KeptGame before = Keep(*game);
    ClickAndFreeze(*game, removing, landed);
    auto* options = game->optionsScreen;
    options->previews[0]->SetFrame((game->skinSlots[0] + 1) % 6, -1);
    game->OnChildClosed(options, 0);
    EXPECT_FALSE(game->moving);
    EXPECT_EQ(TicksUntil([&] { return game->moving; }, 60), -1) << "the move does not settle later";
    ExpectSameGame(*game, before);
    EXPECT_TRUE(game->launchersBuilt);
    ExpectRecordLeadsToBoard(*game);
    ASSERT_TRUE(Launch(*game, DemoLauncher(*game)));
    ExpectRecordLeadsToBoard(*game);
  }
}

// "UNDO" and the end of a demo put the player's score on the counter at once, not the score of the
// position they leave for a frame.
TEST_F(FacetRunWindowTest, UndoAndTheEndOfADemoShowThePlayersScoreAtOnce) {
  AFacetRunGame* game = Start(2);
  ASSERT_NE(game, nullptr);
  AMyButton* removing = PlayUntilAGroupCanGo(*game);
  ASSERT_NE(removing, nullptr);
  const int score = game->field->rules.Score;
  ASSERT_TRUE(Launch(*game, removing));
  ASSERT_GT(game->scoreInProgress, score);
  ClickUndo(*game);
  EXPECT_EQ(game->scoreInProgress, score);
  game->StartDemo(true);
  WindowTick();
  game->field->rules.Score = score + 770;
  WindowTick();
  ASSERT_EQ(game->scoreInProgress, score + 770);
  game->StopDemo(true);
  EXPECT_EQ(game->scoreInProgress, score);
}

// The speed set in the options holds when what follows the close loads the undo point: the picture
// rebuild during a move, in flight or landed, and "UNDO" after the speed alone was changed. The next
// shot flies at the speed chosen.
TEST_F(FacetRunWindowTest, TheSpeedChosenInTheOptionsHoldsWhereTheUndoPointIsLoaded) {
  constexpr int kLow = 0;
  constexpr int kHigh = 5;
  constexpr double kHighStep = kHigh * 6 + 6;
  struct Case {
    const char* what;
    bool pictureChange;
    bool landed;
  };
  const Case cases[] = {{"picture change, shot in flight", true, false},
                        {"picture change, removed cubes fading", true, true},
                        {"speed only, then undo", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AFacetRunGame* game = Start(1);
    ASSERT_NE(game, nullptr);
    auto* options = game->optionsScreen;
    ASSERT_NE(options->speedBar, nullptr);
    options->speedBar->SetValue(kLow);
    game->OnChildClosed(options, 0);
    AMyButton* removing = PlayUntilAGroupCanGo(*game);
    ASSERT_NE(removing, nullptr);
    ClickAndFreeze(*game, removing, c.landed);
    options->speedBar->SetValue(kHigh);
    if (c.pictureChange) options->previews[0]->SetFrame((game->skinSlots[0] + 1) % 6, -1);
    game->OnChildClosed(options, 0);
    if (!c.pictureChange) ClickUndo(*game);
    ASSERT_FALSE(game->moving);
    EXPECT_EQ(game->field->rules.VV, kHighStep);
    AMyButton* topTwo = OpenColumnTwo(*game);
    ASSERT_NE(topTwo, nullptr);
    ASSERT_GT(TicksUntil([] { return !SpaceFacetRun::cubesFading; }, 100), 0);
    shell->OnClick(topTwo);
    ASSERT_TRUE(game->moving);
    const double y = game->field->shotCube->y;
    WindowTick();
    ASSERT_NE(game->field->shotCube, nullptr);
    EXPECT_DOUBLE_EQ(game->field->shotCube->y - y, kHighStep) << "the next shot's step in one frame";
  }
}

// The program ends, or another kind starts, while the removed cubes of a landed move still fade out:
// the save holds the game of before the click with that board's own score, and continues as it.
TEST_F(FacetRunWindowTest, ASaveWhileRemovedCubesFadeHoldsTheBoardWithItsOwnScore) {
  AFacetRunGame* game = Start(2);
  ASSERT_NE(game, nullptr);
  AMyButton* removing = PlayUntilAGroupCanGo(*game);
  ASSERT_NE(removing, nullptr);
  const KeptGame before = Keep(*game);
  const int score = game->field->rules.Score;
  ClickAndFreeze(*game, removing, true);
  ASSERT_GT(game->scoreInProgress, score) << "the landed move has scored";
  // The kind started again saves the game and loads it back at once.
  ASSERT_TRUE(shell->StartGame(0, 2));
  OConfig saved;
  ASSERT_TRUE(tilebox::LoadSaveFile(tilebox::StateFilePath("FacetRun", 2), saved));
  EXPECT_EQ(saved.GetInt("Game.GameField.Score", -1), score);
  EXPECT_EQ(saved.GetInt("Game.Options.Score", -1), score) << "the score beside the board";
  game = dynamic_cast<AFacetRunGame*>(shell->Game());
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->scoreInProgress, score) << "the loaded game's score before its first frame";
  ExpectSameGame(*game, before);
}

}  // namespace
