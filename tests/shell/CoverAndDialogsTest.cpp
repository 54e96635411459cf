// The tile cover and uncover, the pending-dialog mechanism, dialog stacking and the small dialogs.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "shell/ExitWnd.h"
#include "shell/PickerStandIn.h"
#include "shell/RestartWnd.h"

namespace tilebox::test {
namespace {

// Drives the shell tick by tick through its cycle: a request sets pendingDialog, tiles cover the
// board, the dialog opens, and after it closes the shell uncovers and the game runs on. A dialog
// requested over another one skips the cover, because the tiles are still in place. The tests
// share the globals currentScreen, pendingDialog and the request flags, and TicksUntil tells how
// many ticks a change took. Most tests need MakeShell and then StartRunningGame before a request,
// since a new shell starts covered and without a game.
class CoverTest : public ShellTest {};

TEST_F(CoverTest, StartsFullyCoveredAndThePickerOpensWithoutANewCover) {
  MakeShell();
  // 60 x 60 tiles on 800 x 600: 13 columns, 9 rows.
  EXPECT_EQ(shell->cellCount, 117);
  EXPECT_EQ(shell->placedTiles.size(), 117u);
  EXPECT_EQ(shell->placedTiles.front()->x, 10);
  EXPECT_EQ(shell->placedTiles.front()->y, 11);
  EXPECT_EQ(shell->placedTiles[1]->y, 71);  // column by column
  // The tiles already lie over the board, so the picker is requested at once and opens on the
  // first tick, with the same 117 tiles.
  shell->Show(&currentScreen);
  EXPECT_EQ(shell->shellState, kShellStartPick);
  EXPECT_EQ(pendingDialog, kDialogPickGame);
  EXPECT_TRUE(host->FullScreen());  // "WindowMode" defaults to full screen
  WindowTick();
  EXPECT_EQ(currentScreen, pickGameDialog);
  EXPECT_EQ(pendingDialog, kDialogNone);
  EXPECT_EQ(shell->placedTiles.size(), 117u);
}

TEST_F(CoverTest, CoverTicksAndTheTickTheDialogOpensOn) {
  const struct {
    bool animation;
    int openTick;
    int uncoverTicks;
  } cases[] = {{true, 12, 12}, {false, 2, 1}};
  // Ten tiles are laid per tick: 110 after the eleventh, and the twelfth lays the last 7 and opens
  // the dialog. Lifting them takes 12 ticks as well. Without animation all 117 come on the first
  // tick, the dialog opens on the second, and one tick uncovers.
  for (const auto& c : cases) {
    MakeShell();
    StartRunningGame();
    animationOn = c.animation;
    ShowRestartDialog();
    EXPECT_EQ(shell->shellState, kShellCovering);
    EXPECT_TRUE(shell->placedTiles.empty());
    std::vector<std::size_t> counts;
    const int opened = TicksUntil([&] {
      // Recorded each time the condition is checked, so counts[0] is the state after the first
      // tick.
      counts.push_back(shell->placedTiles.size());
      return currentScreen == restartDialog;
    });
    EXPECT_EQ(opened, c.openTick) << c.animation;
    if (c.animation) {
      EXPECT_EQ(counts[0], 10u);
      EXPECT_EQ(counts[10], 110u);
    } else {
      EXPECT_EQ(counts[0], 117u);
    }
    EXPECT_EQ(counts.back(), 117u);
    const int ticksBefore = Game()->ticks;
    restartDialog->OnCancel();
    ASSERT_GT(TicksUntil([&] { return currentScreen == shell; }), 0);
    EXPECT_EQ(shell->shellState, kShellUncovering);
    EXPECT_EQ(Game()->ticks, ticksBefore);  // no game ticks while covered
    EXPECT_EQ(TicksUntil([&] { return shell->shellState == kShellRunning; }), c.uncoverTicks);
    EXPECT_TRUE(shell->placedTiles.empty());
    DeleteShell();
  }
}

TEST_F(CoverTest, ARequestWhileUncoveringStartsAFreshCover) {
  MakeShell();
  StartRunningGame();
  ShowMenuDialog();
  TicksUntil([&] { return currentScreen == menuDialog; });
  menuDialog->OnCancel();
  TicksUntil([&] { return currentScreen == shell; });
  WindowTick();
  ASSERT_EQ(shell->shellState, kShellUncovering);
  // Some tiles must still lie there, or the check that the new request removes them would prove
  // nothing.
  ASSERT_FALSE(shell->placedTiles.empty());
  const std::size_t clipsBefore = shell->clips.size();
  ShowHelpDialog();
  EXPECT_EQ(shell->shellState, kShellCovering);
  EXPECT_TRUE(shell->placedTiles.empty());
  // The tiles are clips of the shell as well, so they must leave that list along with placedTiles.
  EXPECT_LT(shell->clips.size(), clipsBefore);
  // Every cell is free again, so the new cover can fill the whole board and not only the cells
  // already lifted.
  EXPECT_EQ(shell->freeCells.size(), 117u);
}

TEST_F(CoverTest, DialogsStackAndTheLowerOneRebuilds) {
  MakeShell();
  StartRunningGame();
  ShowMenuDialog();
  TicksUntil([&] { return currentScreen == menuDialog; });
  ShowRestartDialog();  // over the menu: it fades out first
  EXPECT_EQ(menuDialog->state, kFramedDismissing);
  ASSERT_GT(TicksUntil([&] { return currentScreen == restartDialog; }), 0);
  EXPECT_EQ(restartDialog->parent, menuDialog);
  // The menu's items are gone while the other dialog is on top; it builds new ones when it becomes
  // current again.
  for (const AClipString* item : menuDialog->items) EXPECT_TRUE(item->IsGone());
  newGameRequested = false;
  restartDialog->OnOk();  // Yes
  EXPECT_TRUE(newGameRequested);
  ASSERT_GT(TicksUntil([&] { return currentScreen == menuDialog; }), 0);
  EXPECT_EQ(menuDialog->state, kFramedActive);
  EXPECT_FALSE(menuDialog->items.empty());
  // The board stays covered all the while, as the menu is still open over it.
  EXPECT_EQ(shell->shellState, kShellCovered);

  // A second request before the first opened replaces it.
  ShowExitDialog();
  ShowRestartDialog();
  // Waits for any change of screen, so the exit dialog opening first would be caught by the next
  // check.
  ASSERT_GT(TicksUntil([&] { return currentScreen != menuDialog; }), 0);
  EXPECT_EQ(currentScreen, restartDialog);
  restartDialog->OnCancel();  // No clears the request even when it was set
  EXPECT_FALSE(newGameRequested);
}

TEST_F(CoverTest, FramedDialogTicksAndIgnoredInput) {
  MakeShell();
  StartRunningGame();
  ShowExitDialog();
  TicksUntil([&] { return currentScreen == exitDialog; });
  auto* exitWnd = static_cast<AExitWnd*>(exitDialog);
  // The item moves while it flies in, so its box is read only once it has arrived.
  TicksUntil([&] { return !exitWnd->yesItem->flyingIn; });
  // A click on Yes explodes it; it acts only after the explosion.
  const int cx = exitWnd->yesItem->boxX + 3 + exitWnd->originX;
  const int cy = exitWnd->yesItem->boxY + 3 + exitWnd->originY;
  exitWnd->OnLButtonDown(cx, cy);
  exitWnd->OnLButtonUp(cx, cy);
  ASSERT_EQ(exitWnd->pendingItem, exitWnd->yesItem);
  exitWnd->OnKeyDown(27, 0);  // ignored during the explosion
  EXPECT_EQ(exitWnd->state, kFramedActive);
  WindowTick();
  EXPECT_FALSE(exitRequested);
  // More than one further tick has to pass, so the request cannot come straight from the click.
  ASSERT_GT(TicksUntil([&] { return exitRequested; }), 1);
  EXPECT_EQ(exitWnd->state, kFramedClosing);
  exitWnd->Close(1);  // a second Close only replaces the result
  EXPECT_EQ(exitWnd->closeResult, 1);
  TicksUntil([&] { return currentScreen == shell; });
  EXPECT_EQ(Game()->lastResult, 1);

  // Close without items: Closed on the next tick and finished on the one after.
  ShowHelpDialog();
  TicksUntil([&] { return currentScreen == helpDialog; });
  // With no items left to fade out, closing goes through its states in single ticks that can be
  // checked one by one.
  helpDialog->DeleteItems();
  helpDialog->Close(0);
  WindowTick();
  EXPECT_EQ(helpDialog->state, kFramedClosed);
  EXPECT_EQ(currentScreen, helpDialog);
  WindowTick();
  EXPECT_EQ(currentScreen, shell);
}

TEST_F(CoverTest, ExitButtonAsksOnlyWithAGameAndAutosaveOff) {
  MakeShell();
  shell->OnClick(shell->exitButton);
  EXPECT_TRUE(exitRequested);  // no game
  exitRequested = false;
  // With a game running the autosave setting decides: on, the button exits at once; off, it
  // requests the exit dialog instead.
  StartRunningGame();
  shell->globalAutosave = true;
  shell->OnClick(shell->exitButton);
  EXPECT_TRUE(exitRequested);
  exitRequested = false;
  shell->globalAutosave = false;
  shell->OnClick(shell->exitButton);
  EXPECT_FALSE(exitRequested);
  EXPECT_EQ(pendingDialog, kDialogExit);
}

TEST_F(CoverTest, NewGameButton) {
  MakeShell();
  StartRunningGame();
  shell->OnClick(shell->newGameButton);
  EXPECT_TRUE(newGameRequested);  // score 0: at once
  // One tick uses up the request, so it cannot start a second game.
  WindowTick();
  EXPECT_FALSE(newGameRequested);
  // With points at stake the button asks through the restart dialog and leaves the request flag
  // alone.
  Game()->scoreInProgress = 40;
  shell->OnClick(shell->newGameButton);
  EXPECT_FALSE(newGameRequested);
  EXPECT_EQ(pendingDialog, kDialogRestart);
}

TEST_F(CoverTest, AClickedTitleButtonIsNotClickedAgainByAPressThatStartedElsewhere) {
  MakeShell();
  // The base class version is called on purpose: the shell's own Show would request the picker and
  // spoil the checks on pendingDialog.
  shell->OEngine::Show(&currentScreen);
  // Twelve pixels in is the middle of a 24 pixel button.
  const int hx = shell->buttonHome[3].x + 12, hy = shell->buttonHome[3].y + 12;  // the help button
  shell->OnLButtonDown(hx, hy);
  shell->OnLButtonUp(hx, hy);
  EXPECT_EQ(pendingDialog, kDialogHelp);
  pendingDialog = kDialogNone;
  // The release is over the button but the press was not, so it must not count as a click.
  shell->OnLButtonDown(300, 300);  // a drag from the board that ends on the button
  shell->OnLButtonUp(hx, hy);
  EXPECT_EQ(pendingDialog, kDialogNone);
}

TEST_F(CoverTest, PickerChoiceStartsTheKindThroughTheRegistry) {
  MakeShell();
  shell->Show(&currentScreen);
  WindowTick();
  ASSERT_EQ(currentScreen, pickGameDialog);
  const struct {
    int entry;
    int family;
    int kind;  // the window's kind; -1 no game
  } cases[] = {{1, 0, 1}, {4, 1, 2}, {6, 1, 4}, {7, 1, 1}, {8, 1, 3}, {10, -1, -1}};
  // Entries run through the families in order, four for family 0 and then five for family 1. Entry
  // 8 is therefore picker kind 4 of family 1, which its kind function turns into 3. Entry 10 falls
  // in family 2, which gives no game here, and gameIndex is then 255.
  for (const auto& c : cases) {
    shell->pickerChoice = c.entry;
    newGameRequested = true;
    pickGameDialog->Close(0);
    ASSERT_GT(TicksUntil([&] { return currentScreen == shell; }), 0);
    if (c.kind < 0) {
      EXPECT_EQ(shell->Game(), nullptr) << c.entry;
      EXPECT_EQ(shell->gameIndex, 255);
    } else {
      ASSERT_NE(shell->Game(), nullptr) << c.entry;
      EXPECT_EQ(shell->gameIndex, c.family);
      EXPECT_EQ(shell->Game()->kind, c.kind);
    }
    // Opens the picker again, so that the next case starts from the same screen.
    ShowPickGameDialog();
    ASSERT_GT(TicksUntil([&] { return currentScreen == pickGameDialog; }), 0);
  }
  // Without a game the new-game button opens the picker again.
  pickGameDialog->Close(1);
  TicksUntil([&] { return shell->shellState == kShellRunning; });
  shell->OnClick(shell->newGameButton);
  EXPECT_EQ(pendingDialog, kDialogPickGame);
}

TEST_F(CoverTest, StartingAnotherKindRemovesWhatTheGameAdded) {
  MakeShell();
  StartRunningGame();
  auto* own = new OClip();
  own->AddFrame(new OBitmap(4, 4));
  // What is added while a game runs is also listed as the game's own, which is how StartGame knows
  // what to take away.
  shell->AddClip(own);
  auto* control = new OClipButton();
  control->CopyFrom(buttonSkins[2]);
  shell->AddControl(control);
  const std::size_t before = shell->clips.size();
  EXPECT_EQ(shell->gameClips.size(), 1u);
  EXPECT_EQ(shell->gameControls.size(), 1u);
  shell->StartGame(0, 2);
  EXPECT_TRUE(shell->gameClips.empty());
  EXPECT_TRUE(shell->gameControls.empty());
  EXPECT_FALSE(shell->ContainsClip(own));
  // Not an exact count, because the new game may add clips of its own.
  EXPECT_LE(shell->clips.size(), before);
  EXPECT_TRUE(std::filesystem::exists("save/testgame_1.sav"));  // the old game saved first
  EXPECT_TRUE(std::filesystem::exists("save/testgame.sav"));
}

TEST_F(CoverTest, StartLevelCarriesOverWithinTheFamilyOnly) {
  GameFamily family;
  family.make = [](AMainWnd* s) { return std::make_unique<TestGame>(s); };
  family.kindOf = CollapseModeOfPickerKind;
  // Adding 100 marks a level that went through this function: 4 becomes 104 when carried over,
  // while a level from the options file stays below 100.
  family.startLevel = [](AGameWnd* g) { return g->speed + 100; };  // the test keeps it in speed
  family.setStartLevel = [](AGameWnd* g, int level) { g->speed = level; };
  gameRegistry().Register(1, family);
  MakeShell();
  StartRunningGame();  // family 0
  shell->StartGame(1, 2);
  EXPECT_EQ(Game()->speed, 3);  // from its own (empty) options file
  Game()->speed = 4;
  shell->StartGame(1, 0);
  EXPECT_EQ(Game()->speed, 104);  // carried over to the next kind of the family
  // Family 0 in between breaks the chain. Had the level been carried over all the same, it would
  // read 104 + 100 = 204.
  shell->StartGame(0, 0);
  shell->StartGame(1, 2);
  EXPECT_NE(Game()->speed, 104 + 100);
  EXPECT_LT(Game()->speed, 100);  // another family in between: the saved value
}

TEST_F(CoverTest, DismissingChecksTheCurrentScreenIsADialog) {
  MakeShell();
  OEngine other(&window, 0, 0, 100, 100);
  other.Show(&currentScreen);
  ShowRestartDialog();  // neither the shell nor a framed dialog: nothing is dismissed
  // The current screen is of neither kind that can give way, so the request stays pending and the
  // screen does not change.
  tilebox::RunPendingDialog();
  EXPECT_EQ(currentScreen, &other);
  EXPECT_EQ(pendingDialog, kDialogRestart);
  // The other screen is a local that ends with this test, so the global pointer must not be left
  // on it.
  currentScreen = shell;
}

TEST_F(CoverTest, HoveredTitleButtonTremblesWithABoundedPath) {
  MakeShell();
  shell->Show(&currentScreen);
  OClipButton* exitButton = shell->exitButton;
  ASSERT_NE(exitButton, nullptr);
  // From the right edge: 800 - 24 - 10 = 766 for the exit button, then 766 - 24 - 5 = 737 for the
  // one beside it.
  EXPECT_EQ(exitButton->x, 800 - 24 - 10);
  EXPECT_EQ(shell->windowModeButton->x, 800 - 24 - 10 - 24 - 5);
  host->SetCursorPos(static_cast<int>(exitButton->x) + 12, 20);
  std::size_t longest = 0;
  // Trembling adds points to the button's path. Over 200 ticks the path must not grow past 4, or a
  // long hover would pile up moves.
  for (int i = 0; i < 200; ++i) {
    shell->Tick(30);
    longest = std::max(longest, exitButton->path.size());
  }
  EXPECT_GT(longest, 0u);
  EXPECT_LE(longest, 4u);
  host->SetCursorPos(300, 300);
  shell->Tick(30);
  // When the cursor leaves, the moves still waiting are dropped and the button is back at its home
  // position at once.
  EXPECT_TRUE(exitButton->path.empty());
  EXPECT_EQ(exitButton->x, shell->buttonHome[0].x);
  EXPECT_EQ(exitButton->z, -20);
}

TEST_F(CoverTest, PickerStandInPreselection) {
  EXPECT_EQ(PickerStandIn::PreselectedEntry(255, 0), -1);
  // An entry is the family's first entry plus the kind: 4 + 4 = 8 for family 1 and 9 + 2 = 11 for
  // family 2. Kind 3 of family 2 lies past its three entries and gives -1, as does 255, which
  // stands for no game.
  EXPECT_EQ(PickerStandIn::PreselectedEntry(0, 3), 3);
  EXPECT_EQ(PickerStandIn::PreselectedEntry(1, 4), 8);
  EXPECT_EQ(PickerStandIn::PreselectedEntry(2, 2), 11);
  EXPECT_EQ(PickerStandIn::PreselectedEntry(2, 3), -1);
}

}  // namespace
}  // namespace tilebox::test
