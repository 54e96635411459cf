// Tests of the rotating-rows family window on the headless shell: play by clicks, game over and the top-10, saves, demo, replay, options.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/ClipNum.h"
#include "engine/KeyedFile.h"
#include "engine/ProgressBar.h"
#include "games/grush/GRushFamily.h"
#include "games/grush/GRushGlobal.h"
#include "games/grush/GRushOptionsWnd.h"
#include "games/grush/MyGame.h"
#include "games/grush/model/RuleFiles.h"
#include "grush/SealedFile.h"
#include "grush/ShippedRules.h"
#include "shell/GameOverWnd.h"
#include "shell/SavedGameState.h"
#include "shell/ShellFixture.h"
#include "tools/generator/Build.h"
#include "tools/generator/GrushDemos.h"

namespace SpaceGRush {
namespace {

using tilebox::test::ScratchFolder;

// The number a counter shows: digit d is its sequence d.
int Shown(const AClipNum& counter) {
  int value = 0;
  for (const OClip* digit : counter.digits) value = value * 10 + digit->currentSequence;
  return value;
}

// A cell whose clockwise turn starts a destroy, a fall or a slide (the first non-empty one when none does).
std::pair<int, int> ProductiveCell(const RField& field) {
  std::pair<int, int> first{-1, -1};
  for (int r = kRows - 1; r >= 0; --r) {
    for (int c = 0; c < kColumns; ++c) {
      if (field.Empty(c, r)) continue;
      if (first.first < 0) first = {c, r};
      RField copy = field;
      copy.Rotate(c, r, true);
      copy.destroyed = 0;
      copy.TestCellGroups(c, r);
      if (copy.destroyed > 0 || copy.MarkFalling() || copy.FindShiftColumn()) return {c, r};
    }
  }
  return first;
}

// The middle of a cell of the main field in window pixels.
int CellX(int column) { return 19 + kCellPixels * column + kCellPixels / 2; }
int CellY(int row) { return 19 + kCellPixels * row + kCellPixels / 2; }

class GRushWindowTest : public tilebox::test::ShellTest {
 protected:
  static void SetUpTestSuite() {
    rules_ = new std::string(ShippedRules());
    demos_ = new std::vector<std::uint8_t>(tilebox::generator::MakeGrushDemos(*rules_).sealed);
  }
  static void TearDownTestSuite() {
    delete demos_;
    delete rules_;
  }

  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(WriteFamilyFiles());
    grushGlobal().family = RFamily();
    RegisterGRushFamily(tilebox::gameRegistry());
  }
  static bool WriteFamilyFiles() {
    std::filesystem::create_directories("cfg");
    bool ok = true;
    for (int i = 7; i <= 10; ++i)
      ok = tilebox::test::WriteLooks("clp/GRush/bg" + std::to_string(i) + ".clp", 8, 1, 22, 22) && ok;
    ok = tilebox::test::WriteLooks("clp/GRush/cursor.clp", 0, 1, 52, 52) && ok;
    // The family's background covers the window, as the real one does.
    ok = tilebox::test::WriteLooks("clp/grush/bgnet.clp", 1, 1, 800, 600) && ok;
    WriteSealed(kRuleFile, *rules_);
    ScratchFolder::Write(kDemoFile, std::string(demos_->begin(), demos_->end()));
    return ok;
  }
  void TearDown() override {
    ShellTest::TearDown();
    tilebox::gameRegistry().Unregister(2);
  }

