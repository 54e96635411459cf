// The game frame: routing while Running, pause rules, saves and the continue rule, game over, options.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "ShellFixture.h"
#include "engine/Config.h"
#include "engine/Music.h"
#include "engine/ProgressBar.h"
#include "engine/Sound.h"
#include "platform/Files.h"
#include "shell/GameOverWnd.h"
#include "shell/FileNotice.h"
#include "shell/SavedGameState.h"
#include "support/FileSizeLimit.h"
#include "support/HangGuard.h"

namespace tilebox::test {
namespace {

class GameFrameTest : public ShellTest {};

TEST_F(GameFrameTest, InputAndTicksReachTheGameOnlyWhileRunning) {
  MakeShell();
  StartRunningGame();
  TestGame* game = Game();
  const int ticks = game->ticks;
  WindowTick();
  EXPECT_EQ(game->ticks, ticks + 1);
  shell->OnLButtonDown(300, 300);
  shell->OnKeyDown(65, 0);
  EXPECT_EQ(game->presses, 1);
  EXPECT_EQ(game->keys, 1);
  for (std::uint8_t state : {kShellCovering, kShellCovered, kShellStartPick, kShellGameOverLabel}) {
    shell->shellState = state;
    shell->Tick(30);
    shell->OnLButtonDown(300, 300);
    shell->OnKeyDown(65, 0);
    shell->OnChildClosed(nullptr, 1);  // closed dialogs reach it in every state
  }
  EXPECT_EQ(game->ticks, ticks + 1);
  EXPECT_EQ(game->presses, 1);
  EXPECT_EQ(game->keys, 1);
  EXPECT_EQ(game->closedDialogs, 4);
}

TEST_F(GameFrameTest, PauseAndResumeRules) {
  MakeShell();
  StartRunningGame();
  TestGame* game = Game();
  shell->OnRButtonUp(100, 100);
  ASSERT_TRUE(game->paused);
  EXPECT_TRUE(shell->pauseLogo->visible);
  EXPECT_EQ(shell->pauseLogo->vx, -2);
  game->OnKeyDown(19, 0);  // Pause while paused: nothing
  EXPECT_TRUE(game->paused);
  game->OnKeyDown(112, 0);  // F1 while paused resumes instead of opening help
  EXPECT_FALSE(game->paused);
  EXPECT_EQ(pendingDialog, kDialogNone);
  game->OnKeyDown(19, 0);
  EXPECT_TRUE(game->paused);
  shell->OnLButtonDown(650, 300);  // the side panel does not resume
  EXPECT_TRUE(game->paused);
  shell->OnLButtonDown(599, 300);
  EXPECT_FALSE(game->paused);

  // The pause picture bounces inside x 30..580 and y 30..570.
  game->Pause();
  for (int i = 0; i < 400; ++i) WindowTick();
  EXPECT_GE(shell->pauseLogo->x, 30);
  EXPECT_LE(shell->pauseLogo->x + shell->pauseLogo->width, 580);
  EXPECT_GE(shell->pauseLogo->y, 30);
  EXPECT_LE(shell->pauseLogo->y + shell->pauseLogo->height, 570);

  // Losing the foreground pauses a running game.
  game->Resume();
  host->SetForeground(false);
  WindowTick();
  EXPECT_TRUE(game->paused);
  host->SetForeground(true);

  // The rotating-rows family does not pause on the right button.
  game->Resume();
  shell->gameIndex = 2;
  shell->OnRButtonUp(100, 100);
  EXPECT_FALSE(game->paused);
}

TEST_F(GameFrameTest, PausingSilencesTheMusicUntilTheGameResumes) {
  MakeShell();
  StartRunningGame();
  TestGame* game = Game();
  musicOn = 1;
  WindowTick();
  ASSERT_TRUE(theMusic.playing);
  game->Pause();
  for (int i = 0; i < 5; ++i) WindowTick();
  EXPECT_FALSE(theMusic.playing) << "the window is in front, but the game is paused";
  host->SetForeground(false);  // away and back: still paused, still silent
  WindowTick();
  host->SetForeground(true);
  WindowTick();
  EXPECT_FALSE(theMusic.playing);
  shell->OnLButtonDown(300, 300);  // the click that resumes
  EXPECT_FALSE(game->paused);
  EXPECT_TRUE(theMusic.playing);
  shell->OnLButtonUp(300, 300);
  WindowTick();
  EXPECT_TRUE(theMusic.playing);
}

// The pause logo bounces while the game is paused; once the game plays on, or another game starts,
// the hidden logo stands still and the screen comes to rest again.
TEST_F(GameFrameTest, AfterAPauseTheScreenRestsAgain) {
  MakeShell();
  const std::pair<const char*, void (*)(AMainWnd*)> ends[] = {
      {"resumed", [](AMainWnd* s) { s->Game()->Resume(); }},
      {"another game started", [](AMainWnd* s) { ASSERT_TRUE(s->StartGame(0, 1)); }},
  };
  for (const auto& [name, end] : ends) {
    SCOPED_TRACE(name);
    StartRunningGame();
    ASSERT_GT(TicksUntil([&] { return shell->AtRest(); }), 0) << "at rest before the pause";
    Game()->Pause();
    ASSERT_NE(shell->pauseLogo, nullptr);
    for (int i = 0; i < 50; ++i) WindowTick();
    EXPECT_FALSE(shell->AtRest()) << "the logo bounces";
    end(shell);
    shell->shellState = kShellRunning;
    EXPECT_FALSE(shell->pauseLogo->visible);
    EXPECT_GT(TicksUntil([&] { return shell->AtRest(); }), 0);
  }
}

TEST_F(GameFrameTest, MenuLabelPausesAtOnceAndOpensTheMenuAfterItsExplosion) {
  MakeShell();
  StartRunningGame();
  const AClipString* menu = shell->menuLabel;
  shell->OnLButtonUp(menu->boxX + 5, menu->boxY + 5);
  EXPECT_TRUE(Game()->paused);
  EXPECT_EQ(pendingDialog, kDialogNone);
  ASSERT_GT(TicksUntil([&] { return pendingDialog == kDialogMenu; }), 1);
  ASSERT_GT(TicksUntil([&] { return currentScreen == menuDialog; }), 0);
  menuDialog->OnOk();
  ASSERT_GT(TicksUntil([&] { return currentScreen == shell; }), 0);
  EXPECT_TRUE(shell->menuLabel->shown);
}

// In the pack's own cell of the second font (24 x 23): a letter stands raised by up to a fifth of
// its height and trembles up by up to a third of it, yet no line of a demo's or a replay's side
// panel reaches into the kind's box or the line above it, or down into the score's caption, where
// the family's anchor stands as high as the window's default or higher.
TEST_F(GameFrameTest, TheSidePanelLinesOfADemoAndAReplayStandClearOfTheBoxAndOfEachOther) {
  ASSERT_TRUE(WriteLooks("clp/alph2.clp", 39, 1, 24, 23));
  MakeShell();
  StartRunningGame();
  TestGame* game = Game();
  const GamePoint anchors[] = {game->overlayAnchor, {540, 100}};
  for (const GamePoint anchor : anchors) {
    game->overlayAnchor = anchor;
    for (const bool replay : {false, true}) {
      SCOPED_TRACE(std::string(replay ? "replay" : "demo") + " at " + std::to_string(anchor.y));
      if (replay) {
        game->StartReplay(false);
      } else {
        game->StartDemo(true);
      }
      ExpectPlaybackLinesClear(*game, replay ? game->replayLabel : game->demoLabel,
                               SpanOf(game->scoreLabel, false).top);
      if (replay) {
        game->StopReplay(false);
      } else {
        game->StopDemo(false);
      }
    }
  }
}

TEST_F(GameFrameTest, DemoEndsOnInputAndRequestsAGameWhenNoneWasPlayed) {
  MakeShell();
  StartRunningGame();
  TestGame* game = Game();
  game->playing = false;
  game->StartDemo(true);
  EXPECT_TRUE(game->demoMode);
  EXPECT_TRUE(game->snapshotTaken);
  EXPECT_FALSE(shell->panelPicture->visible);
  newGameRequested = false;
  shell->OnKeyDown(65, 0);
  EXPECT_FALSE(game->demoMode);
  EXPECT_TRUE(newGameRequested);
  EXPECT_TRUE(shell->panelPicture->visible);
  WindowTick();  // the new game starts on the next tick and nothing else happens
  EXPECT_GE(game->newGames, 1);
  EXPECT_TRUE(game->playing);
}

TEST_F(GameFrameTest, TheClickThatEndsADemoAReplayOrThePauseOnlyEndsIt) {
  MakeShell();
  StartRunningGame();
  TestGame* game = Game();
  const int hx = shell->buttonHome[3].x + 12, hy = shell->buttonHome[3].y + 12;  // the help button
  const struct {
    const char* name;
    void (*begin)(TestGame&);
    int x, y;
  } cases[] = {
      {"demo, on the board", [](TestGame& g) { g.StartDemo(true); }, 300, 300},
      {"demo, on a title-bar button", [](TestGame& g) { g.StartDemo(true); }, hx, hy},
      {"replay", [](TestGame& g) { g.StartReplay(true); }, 300, 300},
      {"pause", [](TestGame& g) { g.Pause(); }, 300, 300},
  };
  for (const auto& c : cases) {
    c.begin(*game);
    const int releases = game->releases;
    shell->OnLButtonDown(c.x, c.y);
    EXPECT_FALSE(game->demoMode || game->replaying || game->paused) << c.name;
    shell->OnLButtonUp(c.x, c.y);
    EXPECT_EQ(game->releases, releases) << c.name << ": the release reached the game";
    EXPECT_EQ(pendingDialog, kDialogNone) << c.name << ": the release clicked a button";
    // The next click is the game's again.
    shell->OnLButtonDown(c.x, c.y);
    shell->OnLButtonUp(c.x, c.y);
    EXPECT_EQ(game->releases, releases + 1) << c.name;
    pendingDialog = kDialogNone;
    shell->shellState = kShellRunning;
  }
}

TEST_F(GameFrameTest, SaveFileKeysAndTheContinueRule) {
  const struct {
    bool autosaveAtSave;
    bool autosaveAtLoad;
    bool damage;
    bool continues;
  } cases[] = {
      {true, true, false, true},
      {false, true, false, false},
      {true, false, false, false},
      {true, true, true, false},
  };
  for (const auto& c : cases) {
    MakeShell();
    StartRunningGame();
    TestGame* game = Game();
    game->level = 2;
    game->scoreInProgress = 777;
    game->speed = 4;
    game->skinSlots = {1, 5};
    game->scoresTable.AddText("1-2-120\tAnn\t102\t900");
    newGameRequested = false;
    shell->globalAutosave = c.autosaveAtSave;
    game->SaveState();

    OConfig state;
    ASSERT_TRUE(LoadSaveFile("save/testgame_1.sav", state));
    EXPECT_EQ(state.GetInt("Game.Options.Level", -1), 2);
    EXPECT_EQ(state.GetInt("Game.Options.Score", -1), 777);
    EXPECT_EQ(state.GetInt("Game.Options.Autosave", -1), c.autosaveAtSave ? 1 : 0);
    EXPECT_EQ(state.GetInt("Game.Options.NewGameNeeded", -1), 0);
    EXPECT_NE(state.GetString("Game.Scores.Table", "").find("Ann"), std::string::npos);
    OConfig options;
    ASSERT_TRUE(LoadSaveFile("save/testgame.sav", options));
    EXPECT_EQ(options.GetInt("Game.Options.SkinsQuantity", -1), 2);
    EXPECT_EQ(options.GetInt("Game.Options.Skin_1", -1), 5);
    EXPECT_EQ(options.GetInt("Game.Options.Speed", -1), 4);

    if (c.damage) ScratchFolder::Write("save/testgame_1.sav", "damaged");
    shell->RemoveGameObjects();
    shell->game.reset();  // dropped without a save
    shell->globalAutosave = c.autosaveAtLoad;
    shell->StartGame(0, 1);
    game = Game();
    EXPECT_EQ(!newGameRequested, c.continues);
    EXPECT_EQ(game->playing, c.continues) << "a continued game is the player's";
    EXPECT_EQ(game->speed, 4);
    EXPECT_EQ(game->skinSlots, (std::vector<int>{1, 5}));
    if (!c.damage) {
      EXPECT_EQ(game->level, 2);
      EXPECT_EQ(game->scoresTable.records.size(), 1u);
    }
    DeleteShell();
    std::filesystem::remove_all("save");
  }
}

TEST_F(GameFrameTest, AContinuedGameIsKeptAfterThePickersDemoAndAClick) {
  MakeShell();
  StartRunningGame();
  Game()->scoreInProgress = 300;
  newGameRequested = false;
  Game()->SaveState();
  shell->RemoveGameObjects();
  shell->game.reset();
  ASSERT_TRUE(shell->StartGame(0, 1));
  ASSERT_FALSE(newGameRequested) << "the game continues";
  TestGame* game = Game();
  shell->demoRequested = true;  // the picker's "Demo!" on the running kind
  shell->OnChildClosed(pickGameDialog, 0);
  ASSERT_TRUE(game->demoMode);
  TicksUntil([&] { return shell->shellState == kShellRunning; });
  shell->OnLButtonDown(300, 300);
  shell->OnLButtonUp(300, 300);
  EXPECT_FALSE(game->demoMode);
  EXPECT_FALSE(newGameRequested) << "the player's game was thrown away";
  WindowTick();
  EXPECT_EQ(game->newGames, 0);
  EXPECT_EQ(game->scoreInProgress, 300);
}

TEST_F(GameFrameTest, AFailedSaveIsReportedOncePerFileAndKeepsTheOldFile) {
  MakeShell();
  StartRunningGame();
  TestGame* game = Game();
  game->scoreInProgress = 500;
  game->SaveState();
  DeleteShell();  // writes tilebox.cfg
  const std::string files[] = {"save/testgame_1.sav", "save/testgame.sav", "tilebox.cfg"};
  std::vector<std::string> before;
  for (const std::string& f : files) before.push_back(ScratchFolder::Read(f));
  ASSERT_TRUE(host->MessageBoxes().empty());

  MakeShell();
  StartRunningGame();
  game = Game();
  game->scoreInProgress = 900;
  {
    FileSizeLimit full(16);
    game->SaveState();
    game->SaveState();  // the same files fail again: no second notice
    EXPECT_EQ(game->scoreInProgress, 900) << "the game in memory is kept";
    EXPECT_EQ(shell->Game(), game);
    DeleteShell();  // the settings file fails at the end, as the program closes
  }
  // During play the game goes on; at exit this session's settings are lost.
  const std::string shown[] = {FailedSaveText(files[0]), FailedSaveText(files[1]), FailedSaveText(files[2], true)};
  ASSERT_EQ(host->MessageBoxes().size(), std::size(shown));
  for (std::size_t i = 0; i < std::size(shown); ++i) EXPECT_EQ(host->MessageBoxes()[i].text, shown[i]) << i;
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(ScratchFolder::Read(files[i]), before[i]) << files[i] << " was not kept";
  EXPECT_NE(FailedSaveText("x.sav").find("\"x.sav\""), std::string::npos) << "the notice names the file";
  EXPECT_NE(FailedSaveText("save/x_0.sav").find("the game goes on"), std::string::npos);
  const std::string atExit = FailedSaveText("save/x_0.sav", true);
  EXPECT_EQ(atExit.find("goes on"), std::string::npos) << atExit;
  EXPECT_NE(atExit.find("This session's game was not saved; the copy saved before was kept."), std::string::npos);
  EXPECT_NE(FailedSaveText("tilebox.cfg", true).find("This session's settings were not saved"), std::string::npos);
  // A family's options file holds no game: the skins, speed and explosion effect were lost.
  EXPECT_NE(FailedSaveText(files[1], true).find("This session's choices of skins, speed and explosion effect were not "
                                                "saved; the copy saved before was kept."),
            std::string::npos);
}

TEST_F(GameFrameTest, AFailedSaveSaysWhetherACopyWasSavedBefore) {
  // The game's file is gone (as for a first game of the kind); the others were saved before.
  const std::string files[] = {"save/testgame_1.sav", "save/testgame.sav", "tilebox.cfg"};
  const bool before[] = {false, true, true};
  MakeShell();
  StartRunningGame();
  DeleteShell();
  ASSERT_EQ(std::remove(files[0].c_str()), 0);
  MakeShell();
  StartRunningGame();
  Game()->scoreInProgress = 900;
  {
    FileSizeLimit full(16);
    DeleteShell();  // every file fails as the program closes
  }
  for (std::size_t i = 0; i < std::size(files); ++i) ASSERT_EQ(platform::FileExists(files[i]), before[i]) << files[i];
  ForgetFileNotices();  // a new run
  MakeShell();
  StartRunningGame();
  {
    FileSizeLimit full(16);
    Game()->SaveState();  // the game's two files fail during play
  }
  DeleteShell();
  const std::string kept = "the copy saved before was kept";
  const std::string none = "there was no copy saved before";
  ASSERT_EQ(host->MessageBoxes().size(), std::size(files) + 2);
  for (std::size_t i = 0; i < host->MessageBoxes().size(); ++i) {
    const std::string& file = files[i % 3];
    const bool copy = before[i % 3];
    std::string shown = host->MessageBoxes()[i].text;
    for (char& c : shown) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(shown.find("\"" + file + (i < 3 ? "\" as it closed" : "\".")), std::string::npos) << shown;
    EXPECT_NE(shown.find(copy ? kept : none), std::string::npos) << shown;
    EXPECT_EQ(shown.find(copy ? none : kept), std::string::npos) << shown;
  }
  EXPECT_NE(host->MessageBoxes()[0].text.find("This session's game was not saved; there was no copy saved before."),
            std::string::npos);
  EXPECT_NE(host->MessageBoxes()[3].text.find("\nThere was no copy saved before; the game goes on."),
            std::string::npos);
}

// At exit the notice tells what the file would have kept (the game, or the family's skins, speed
// and explosion effect) and whether a copy stands: a folder or a named pipe where a file goes is none.
TEST_F(GameFrameTest, AFailedSaveAtExitSaysWhatWasLostAndThatNoCopyStood) {
  const std::string stateFile = "save/testgame_1.sav", optionsFile = "save/testgame.sav";
  const std::string expected[] = {
      "The game could not save the file \"" + stateFile + "\" as it closed.\nThis session's game was not saved; "
      "there was no copy saved before.",
      "The game could not save the file \"" + optionsFile + "\" as it closed.\nThis session's choices of skins, "
      "speed and explosion effect were not saved; there was no copy saved before."};
  for (const bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "named pipes" : "folders");
    std::filesystem::remove_all("save");
    std::filesystem::create_directory("save");
    for (const std::string& path : {stateFile, optionsFile}) {
      ASSERT_TRUE(pipe ? ::mkfifo(path.c_str(), 0644) == 0 : std::filesystem::create_directory(path));
    }
    ForgetFileNotices();
    const std::size_t before = host->MessageBoxes().size();
    {
      HangGuard guard;
      MakeShell();
      StartRunningGame();
      DeleteShell();  // both files fail as the program closes; the settings are saved
    }
    ASSERT_EQ(host->MessageBoxes().size(), before + std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(host->MessageBoxes()[before + i].text, expected[i]);
    EXPECT_EQ(std::filesystem::is_fifo(stateFile), pipe);
    EXPECT_EQ(std::filesystem::is_directory(optionsFile), !pipe);
  }
}

TEST_F(GameFrameTest, GameOverQualification) {
  TScoresTable table;
  EXPECT_TRUE(AGameOverWnd::Qualifies(1, table, "0"));
  EXPECT_FALSE(AGameOverWnd::Qualifies(0, table, "0"));
  for (int i = 1; i <= 10; ++i) table.AddText("d\tBob\t1\t" + std::to_string(i * 100 + 400));
  table.AddText("d\tZed\t2\t5");  // another difficulty
  EXPECT_TRUE(AGameOverWnd::Qualifies(500, table, "1"));
  EXPECT_FALSE(AGameOverWnd::Qualifies(499, table, "1"));
  EXPECT_TRUE(AGameOverWnd::Qualifies(1, table, "2"));
}

TEST_F(GameFrameTest, GameOverFlowAddsTheRecordSavesAndOpensTheTop10) {
  MakeShell();
  StartRunningGame();
  TestGame* game = Game();
  game->kind = 1;
  game->level = 2;
  game->scoreInProgress = 4200;
  shell->playerName = "   ";
  game->ShowGameOver();
  EXPECT_EQ(shell->shellState, kShellGameOverLabel);
  shell->OnLButtonUp(700, 20);  // anywhere, even over a title-bar button
  EXPECT_EQ(pendingDialog, kDialogGameOver);
  ASSERT_GT(TicksUntil([&] { return currentScreen == gameOverDialog; }), 0);
  EXPECT_TRUE(newGameRequested);
  auto* over = static_cast<AGameOverWnd*>(gameOverDialog);
  ASSERT_NE(over->nameEdit, nullptr);
  EXPECT_EQ(over->nameEdit->text, "Anonymous");
  for (int i = 0; i < 40; ++i) {  // typed over the proposed name, as the window delivers it
    over->OnKeyDown('N', 0);
    over->OnChar('n', 0);
  }
  EXPECT_EQ(over->nameEdit->text, std::string(40, 'n'));
  over->OnOk();
  ASSERT_EQ(game->scoresTable.records.size(), 1u);
  const TScoresTableRec& rec = game->scoresTable.records.begin()->second;
  EXPECT_EQ(game->scoresTable.records.begin()->first, 4200);
  EXPECT_EQ(rec.kind, "102");
  EXPECT_EQ(rec.name, std::string(25, 'n'));
  EXPECT_EQ(shell->playerName, std::string(25, 'n'));
  EXPECT_EQ(std::count(rec.date.begin(), rec.date.end(), '-'), 2);
  OConfig saved;
  ASSERT_TRUE(LoadSaveFile("save/testgame_1.sav", saved));
  EXPECT_NE(saved.GetString("Game.Scores.Table", "").find(std::string(25, 'n')), std::string::npos);
  ASSERT_GT(TicksUntil([&] { return currentScreen == top10Dialog; }), 0);
  EXPECT_EQ(top10Dialog->parent, gameOverDialog);
  top10Dialog->OnKeyDown(27, 0);  // Esc in the top-10 screen ends the game-over dialog with 1
  ASSERT_GT(TicksUntil([&] { return currentScreen == shell; }), 0);
  EXPECT_EQ(game->lastResult, 1);
  EXPECT_EQ(shell->shellState, kShellUncovering);
  TicksUntil([&] { return shell->shellState == kShellRunning; });
  EXPECT_FALSE(newGameRequested);  // the new game has started
  EXPECT_GE(game->newGames, 1);
}

// The middle of a label's letters as drawn once home (the fixture's glyphs are opaque boxes).
double DrawnMiddle(const AClipString& label) {
  int left = 1 << 20, right = -(1 << 20);
  for (const OClip* letter : label.letters) {
    int homeX = 0, homeY = 0;
    AClipString::GetLetterHome(letter, homeX, homeY);
    left = std::min(left, homeX);
    right = std::max(right, homeX + letter->width - 1);
  }
  return (left + right + 1) / 2.0;
}

// The last name, however long, shows from its first letter; the score, "Your score" and
// "Continue" stand in the middle of the dialog as drawn, with the name entry and without.
TEST_F(GameFrameTest, GameOverDialogShowsTheNameFromItsStartAndItsWordsInTheMiddle) {
  for (const int score : {4200, 0}) {
    SCOPED_TRACE(score);
    MakeShell();
    StartRunningGame();
    TestGame* game = Game();
    game->scoreInProgress = score;
    const std::string name(25, 'W');
    shell->playerName = name;
    game->ShowGameOver();
    shell->OnLButtonUp(300, 300);
    ASSERT_GT(TicksUntil([&] { return currentScreen == gameOverDialog; }), 0);
    auto* over = static_cast<AGameOverWnd*>(gameOverDialog);
    if (score > 0) {
      ASSERT_NE(over->nameEdit, nullptr);
      OClipEdit& field = *over->nameEdit;
      EXPECT_EQ(field.text, name);
      int w = 0, h = 0;
      ASSERT_TRUE(field.textLayer->GetTextExtent(name.c_str(), w, h));
      EXPECT_GT(w, field.boxWidth - field.textX) << "the name is wider than the field";
      EXPECT_EQ(field.firstVisible, 0) << "the name shows from its first letter";
      EXPECT_EQ(field.cursor, 0);
      EXPECT_EQ(field.caret->offsetX, field.textX);
    } else {
      EXPECT_EQ(over->nameEdit, nullptr);
    }
    for (const AClipString* label : {over->scoreLabel, over->yourScoreLabel, over->continueItem}) {
      ASSERT_NE(label, nullptr);
      EXPECT_NEAR(DrawnMiddle(*label), over->width / 2.0, 1.0) << label->text;
    }
    over->OnKeyDown(27, 0);
    DeleteShell();
  }
}

TEST_F(GameFrameTest, GameOverWithoutARecord) {
  MakeShell();
  StartRunningGame();
  TestGame* game = Game();
  game->scoreInProgress = 0;
  game->ShowGameOver();
  shell->OnLButtonUp(10, 10);
  ASSERT_GT(TicksUntil([&] { return currentScreen == gameOverDialog; }), 0);
  auto* over = static_cast<AGameOverWnd*>(gameOverDialog);
  EXPECT_EQ(over->nameEdit, nullptr);
  over->OnKeyDown(27, 0);  // Esc: no record, a new game all the same
  EXPECT_TRUE(newGameRequested);
  EXPECT_TRUE(game->scoresTable.records.empty());
}

TEST_F(GameFrameTest, OptionsOkAndCancel) {
  MakeShell();
  StartRunningGame();
  TestGame* game = Game();
  auto* options = game->options;
  theSound.SetVolume(65535);
  musicOn = 1;
  shell->globalAutosave = true;
  ShowOptionsDialog();
  ASSERT_GT(TicksUntil([&] { return currentScreen == options; }), 0);
  EXPECT_EQ(options->soundVolumeBar->value, 9);
  EXPECT_TRUE(options->autosaveBox->checked);
  // Cancel puts back what acted at once and applies nothing else.
  options->musicBox->Uncheck();
  musicOn = 0;
  theSound.SetVolume(0);
  options->autosaveBox->Uncheck();
  options->OnKeyDown(27, 0);
  EXPECT_EQ(musicOn, 1);
  EXPECT_EQ(theSound.GetVolume(), 65535);
  ASSERT_GT(TicksUntil([&] { return currentScreen == shell; }), 0);
  EXPECT_TRUE(shell->globalAutosave);
  EXPECT_EQ(game->applied, 0);

  TicksUntil([&] { return shell->shellState == kShellRunning; });
  ShowOptionsDialog();
  ASSERT_GT(TicksUntil([&] { return currentScreen == options; }), 0);
  options->autosaveBox->Uncheck();
  options->explosionBox->Uncheck();
  options->animationBox->Uncheck();
  options->OnKeyDown(13, 0);  // Enter: OK
  ASSERT_GT(TicksUntil([&] { return currentScreen == shell; }), 0);
  EXPECT_FALSE(shell->globalAutosave);
  EXPECT_FALSE(animationOn);
  EXPECT_FALSE(game->explodeEffect);
  EXPECT_EQ(game->applied, 1);
}

TEST_F(GameFrameTest, ReleaseOverOkDuringAnotherExplosionLeavesAnimation) {
  MakeShell();
  StartRunningGame();
  auto* options = Game()->options;
  ShowOptionsDialog();
  ASSERT_GT(TicksUntil([&] { return currentScreen == options; }), 0);
  TicksUntil([&] { return !options->cancelItem->flyingIn && !options->okItem->flyingIn; });
  options->animationBox->Uncheck();
  const int ox = options->originX, oy = options->originY;
  const AClipString* cancel = options->cancelItem;
  options->OnLButtonUp(cancel->boxX + ox + 2, cancel->boxY + oy + 2);
  ASSERT_EQ(options->pendingItem, cancel);
  const AClipString* ok = options->okItem;
  options->OnLButtonUp(ok->boxX + ox + 2, ok->boxY + oy + 2);
  EXPECT_TRUE(animationOn);
}

TEST_F(GameFrameTest, VolumeLevels) {
  EXPECT_EQ(AOptionsWnd::VolumeOfLevel(9), 65535);
  EXPECT_EQ(AOptionsWnd::VolumeOfLevel(0), 0);
  for (int level = 0; level <= 9; ++level) {
    EXPECT_EQ(AOptionsWnd::LevelOfVolume(AOptionsWnd::VolumeOfLevel(level)), level);
  }
}

}  // namespace
}  // namespace tilebox::test