  // The shell made and the kind started as the picker starts it: its save loaded, nothing ticked yet.
  AMyGame* Open(int kind) {
    if (shell == nullptr) MakeShell();
    if (currentScreen == nullptr) {
      shell->OEngine::Show(&currentScreen);
      firstDialogPending = false;
    }
    EXPECT_TRUE(shell->StartGame(2, kind));
    auto* game = dynamic_cast<AMyGame*>(shell->Game());
    EXPECT_NE(game, nullptr);
    return game;
  }
  // The kind opened and its first game begun.
  AMyGame* Start(int kind, int level = 0) {
    AMyGame* game = Open(kind);
    if (game == nullptr) return nullptr;
    if (game->level != level) {
      game->level = level;
      newGameRequested = true;
    }
    shell->shellState = kShellUncovering;
    EXPECT_GT(TicksUntil([&] { return shell->shellState == kShellRunning && !newGameRequested; }), 0);
    return game;
  }
  static RVisualField& Field() { return *grushGlobal().mainField; }
  // Ticks until the main field's turn is idle again.
  void RunToIdle() {
    EXPECT_GT(TicksUntil([] { return Field().state == kIdle && !Field().pushPending; }, 2000), 0);
  }
  // The main field holds one cell of four quarters of colour 1: one rotation clears the field.
  static void LeaveLastCell() {
    RVisualField& f = Field();
    f.SetQuarterText(std::string(kFieldText, char(1)));
    for (int q = 0; q < kQuarters; ++q) f.Q(0, kRows - 1, q) = 1;
    f.UpdateSprites();
  }
  // The shipped rules with no start rows in every kind and difficulty.
  static void WriteRulesWithoutStartRows() {
    std::string rules;
    std::istringstream in(*rules_);
    for (std::string line; std::getline(in, line);)
      rules += (line.find("StartLineCount") != std::string::npos ? line.substr(0, line.find('=')) + "= 0" : line) + "\n";
    WriteSealed(kRuleFile, rules);
  }
  // A full main field without a move: every cell 1, 2, 1, 2 around, so that no turn makes a group
  // or lets anything fall or slide.
  static void LeaveNoMove() {
    for (int c = 0; c < kColumns; ++c)
      for (int r = 0; r < kRows; ++r)
        for (int q = 0; q < kQuarters; ++q) Field().Q(c, r, q) = std::int8_t(q % 2 + 1);
  }
  // Plays the game to its end through the window and the game-over dialog to the top-10.
  void PlayToTop10(AMyGame& game, const char* name) {
    ASSERT_GT(TicksUntil([&] { return shell->shellState == kShellGameOverLabel; }, 4000), 0);
    shell->OnLButtonUp(300, 300);
    ASSERT_GT(TicksUntil([&] { return currentScreen == gameOverDialog; }), 0);
    auto* over = static_cast<AGameOverWnd*>(gameOverDialog);
    ASSERT_NE(over->nameEdit, nullptr);
    over->nameEdit->text.clear();
    for (const char* c = name; *c != 0; ++c) over->OnChar(*c, 0);
    over->OnOk();
    ASSERT_GT(TicksUntil([&] { return currentScreen == top10Dialog; }), 0);
    bool listed = false;
    for (const auto& [score, rec] : game.scoresTable.records) listed = listed || rec.name == name;
    EXPECT_TRUE(listed);
    top10Dialog->OnKeyDown(27, 0);
    ASSERT_GT(TicksUntil([&] { return currentScreen == shell && shell->shellState == kShellRunning; }), 0);
  }

  static std::string* rules_;
  static std::vector<std::uint8_t>* demos_;
};
std::string* GRushWindowTest::rules_ = nullptr;
std::vector<std::uint8_t>* GRushWindowTest::demos_ = nullptr;

TEST_F(GRushWindowTest, ACellTurnsOnTheButtonDownLeftClockwiseRightCounterClockwise) {
  AMyGame* game = Start(kStrip);
  ASSERT_NE(game, nullptr);
  ASSERT_FALSE(Field().Empty(3, kRows - 1));
  for (const bool left : {true, false}) {
    SCOPED_TRACE(left);
    RunToIdle();
    RField expected = Field();
    expected.Rotate(3, kRows - 1, left);
    const std::size_t events = grushGlobal().family.current.events.size();
    if (left) {
      shell->OnLButtonDown(CellX(3), CellY(kRows - 1));
    } else {
      shell->OnRButtonDown(CellX(3), CellY(kRows - 1));
    }
    for (int q = 0; q < kQuarters; ++q) {
      if (!Marked(Field().Q(3, kRows - 1, q))) {
        EXPECT_EQ(Field().Q(3, kRows - 1, q), expected.Q(3, kRows - 1, q));
      }
    }
    ASSERT_EQ(grushGlobal().family.current.events.size(), events + 1);
    EXPECT_EQ(grushGlobal().family.current.events.back().clockwise, left ? 1 : 0);
    shell->OnLButtonUp(CellX(3), CellY(kRows - 1));
  }
}

TEST_F(GRushWindowTest, HoverFramesTheCellAndTheHintLabelFramesTheMove) {
  AMyGame* game = Start(kStrip);
  ASSERT_NE(game, nullptr);
  RunToIdle();
  shell->OnMouseMove(CellX(2), CellY(kRows - 1));
  ASSERT_NE(Field().FrameSprite(0), nullptr);
  EXPECT_TRUE(Field().FrameSprite(0)->visible);
  EXPECT_DOUBLE_EQ(Field().FrameSprite(0)->x, 19 + kCellPixels * 2 - 5);
  ASSERT_TRUE(Field().FindMove());
  for (int i = 0; i < 40; ++i) WindowTick();  // the label settles
  const auto& label = *game->hintLabel;
  shell->OnMouseMove(label.boxX + label.boxWidth / 2, label.boxY + label.boxHeight / 2);
  EXPECT_TRUE(Field().FrameSprite(0)->visible);
  EXPECT_DOUBLE_EQ(Field().FrameSprite(0)->x, 19 + kCellPixels * Field().hintColumn - 5);
}

TEST_F(GRushWindowTest, EachKindEndsInGameOverAndTheNameReachesTheTop10) {
  const char* names[] = {"Stripper", "Shifter", "Timer"};
  for (int kind : {kStrip, kShift, kTime}) {
    SCOPED_TRACE(kind);
    AMyGame* game = Start(kind, 2);
    ASSERT_NE(game, nullptr);
    RunToIdle();
    if (kind == kTime) {
      // Left alone, the rows keep coming until one cannot be pushed in.
      Field().score = 700;
    } else {
      LeaveLastCell();
      shell->OnLButtonDown(CellX(0), CellY(kRows - 1));
      shell->OnLButtonUp(CellX(0), CellY(kRows - 1));
    }
    PlayToTop10(*game, names[kind]);
    EXPECT_TRUE(game->canReplay);
    EXPECT_FALSE(Field().gameOver) << "a new game started";
    EXPECT_EQ(Field().score, 0);
    WindowTick();
    EXPECT_EQ(Shown(*game->scoreCounter), 0) << "the counter still shows the finished game";
  }
}

TEST_F(GRushWindowTest, ShiftTurnsRevealTheNextRowUntilItIsPushedIn) {
  AMyGame* game = Start(kShift);
  ASSERT_NE(game, nullptr);
  RVisualField& next = *grushGlobal().nextRow;
  const std::size_t rows = grushGlobal().family.current.rows.size();
  int turns = 0, reveals = 0;
  while (grushGlobal().family.current.rows.size() == rows && turns < 200) {
    RunToIdle();
    const int before = next.visibleElems;
    const auto [c, r] = ProductiveCell(Field());
    ASSERT_GE(c, 0);
    shell->OnLButtonDown(CellX(c), CellY(r));
    shell->OnLButtonUp(CellX(c), CellY(r));
    ++turns;
    RunToIdle();
    if (next.visibleElems > before) ++reveals;
  }
  EXPECT_GT(reveals, 0);
  EXPECT_EQ(grushGlobal().family.current.rows.size(), rows + 1) << "no row came in after " << turns << " turns";
  EXPECT_EQ(next.visibleElems, 0) << "the next row starts again";
}

// A field waiting for the player rests (the window sleeps), and the time it rested counts on the
// game clock as the ticks' time does: the rotation after a pause for thought is recorded as late as
// it came, so that the replay waits where the player did.
TEST_F(GRushWindowTest, TheTimeAtRestCountsOnTheGameClockOfTheNextRotation) {
  for (int kind : {kStrip, kShift}) {
    SCOPED_TRACE(kind);
    AMyGame* game = Start(kind);
    ASSERT_NE(game, nullptr);
    RunToIdle();
    ASSERT_GT(TicksUntil([&] { return shell->AtRest(); }), 0) << "a field waiting for the player rests";
    const int clock = Field().clock;
    shell->OnWoken(5000);  // as the application window tells after five seconds of rest
    const auto [c, r] = ProductiveCell(Field());
    ASSERT_GE(c, 0);
    shell->OnLButtonDown(CellX(c), CellY(r));
    shell->OnLButtonUp(CellX(c), CellY(r));
    ASSERT_FALSE(grushGlobal().family.current.events.empty());
    EXPECT_EQ(grushGlobal().family.current.events.back().time, clock + 5000);
  }
}

TEST_F(GRushWindowTest, PauseIsIgnoredInStripAndShiftAndHidesTheTimeField) {
  for (int kind : {kStrip, kShift, kTime}) {
    SCOPED_TRACE(kind);
    AMyGame* game = Start(kind);
    ASSERT_NE(game, nullptr);
    game->Pause();
    EXPECT_EQ(game->paused, kind == kTime);
    const double z = Field().QuarterSprite(0, kRows - 1, 0)->z;
    EXPECT_EQ(z > 1000, kind == kTime);
    game->Resume();
    EXPECT_FALSE(game->paused);
    EXPECT_LT(Field().QuarterSprite(0, kRows - 1, 0)->z, 0);
  }
  // The menu pauses a Time game; its "Replay" then plays unpaused, in sight.
  AMyGame* game = static_cast<AMyGame*>(shell->Game());
  game->Pause();
  game->StartReplay(true);
  EXPECT_FALSE(game->paused);
  EXPECT_TRUE(game->replaying);
  EXPECT_LT(Field().QuarterSprite(0, kRows - 1, 0)->z, 0);
}

TEST_F(GRushWindowTest, APauseHidesTheFieldAndTheResumeShowsItAsItWas) {
  // A hover frame of a colour nothing else on the screen has.
  static constexpr int kFrameColour = 0xF01010;
  OBitmap look(52, 52);
  look.fillColor = kFrameColour;
  look.Fill(nullptr);
  look.SetPixel(0, 0, 0);  // the key colour: a clip of frames alone takes its top-left pixel's
  tilebox::ClipFileWriter cursor;
  cursor.AddImage(look);
  ASSERT_TRUE(cursor.Write("clp/GRush/cursor.clp"));
  AMyGame* game = Start(kTime);
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(shell->redrawMode, kRedrawDirty);
  // Picture sets other than 0, whose colour is the background's.
  grushGlobal().pictures.pictureChoices = {5, 2, 4, 1};
  Field().UpdateSprites();
  for (int i = 0; i < 100; ++i) WindowTick();  // the side labels land
  ASSERT_EQ(Field().state, kIdle);
  shell->OnMouseMove(CellX(2), CellY(kRows - 1));
  WindowTick();
  auto board = [this] {
    std::vector<int> pixels;
    for (int y = 19; y < 19 + kRows * kCellPixels; y += 3)
      for (int x = 19; x < 19 + kColumns * kCellPixels; x += 3) pixels.push_back(shell->backBuffer->GetPixel(x, y));
    return pixels;
  };
  auto framePixels = [](const std::vector<int>& pixels) { return std::count(pixels.begin(), pixels.end(), kFrameColour); };
  const std::vector<int> before = board();
  ASSERT_GT(framePixels(before), 0) << "no hover frame before the pause";
  game->Pause();
  ASSERT_TRUE(game->paused);
  for (int i = 0; i < 60; ++i) WindowTick();  // the pause picture bounces over the field
  const std::vector<int> paused = board();
  int quarters = 0;
  for (const int pixel : paused)
    for (const int s : grushGlobal().pictures.pictureChoices) quarters += pixel == 0x204080 + s * 0x030201;
  EXPECT_EQ(quarters, 0) << "the field shows under the pause";
  EXPECT_EQ(framePixels(paused), 0) << "the hover frame shows under the pause";
  game->Resume();
  for (int i = 0; i < 100; ++i) WindowTick();  // the pause's words fly off (no row comes in yet)
  EXPECT_EQ(board(), before);
}

TEST_F(GRushWindowTest, AGameResumesMidTurnFromItsLastSettleWithScoreAndClock) {
  AMyGame* game = Start(kTime);
  ASSERT_NE(game, nullptr);
  for (int i = 0; i < 30; ++i) WindowTick();
  RunToIdle();
  const std::string settled = Field().QuarterText();
  Field().score = 1234;  // as a scored settle leaves it
  Field().Save(grushGlobal().family.settledStore);
  const int clock = Field().clock;
  shell->OnLButtonDown(CellX(5), CellY(kRows - 1));  // a turn that has not settled yet
  DeleteShell();  // the program's end saves the game
  grushGlobal().family = RFamily();
  game = Start(kTime);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(Field().QuarterText().substr(0, 10), settled.substr(0, 10));
  EXPECT_EQ(Field().score, 1234);
  EXPECT_EQ(game->scoreInProgress, 1234);
  EXPECT_GE(Field().clock, clock);
  EXPECT_EQ(Shown(*game->scoreCounter), 1234);
}

TEST_F(GRushWindowTest, AGameSavedAtGameOverEndsAtOnceWhenLoaded) {
  AMyGame* game = Start(kStrip);
  ASSERT_NE(game, nullptr);
  RunToIdle();
  // A dead field with a score, kept as the settle before the game-over label would keep it.
  LeaveNoMove();
  ASSERT_FALSE(Field().FindMove());
  Field().score = 500;
  Field().Save(grushGlobal().family.settledStore);
  DeleteShell();
  game = Open(kStrip);
  ASSERT_NE(game, nullptr);
  shell->shellState = kShellUncovering;
  PlayToTop10(*game, "Late");
  EXPECT_EQ(game->scoresTable.records.count(500), 1u);
}

TEST_F(GRushWindowTest, SavingDuringADemoSavesThePlayersGameAndScore) {
  AMyGame* game = Start(kShift);
  ASSERT_NE(game, nullptr);
  RunToIdle();
  const std::string board = Field().QuarterText();
  game->StartDemo(true);
  ASSERT_TRUE(game->demoMode);
  EXPECT_TRUE(Field().playback);
  for (int i = 0; i < 600; ++i) WindowTick();
  EXPECT_NE(Field().QuarterText(), board);
  game->SaveState();
  EXPECT_FALSE(game->demoMode);
  EXPECT_EQ(Field().QuarterText(), board);
  EXPECT_EQ(game->scoreInProgress, 0) << "the demo's score is not the player's";
  OConfig saved;
  ASSERT_TRUE(tilebox::LoadSaveFile("save/GRush_1.sav", saved));
  EXPECT_EQ(saved.GetInt("Game.Options.Score", -1), 0);
  RTurnField kept;
  ASSERT_TRUE(kept.Load(saved));
  EXPECT_EQ(kept.QuarterText(), board);
}

TEST_F(GRushWindowTest, AReplayPlaysTheLastGameAndEndsInNoGameOver) {
  AMyGame* game = Start(kStrip);
  ASSERT_NE(game, nullptr);
  RunToIdle();
  LeaveLastCell();
  grushGlobal().family.current.Clear();
  grushGlobal().family.current.TakeSnapshot(Field());
  shell->OnLButtonDown(CellX(0), CellY(kRows - 1));
  PlayToTop10(*game, "Replayer");
  ASSERT_TRUE(game->canReplay);
  game->StartReplay(true);
  EXPECT_TRUE(game->replaying);
  // The replay's end starts it again; it never shows the game-over label.
  for (int i = 0; i < 300; ++i) {
    WindowTick();
    ASSERT_NE(shell->shellState, kShellGameOverLabel);
  }
  EXPECT_TRUE(game->replaying);
  game->StopReplay(true);
  EXPECT_FALSE(Field().playback);
}

TEST_F(GRushWindowTest, TheReplayIsOfferedOnlyWithARecordingToPlay) {
  // A finished game's save whose "ReplayData" is damaged: no replay after the next start.
  AMyGame* game = Start(kStrip);
  ASSERT_NE(game, nullptr);
  RunToIdle();
  LeaveLastCell();
  shell->OnLButtonDown(CellX(0), CellY(kRows - 1));
  PlayToTop10(*game, "Damaged");
  ASSERT_TRUE(game->canReplay);
  DeleteShell();
  OConfig saved;
  ASSERT_TRUE(tilebox::LoadSaveFile("save/GRush_0.sav", saved));
  ASSERT_EQ(saved.GetInt("Game.Options.CanReplay", 0), 1);
  saved.SetInt("ReplayData.data_count", 5000);
  tilebox::SaveSaveFile("save/GRush_0.sav", saved);
  game = Start(kStrip);
  ASSERT_NE(game, nullptr);
  EXPECT_FALSE(game->canReplay) << "a recording that failed to load is offered";

  // A game too long to record, saved and continued after a restart, is not offered when it ends.
  RunToIdle();
  RRecorder& current = grushGlobal().family.current;
  for (int i = 0; i <= kMaxRecordedEvents; ++i) current.AddMove(0, 0, true, 0);
  ASSERT_TRUE(current.Overflowed());
  current.CopyTo(grushGlobal().family.settled);
  DeleteShell();
  grushGlobal().family = RFamily();
  game = Start(kStrip);
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(grushGlobal().family.current.Overflowed());
  RunToIdle();
  LeaveLastCell();
  shell->OnLButtonDown(CellX(0), CellY(kRows - 1));
  PlayToTop10(*game, "Overflow");
  EXPECT_FALSE(game->canReplay);
}

TEST_F(GRushWindowTest, TheEndOfADemoOrReplayPutsTheWindowsRulesBack) {
  AMyGame* game = Start(kShift);
  ASSERT_NE(game, nullptr);
  RunToIdle();
  const RRuleValues novice = grushGlobal().family.rules;
  game->StartDemo(true);
  ASSERT_TRUE(game->demoMode);
  ASSERT_EQ(grushGlobal().family.difficulty, 2) << "the shipped Shift demo is played at Master";
  ASSERT_NE(grushGlobal().family.rules.colorCount, novice.colorCount);
  game->StopDemo(true);
  EXPECT_EQ(grushGlobal().family.difficulty, 0);
  EXPECT_EQ(grushGlobal().family.rules.colorCount, novice.colorCount);
  EXPECT_EQ(grushGlobal().family.rules.startLineCount, novice.startLineCount);
  EXPECT_EQ(Field().colourCount, novice.colorCount);
  EXPECT_EQ(Field().maxNear, novice.maxNear);
  // A replay of a game played at Master.
  grushGlobal().family.lastGame = grushGlobal().family.current;
  grushGlobal().family.lastGame.level = 2;
  game->StartReplay(true);
  ASSERT_TRUE(game->replaying);
  ASSERT_EQ(grushGlobal().family.difficulty, 2);
  game->StopReplay(true);
  EXPECT_EQ(grushGlobal().family.difficulty, 0);
  EXPECT_EQ(grushGlobal().family.rules.colorCount, novice.colorCount);
}

TEST_F(GRushWindowTest, ASaveWithANewGamePendingKeepsOnlyTheReplayAndTheOptions) {
  AMyGame* game = Start(kShift);
  ASSERT_NE(game, nullptr);
  RunToIdle();
  newGameRequested = true;
  game->SaveState();
  OConfig saved;
  ASSERT_TRUE(tilebox::LoadSaveFile("save/GRush_1.sav", saved));
  EXPECT_TRUE(saved.HasSection("ReplayData"));
  for (const char* stem : {"gamefield", "gamerow", "replay_data"}) EXPECT_FALSE(saved.HasSection(stem)) << stem;
  EXPECT_EQ(saved.GetInt("Game.Options.NewGameNeeded", -1), 1);
}

TEST_F(GRushWindowTest, AStripFieldWithoutStartRowsEndsAtOnce) {
  WriteRulesWithoutStartRows();
  AMyGame* game = Start(kStrip);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(Field().TopmostRow(), -1);
  EXPECT_GT(TicksUntil([&] { return shell->shellState == kShellGameOverLabel; }, 100), 0);
}

TEST_F(GRushWindowTest, AContinuedFieldWithoutAMoveIsJudgedAsANewOneOfItsKind) {
  // Saved with no move: Strip and Shift end at the load, Time plays on as its new game does, and a
  // field whose row push waits is left to the push in every kind.
  struct Case {
    int kind;
    bool pushPending;
    bool ends;
  };
  for (const Case c : {Case{kStrip, false, true}, Case{kShift, false, true}, Case{kTime, false, false},
                       Case{kStrip, true, false}, Case{kShift, true, false}, Case{kTime, true, false}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.pushPending ? ", push pending" : ""));
    std::filesystem::remove(tilebox::StateFilePath("GRush", c.kind));
    ASSERT_NE(Start(c.kind), nullptr);
    RunToIdle();
    LeaveNoMove();
    ASSERT_FALSE(Field().FindMove());
    Field().pushPending = c.pushPending;
    Field().Save(grushGlobal().family.settledStore);
    DeleteShell();
    ASSERT_NE(Open(c.kind), nullptr);
    EXPECT_EQ(Field().pushPending, c.pushPending);
    EXPECT_EQ(Field().gameOver, c.ends);
    DeleteShell();
  }

  // A Time field without start rows, new and then continued from its save.
  WriteRulesWithoutStartRows();
  std::filesystem::remove(tilebox::StateFilePath("GRush", kTime));
  ASSERT_NE(Start(kTime), nullptr);
  ASSERT_EQ(Field().TopmostRow(), -1);
  for (int i = 0; i < 100; ++i) WindowTick();
  ASSERT_FALSE(Field().gameOver);
  DeleteShell();
  ASSERT_NE(Open(kTime), nullptr);
  EXPECT_EQ(Field().TopmostRow(), -1);
  EXPECT_FALSE(Field().gameOver);
  shell->shellState = kShellUncovering;
  EXPECT_EQ(TicksUntil([&] { return shell->shellState == kShellGameOverLabel; }, 200), -1);
  EXPECT_GT(grushGlobal().nextRow->visibleElems, 0) << "the rows come as they came before the save";
}

TEST_F(GRushWindowTest, AGameLeftAtItsGameOverEndsAgainWhenContinuedInEveryKind) {
  // The ending of a settle without a move, and the program closed under the game-over label.
  for (const int kind : {kStrip, kShift, kTime}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    std::filesystem::remove(tilebox::StateFilePath("GRush", kind));
    ASSERT_NE(Start(kind), nullptr);
    RunToIdle();
    LeaveNoMove();
    Field().state = kSettle;
    ASSERT_GT(TicksUntil([&] { return shell->shellState == kShellGameOverLabel; }, 100), 0);
    DeleteShell();
    ASSERT_NE(Open(kind), nullptr);
    EXPECT_TRUE(Field().gameOver);
    shell->shellState = kShellUncovering;
    EXPECT_GT(TicksUntil([&] { return shell->shellState == kShellGameOverLabel; }, 100), 0);
    DeleteShell();
  }
}

TEST_F(GRushWindowTest, TheOptionsKeepLimitsAndTakeTheirValuesOnlyOnOk) {
  // A saved speed 5 is not one of the bar's; picture sets 6 and 7 are the quarter clips' own.
  {
    OConfig options;
    tilebox::SavedOptions saved;
    saved.skinSlots = {6, 7, 1, 3};
    saved.speed = 5;
    tilebox::WriteOptions(options, saved);
    std::filesystem::create_directories("save");
    tilebox::SaveSaveFile(tilebox::OptionsFilePath("GRush"), options);
  }
  AMyGame* game = Start(kStrip);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->skinSlots, (std::vector<int>{6, 7, 1, 3}));
  EXPECT_EQ(game->speed, 3);
  auto* options = game->optionsScreen.get();
  ASSERT_EQ(optionsDialog, options);
  options->Show(&currentScreen);
  EXPECT_EQ(options->previewClips[0]->currentSequence, 6);
  // A picker skips the sets the others show: 7 then 0 are taken... 1 and 3 too: 7 -> 0.
  options->previewClips[0]->SetFrame(0, 6);
  const OClip& picker = *options->previewClips[0];
  options->OnLButtonUp(options->originX + int(picker.x), options->originY + int(picker.y));  // the border counts
  EXPECT_EQ(options->previewClips[0]->currentSequence, 0);
  options->speedBar->SetValue(1);
  EXPECT_EQ(game->speed, 3) << "nothing reaches the game before OK";
  game->OnChildClosed(options, 0);
  EXPECT_EQ(game->speed, 1);
  EXPECT_EQ(game->skinSlots[0], 0);
  EXPECT_EQ(grushGlobal().family.speedFactor, 2);
  EXPECT_TRUE(Field().refreshSprites);
}

TEST_F(GRushWindowTest, ChangingTheDifficultyAsksForARestart) {
  AMyGame* game = Start(kStrip);
  ASSERT_NE(game, nullptr);
  auto* options = game->optionsScreen.get();
  options->Show(&currentScreen);
  options->chosenDifficulty = 2;
  options->OnOk();
  EXPECT_EQ(pendingDialog, kDialogRestart);
  options->OnChildClosed(restartDialog, 1);  // No
  EXPECT_EQ(options->chosenDifficulty, 0);
}

TEST_F(GRushWindowTest, AFirstRunTakesThePictureChoicesFiveTwoFourZero) {
  AMyGame* game = Start(kShift);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->skinSlots, (std::vector<int>{5, 2, 4, 0}));
  EXPECT_EQ(grushGlobal().pictures.pictureChoices[0], 5);
}

TEST_F(GRushWindowTest, SavedPictureChoicesWithARepeatGiveWayToTheFirstRunOnes) {
  // A set out of range reads as 0, which another colour may hold already; a choice not saved keeps 0.
  const struct {
    std::vector<std::pair<const char*, int>> keys;
    std::vector<int> taken;
  } cases[] = {
      {{{"Game.Options.Skin_0", 99}, {"Game.Options.Skin_1", 2}, {"Game.Options.Skin_2", 4}, {"Game.Options.Skin_3", 0}},
       {5, 2, 4, 0}},
      {{{"Game.Options.Skin_0", 1}, {"Game.Options.Skin_1", 1}}, {5, 2, 4, 0}},
      {{{"Game.Options.Skin_0", 3}, {"Game.Options.Skin_1", 1}, {"Game.Options.Skin_2", 6}, {"Game.Options.Skin_3", 0}},
       {3, 1, 6, 0}},
  };
  std::filesystem::create_directories("save");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys[0].second);
    OConfig options;
    for (const auto& [key, value] : c.keys) options.SetInt(key, value);
    tilebox::SaveSaveFile(tilebox::OptionsFilePath("GRush"), options);
    AMyGame* game = Start(kTime);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->skinSlots, c.taken);
    for (int i = 0; i < kMaxColours; ++i) EXPECT_EQ(grushGlobal().pictures.pictureChoices[std::size_t(i)], c.taken[std::size_t(i)]);
    DeleteShell();
  }
}

TEST_F(GRushWindowTest, LeavingTheFamilyPutsTheSideLabelsBack) {
  MakeShell();
  const int menuX = shell->menuLabel->boxX, menuY = shell->menuLabel->boxY;
  const int makerX = shell->makerLabel->boxX;
  Start(kTime);
  EXPECT_NE(shell->menuLabel->boxX, menuX);
  Start(kStrip);
  ASSERT_TRUE(shell->StartGame(0, 1));
  EXPECT_EQ(shell->menuLabel->boxX, menuX);
  EXPECT_EQ(shell->menuLabel->boxY, menuY);
  EXPECT_EQ(shell->makerLabel->boxX, makerX);
}

// A missing or damaged family file: its message, exit code 1 at once, and no player file written.
TEST_F(GRushWindowTest, AFailedFamilyFileEndsTheProgramWithCodeOne) {
  struct Case {
    const char* path;
    bool damage;  // else missing
    const char* message;
  };
  const Case cases[] = {
      {kRuleFile, false, "Main configuration file not found. Please reinstall game"},
      {kRuleFile, true, "Main configuration file not found. Please reinstall game"},
      {kDemoFile, false, "Demo file not found. Please reinstall game"},
      {kDemoFile, true, "Demo file not found. Please reinstall game"},
      {"clp/GRush/cursor.clp", false, "Game init error. Please reinstall game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.damage ? " damaged" : " missing"));
    if (c.damage) {
      std::string bytes = ScratchFolder::Read(c.path);
      bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
      ScratchFolder::Write(c.path, bytes);
    } else {
      std::filesystem::remove(c.path);
    }
    if (shell == nullptr) MakeShell();
    shell->OEngine::Show(&currentScreen);
    const std::size_t boxes = host->MessageBoxes().size();
    int code = -1;
    try {
      shell->StartGame(2, kStrip);
    } catch (const tilebox::test::ExitCalled& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 1);
    ASSERT_EQ(host->MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(host->MessageBoxes().back().text, c.message);
    EXPECT_FALSE(std::filesystem::exists("save")) << "no player file is written";
    // The test's own clean-up saves what the real exit never would; the files go back for the next case.
    DeleteShell();
    std::filesystem::remove_all("save");
    ASSERT_TRUE(WriteFamilyFiles());
  }
}

}  // namespace
}  // namespace SpaceGRush
