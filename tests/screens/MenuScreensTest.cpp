// The menu, picker, top-10, help, intro and more-games screens on the headless shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/RadioGroup.h"
#include "tests/engine/ClipFixtures.h"
#include "screens/ClearTop10Wnd.h"
#include "screens/FileView.h"
#include "screens/HelpPagesWnd.h"
#include "screens/IntroWnd.h"
#include "screens/MenuScreensFixture.h"
#include "screens/MenuWnd.h"
#include "screens/PickGameWnd.h"
#include "screens/ReklamaWnd.h"
#include "screens/ScrollText.h"
#include "screens/Top10Wnd.h"
#include "shell/GameRegistry.h"
#include "shell/MainWindow.h"
#include "tilebox/BuildConfig.h"

namespace tilebox::test {
namespace {

struct Placed {
  std::string text;
  int x;
  int y;
  bool operator==(const Placed&) const = default;
};

// The items keep the order of the dialog's own list, so a comparison with an expected vector pins
// the order of creation as well as the text and the corner of each item.
std::vector<Placed> Items(const AFramedWnd* dialog) {
  std::vector<Placed> out;
  for (const AClipString* item : dialog->items) out.push_back({item->text, item->boxX, item->boxY});
  return out;
}

// It stands in the same namespace as Placed so that the test library finds it by
// argument-dependent lookup; a failing comparison then prints Help@450,340 instead of the bytes of
// the struct.
std::ostream& operator<<(std::ostream& os, const Placed& p) { return os << p.text << "@" << p.x << "," << p.y; }

using MenuTest = MenuScreensTest;

TEST_F(MenuTest, ItemsAndPositionsWithAndWithoutReplay) {
  MakeShell();
  StartRunningGame();
  const std::vector<Placed> eight = {{"New Game", 90, 160}, {"Demo", 70, 240},    {"Help", 450, 340},
                                     {"Top 10", 450, 180},  {"Pick Game", 70, 80}, {"Options", 470, 260},
                                     {"Continue", 80, 500}, {"Exit", 610, 525}};
  Open(ShowMenuDialog, menuDialog);
  auto* menu = static_cast<AMenuWnd*>(menuDialog);
  EXPECT_EQ(Items(menu), eight);
  EXPECT_EQ(menu->replayItem, nullptr);
  EXPECT_EQ(menu->okItem, menu->continueItem);
  EXPECT_EQ(menu->continueItem->boxHeight, 50);

  // The menu was laid out while there was nothing to replay, so it has to be rebuilt with the flag
  // set. Replay is then expected in front of the eight others, which keep their places.
  Game()->canReplay = true;
  menu->Rebuild();
  std::vector<Placed> nine = {{"Replay", 90, 320}};
  nine.insert(nine.end(), eight.begin(), eight.end());
  EXPECT_EQ(Items(menu), nine);
}

TEST_F(MenuTest, KeysAndItemActions) {
  MakeShell();
  StartRunningGame();
  Open(ShowMenuDialog, menuDialog);
  auto* menu = static_cast<AMenuWnd*>(menuDialog);
  // Virtual key 27 is Esc and 13 is Enter: Esc closes the menu with result 1, Enter with 0. The
  // Rebuild between them stands in for opening the dialog afresh, as it does in the cases below.
  menu->OnKeyDown(27, 0);
  EXPECT_EQ(menu->state, kFramedClosing);
  EXPECT_EQ(menu->closeResult, 1);
  menu->Rebuild();
  menu->OnKeyDown(13, 0);
  EXPECT_EQ(menu->closeResult, 0);

  // New Game: at once while the score is 0 or autosave is on; otherwise the restart question.
  struct {
    int score;
    bool autosave;
    // True when the restart question is expected. It is also the exact opposite of a new game
    // being requested at once, so one flag serves both checks.
    bool asks;
  } cases[] = {{0, false, false}, {50, true, false}, {50, false, true}};
  for (const auto& c : cases) {
    menu->Rebuild();
    // The request flag and the pending dialog outlive a single click, so both are cleared for each
    // case; otherwise the first case's request would still be seen in the third, which expects
    // none.
    newGameRequested = false;
    pendingDialog = kDialogNone;
    Game()->scoreInProgress = c.score;
    shell->globalAutosave = c.autosave;
    menu->OnItem(menu->newGameItem);
    EXPECT_EQ(pendingDialog == kDialogRestart, c.asks) << c.score << c.autosave;
    EXPECT_EQ(newGameRequested, !c.asks);
    EXPECT_EQ(menu->state, c.asks ? kFramedDismissing : kFramedClosing);  // dismissed for the question
  }
  menu->Rebuild();
  // The last case above left autosave off with a score of 50. Exit is checked here only with
  // autosave on, and the request is taken back afterwards so that it does not outlast the check.
  shell->globalAutosave = true;
  menu->OnItem(menu->exitItem);
  EXPECT_TRUE(exitRequested);
  exitRequested = false;
}

TEST_F(MenuTest, ADialogsCloseIsPassedToTheShellOnce) {
  MakeShell();
  StartRunningGame();
  Open(ShowMenuDialog, menuDialog);
  auto* menu = static_cast<AMenuWnd*>(menuDialog);
  // The counter is compared with its value at this point, because closes counted earlier do not
  // matter. The options' close and the menu's own make 2, and the later plain Continue adds 1
  // more, which makes 3.
  const int before = Game()->closedDialogs;
  menu->OnChildClosed(optionsDialog, 0);
  EXPECT_EQ(menu->state, kFramedClosing);
  ASSERT_GT(TicksUntil([&] { return currentScreen == shell; }), 0);
  // The options' close, then the menu's own.
  EXPECT_EQ(Game()->closedDialogs, before + 2);
  // The forwarded child is a static member, shared by every opening of the menu. Left set, it
  // could be passed on again at the next close, and the count after Continue below would be 4
  // instead of 3.
  EXPECT_EQ(AMenuWnd::forwardedChild, nullptr);
  Open(ShowMenuDialog, menuDialog);
  menu->OnItem(menu->continueItem);
  ASSERT_GT(TicksUntil([&] { return currentScreen == shell; }), 0);
  EXPECT_EQ(Game()->closedDialogs, before + 3);
}

using PickerTest = MenuScreensTest;

TEST_F(PickerTest, FamiliesAndKindsMapBothWays) {
  // The picker numbers all kinds in one row: family 0 takes 0 to 3 in mode order, family 1 takes 4
  // to 8 in an order of its own, and family 2 takes 9 to 11.
  for (int mode = 0; mode < 4; ++mode) EXPECT_EQ(APickGameWnd::KindOf(0, mode), mode);
  // Indexed by mode, giving the picker's kind. Mode 2, for instance, is kind 4, the first of its
  // family; taking off the 4 gives 0, which CollapseModeOfPickerKind must turn back into 2.
  const int collapse[5] = {5, 7, 4, 8, 6};
  for (int mode = 0; mode < 5; ++mode) {
    const int kind = APickGameWnd::KindOf(1, mode);
    EXPECT_EQ(kind, collapse[mode]);
    EXPECT_EQ(CollapseModeOfPickerKind(kind - 4), mode);  // the shell's start mapping undoes it
  }
  // A mode outside the family's five falls back to the family's first kind, whereas an unknown
  // family, checked last, gives -1.
  EXPECT_EQ(APickGameWnd::KindOf(1, 9), 4);
  for (int mode = 0; mode < 3; ++mode) EXPECT_EQ(APickGameWnd::KindOf(2, mode), mode + 9);
  std::set<int> drawn;
  // Family 255 gives a drawn kind, so the test collects many results and compares the whole set.
  // This catches a kind that must not appear as well as a missing one. With six equally likely
  // kinds, the chance that 200 draws miss one is about 1 in 10 to the 15th.
  for (int i = 0; i < 200; ++i) drawn.insert(APickGameWnd::KindOf(255, 0));
  EXPECT_EQ(drawn, (std::set<int>{0, 1, 4, 6, 9, 11}));
  EXPECT_EQ(APickGameWnd::KindOf(7, 0), -1);
}

TEST_F(PickerTest, PreselectionEscAndPlayWithoutAGame) {
  MakeShell();
  // The qualified call runs the base class's Show and bypasses any override in the shell's class.
  // The shell becomes the current screen here without StartRunningGame, which is the state this
  // test is about.
  shell->OEngine::Show(&currentScreen);
  shell->gameIndex = 1;
  shell->gameKind = 2;  // tile collapse in mode 2: Remover
  Open(ShowPickGameDialog, pickGameDialog);
  auto* picker = static_cast<APickGameWnd*>(pickGameDialog);
  EXPECT_EQ(picker->shownKind, 4);
  EXPECT_EQ(picker->kindGroup->selected, 4);
  EXPECT_EQ(picker->kindGroup->boxes[4]->x, 35);
  EXPECT_EQ(picker->kindGroup->boxes[4]->y, 140);
  EXPECT_EQ(picker->kindGroup->boxes[4]->width, 250);
  newGameRequested = false;
  picker->OnKeyDown(27, 0);  // Esc: closes with 0 but requests nothing
  EXPECT_EQ(picker->state, kFramedClosing);
  // Esc gives the same result 0 that a confirmed choice would, so the result alone cannot tell
  // them apart; the request flag checked next does.
  EXPECT_EQ(picker->closeResult, 0);
  EXPECT_FALSE(newGameRequested);
  picker->Rebuild();
  picker->kindGroup->Select(9);
  picker->OnOk();
  EXPECT_TRUE(newGameRequested);
  // Finish is called directly instead of ticking until the dialog has closed. The choice is read
  // from the shell only after this step.
  picker->Finish(0);
  EXPECT_EQ(shell->pickerChoice, 9);
}

TEST_F(PickerTest, AnotherKindWithAScoreAsksAndNoKeepsTheRunningKind) {
  MakeShell();
  StartRunningGame();
  // A score above 0 together with autosave off is the combination that leads to the restart
  // question, so both are set before the picker opens.
  shell->globalAutosave = false;
  Game()->scoreInProgress = 10;
  Open(ShowPickGameDialog, pickGameDialog);
  auto* picker = static_cast<APickGameWnd*>(pickGameDialog);
  EXPECT_EQ(picker->shownKind, Game()->kind);  // family 0: the mode itself
  picker->kindGroup->Select(10);
  // The demo item goes through the same question as Play!, but has already left its mark in
  // demoRequested. That is why a No has to undo two things: the selection and the demo request.
  picker->OnItem(picker->demoItem);
  EXPECT_TRUE(shell->demoRequested);
  EXPECT_EQ(pendingDialog, kDialogRestart);
  EXPECT_EQ(picker->state, kFramedDismissing);  // stays, under the question
  pendingDialog = kDialogNone;
  picker->OnChildClosed(restartDialog, 1);  // No
  EXPECT_EQ(picker->kindGroup->selected, picker->shownKind);
  EXPECT_FALSE(shell->demoRequested);  // a later Play! does not start the demo
  EXPECT_EQ(picker->state, kFramedActive);

  picker->kindGroup->Select(10);
  picker->OnOk();
  // Here the picker goes straight to closed, not to closing as it does when no question was asked,
  // and the choice is already with the shell without further ticks.
  picker->OnChildClosed(restartDialog, 0);  // Yes: done at once
  EXPECT_EQ(picker->state, kFramedClosed);
  EXPECT_EQ(shell->pickerChoice, 10);

  // The running kind confirmed: closes without a question.
  Open(ShowPickGameDialog, pickGameDialog);
  pendingDialog = kDialogNone;
  picker->OnOk();
  EXPECT_EQ(pendingDialog, kDialogNone);
  EXPECT_EQ(picker->state, kFramedClosing);
}

using Top10Test = MenuScreensTest;

// Undoes ScramblePayload; false when a group is not three digits of 0..255 or a check byte is wrong.
bool Unscramble(const std::string& digits, int family, std::string& text) {
  // The shortest valid text has 6 digits: two check bytes of three digits each and an empty
  // payload. This also guarantees that taking the bytes from index 2 on, further down, stays
  // within the string.
  if (digits.size() % 3 != 0 || digits.size() < 6) return false;
  std::string bytes;
  unsigned prev = config::kPublishChainStart;
  for (std::size_t i = 0; i < digits.size() / 3; ++i) {
    const std::string group = digits.substr(3 * i, 3);
    // Checked before the conversion because stoi would accept a sign or leading blanks, such as
    // +12, and would throw on letters. After this check a group lies between 0 and 999.
    if (group.find_first_not_of("0123456789") != std::string::npos) return false;
    const int e = std::stoi(group);
    if (e < 0 || e > 255) return false;
    // Each byte is chained to the decoded byte before it, not to the encoded one, so prev has to
    // take b after every step. The index into the ten table entries counts the two check bytes
    // too: the first character of the payload uses entry 2, and the ninth uses entry 0 again.
    const unsigned b = (static_cast<unsigned>(e) ^ prev ^ config::kPublishTables[family][i % 10]) & 0xFF;
    bytes += static_cast<char>(b);
    prev = b;
  }
  // The text is handed out even when the check bytes turn out wrong; a caller may rely on it only
  // when the result is true.
  text = bytes.substr(2);
  // The first check byte is the plain sum of the payload's bytes, the second the sum of the bytes
  // after XOR with the mask, both cut to 8 bits. Bytes 200 and 100 add up to 300, so the first
  // check byte is 44.
  unsigned c1 = 0, c2 = 0;
  for (unsigned char c : text) {
    c1 += c;
    c2 += c ^ config::kPublishCheckMask;
  }
  // Plain char may be signed, and a stored 200 would then compare as -56; the casts bring both
  // check bytes back to 0..255.
  return static_cast<unsigned char>(bytes[0]) == (c1 & 0xFF) && static_cast<unsigned char>(bytes[1]) == (c2 & 0xFF);
}

TEST_F(Top10Test, ScrambledPayloadsDecodeBack) {
  // Every byte value once, from 255 down to 0. This covers values above 127, the zero byte and,
  // with 256 characters, many rounds through the ten table entries.
  std::string every;
  for (int b = 255; b >= 0; --b) every += static_cast<char>(b);
  // The single zero byte is built with a length, because a literal of it would end at that byte
  // and give an empty string.
  const std::string payloads[] = {"", "1234\t3\tAnna\tpgm\texe", every, std::string(1, '\0'), "x"};
  for (int family = 0; family < 3; ++family) {
    for (const std::string& payload : payloads) {
      const std::string digits = ATop10Wnd::ScramblePayload(payload, family);
      // Two check bytes come on top of the payload and every byte takes three digits: the empty
      // payload gives 6 digits, "x" gives 9.
      EXPECT_EQ(digits.size(), 3 * (payload.size() + 2));
      std::string back;
      EXPECT_TRUE(Unscramble(digits, family, back)) << family;
      EXPECT_EQ(back, payload);
    }
  }
  EXPECT_EQ(ATop10Wnd::Payload(0, 3, 2, 1234, "Anna"), "1234\t3\tAnna\tpgm\texe");  // Master: 3 whatever the mode
  EXPECT_EQ(ATop10Wnd::Payload(2, 1, 1, 7, "Bo"), "7\t5\tBo\tgyr\texe");         // mode 1 at Expert: 5
  EXPECT_EQ(ATop10Wnd::Payload(1, 0, 0, 0, "C"), "0\t1\tC\tclp\texe");
  EXPECT_EQ(ATop10Wnd::PublishAddress(1), std::string(config::kPublishUrl) + "?g=clp&e=");
}

std::vector<std::string> Rows(const ATop10Wnd* top) {
  std::vector<std::string> rows;
  for (int i = 0; i < 10; ++i) {
    // The first missing label ends the list, so a screen with fewer than ten rows gives a shorter
    // vector and fails the comparison instead of reading through null.
    if (top->nameLabels[i] == nullptr) break;
    std::string score = top->scoreLabels[i]->text;
    // The score labels may be padded on the left; only the digits matter here. A label of blanks
    // alone becomes empty, because erasing up to npos removes everything.
    score.erase(0, score.find_first_not_of(' '));
    rows.push_back(top->nameLabels[i]->text + "=" + score);
  }
  return rows;
}

TEST_F(Top10Test, RowsClearingAndPublishing) {
  MakeShell();
  StartRunningGame();
  // Set before the key is read, so that the three records belong to the kind and difficulty the
  // screen is opened for. The same level appears as 3 in the published payload below.
  Game()->level = 2;
  const std::string key = Game()->KindKey();
  auto& table = Game()->scoresTable;
  table.AddText("01-01-01\tAnna\t" + key + "\t300");
  table.AddText("01-01-01\tBo\t" + key + "\t200");
  table.AddText("01-01-01\tCy\t" + key + "\t100");
  table.AddText("01-01-01\tOther\t999\t5000");  // another kind and difficulty
  Open(ShowTop10Dialog, top10Dialog);
  auto* top = static_cast<ATop10Wnd*>(top10Dialog);
  std::vector<std::string> expected = {"Anna=300", "Bo=200", "Cy=100"};
  // Three records leave seven of the ten rows, which are filled with NOBODY and 0.
  for (int i = 0; i < 7; ++i) expected.push_back("NOBODY=0");
  EXPECT_EQ(Rows(top), expected);
  ASSERT_NE(top->clearItem, nullptr);
  ASSERT_NE(top->publishItem, nullptr);
  EXPECT_EQ(top->playItem->boxX, 360);
  EXPECT_EQ(top->nameLabels[2]->boxY, 135 + 2 * 37);

  // Publishing the best record of the kind opens the configured address and closes the screen.
  top->OnItem(top->publishItem);
  ASSERT_FALSE(host->OpenedUrls().empty());
  const std::string url = host->OpenedUrls().back();
  const std::string address = ATop10Wnd::PublishAddress(0);
  // The opened address must begin with the family's publish address; what follows it is the
  // scrambled digits alone, which is what Unscramble needs.
  ASSERT_EQ(url.compare(0, address.size(), address), 0);
  std::string payload;
  ASSERT_TRUE(Unscramble(url.substr(address.size()), 0, payload));
  EXPECT_EQ(payload, "300\t3\tAnna\tpgm\texe");
  EXPECT_EQ(top->state, kFramedClosing);

  // Clear answered No keeps the list; Yes leaves ten NOBODY rows and takes Clear and Publish away.
  top->Rebuild();
  // The confirmation's result is passed in directly, without opening that dialog: 1 is No and 0 is
  // Yes.
  top->OnChildClosed(clearTop10Dialog, 1);
  EXPECT_EQ(Rows(top).front(), "Anna=300");
  top->OnChildClosed(clearTop10Dialog, 0);
  EXPECT_EQ(Rows(top), std::vector<std::string>(10, "NOBODY=0"));
  EXPECT_EQ(top->clearItem, nullptr);
  EXPECT_EQ(top->publishItem, nullptr);
  // With Clear and Publish gone, the Play item moves from 360 to 310.
  EXPECT_EQ(top->playItem->boxX, 310);
  EXPECT_EQ(table.records.rbegin()->second.name, "Other");  // other kinds are not cleared
  top->OnKeyDown(27, 0);
  EXPECT_EQ(top->closeResult, 1);

  // Without any record of the kind nothing is published.
  const std::size_t opened = host->OpenedUrls().size();
  top->Rebuild();
  table.EraseKind(key);
  // Called directly, because the item that leads here is taken away when the kind has no records.
  // The screen still closes, although no address is opened.
  top->Publish();
  EXPECT_EQ(host->OpenedUrls().size(), opened);
  EXPECT_EQ(top->state, kFramedClosing);
}

// The family, the kind and the difficulty above the rows stand apart, the longest kind included,
// in a font as wide as the pack's, and stay inside the frame.
TEST_F(Top10Test, TheCaptionsStandApartForEveryKind) {
  ASSERT_TRUE(WriteLooks("clp/alph4.clp", 39, 1, 26, 29));  // the pack's cell
  MakeShell();
  StartRunningGame();
  const struct {
    int family;
    int modes;
  } families[] = {{0, 4}, {1, 5}};
  // Four modes of family 0 and five of family 1 at three difficulties make 27 openings of the same
  // dialog, each with its own caption texts.
  for (const auto& f : families) {
    for (int mode = 0; mode < f.modes; ++mode) {
      for (int level = 0; level < 3; ++level) {
        shell->gameIndex = static_cast<std::uint8_t>(f.family);
        Game()->kind = mode;
        Game()->level = level;
        Open(ShowTop10Dialog, top10Dialog);
        auto* top = static_cast<ATop10Wnd*>(top10Dialog);
        std::vector<const AClipString*> captions;
        for (const AClipString* item : top->items) {
          // The three captions are recognised by their common height of 90; another item placed at
          // that height would break the count below.
          if (item->boxY == 90) captions.push_back(item);
        }
        ASSERT_EQ(captions.size(), 3u);
        // Sorted by left edge, so that the gaps below are measured between real neighbours
        // whatever the order in the item list.
        std::sort(captions.begin(), captions.end(),
                  [](const AClipString* a, const AClipString* b) { return a->boxX < b->boxX; });
        std::string header;  // "text x+width | ..." for the failure's message
        for (const AClipString* c : captions) {
          header += c->text + " " + std::to_string(c->boxX) + "+" + std::to_string(c->boxWidth) + " | ";
        }
        for (std::size_t i = 0; i + 1 < captions.size(); ++i) {
          // The gap runs from the right edge of one caption to the left edge of the next: one at
          // 100 with a width of 80 needs its neighbour at 192 or further. An overlap gives a
          // negative gap and fails too.
          EXPECT_GE(captions[i + 1]->boxX - (captions[i]->boxX + captions[i]->boxWidth), 12) << header;
        }
        EXPECT_LE(captions[2]->boxX + captions[2]->boxWidth, top->width - 4) << header;
        // The screen has to be closed and the shell current again before the next round changes
        // the kind and opens the dialog anew.
        top->OnKeyDown(27, 0);
        TicksUntil([&] { return currentScreen == shell; });
      }
    }
  }
}

TEST_F(Top10Test, ClearConfirmation) {
  MakeShell();
  StartRunningGame();
  Open(ShowClearTop10Dialog, clearTop10Dialog);
  auto* confirm = static_cast<AClearTop10Wnd*>(clearTop10Dialog);
  EXPECT_EQ(Items(confirm),
            (std::vector<Placed>{{"ARE YOU SURE?", 155, 180}, {"Yes", 170, 340}, {"No", 535, 340}}));
  confirm->OnItem(confirm->noItem);
  // The same value that the top-10 screen takes as No in its OnChildClosed.
  EXPECT_EQ(confirm->closeResult, 1);
}

using HelpTest = MenuScreensTest;

// The first line's words, without empty ones.
std::string FirstWord(const AHelpPagesWnd* help) {
  const auto& lines = help->pageView->scrollText->lines;
  std::string out;
  if (lines.empty()) return out;
  for (const AScrollWord& word : lines[0].words) {
    if (word.text.empty()) continue;
    if (!out.empty()) out += ' ';
    out += word.text;
  }
  return out;
}

TEST_F(HelpTest, PagePerFamilyTabsAndKeys) {
  MakeShell();
  shell->OEngine::Show(&currentScreen);
  auto* help = static_cast<AHelpPagesWnd*>(helpDialog);
  // The tabs from left to right show pages 0, 2, 1, 3, overlapping by 20 pixels.
  std::vector<std::pair<int, int>> byX;
  // Pairs of left edge and page number; sorting them by the edge leaves the pages in their order
  // on the screen in the second member.
  for (int i = 0; i < 4; ++i) byX.push_back({static_cast<int>(help->tabGroup->boxes[i]->x), i});
  std::sort(byX.begin(), byX.end());
  EXPECT_EQ(byX[0].second, 0);
  EXPECT_EQ(byX[1].second, 2);
  EXPECT_EQ(byX[2].second, 1);
  EXPECT_EQ(byX[3].second, 3);
  EXPECT_EQ(byX[1].first - byX[0].first, 130);

  struct {
    int family;
    int page;
    std::string first;
  } cases[] = {{255, 0, "Page 0 line 0 of the page"}, {1, 2, "Page 2 line 0 of the page"},
               {0, 1, "Page 1 line 0 of the page"}, {2, 3, "Invalid file"}};
  for (const auto& c : cases) {
    shell->gameIndex = static_cast<std::uint8_t>(c.family);
    Open(ShowHelpDialog, helpDialog);
    EXPECT_EQ(help->tabGroup->selected, c.page);
    EXPECT_EQ(FirstWord(help), c.first) << c.family;
    AFileView& view = *help->pageView;
    // How far the text is taller than the view, negative when it fits: a text of 40 in a view of
    // 400 gives -360. The long pages start at 0, while the short one starts and stays at -360.
    const int shortBy = view.scrollText->TotalHeight() - view.scrollText->height;
    EXPECT_EQ(view.position, std::min(0, shortBy));  // a short page stays at its (negative) end
    help->OnKeyDown(0x22, 0);  // Page Down scrolls by the view's height, in pixels
    EXPECT_EQ(view.position, c.page < 3 ? view.scrollText->height : shortBy);
    help->OnKeyUp(0x22, 0);
    // Page 0 is closed with Enter and the others with Esc, so that one loop covers both keys and
    // their results 0 and 1.
    help->OnKeyDown(c.page == 0 ? 13 : 27, 0);
    EXPECT_EQ(help->closeResult, c.page == 0 ? 0 : 1);
    ASSERT_GT(TicksUntil([&] { return currentScreen == shell; }), 0);
  }

  // Clicking a tab loads its page from the top.
  shell->gameIndex = 255;
  Open(ShowHelpDialog, helpDialog);
  // Scrolled down first, so that the position 0 expected at the end shows that the click reset it.
  help->OnKeyDown(0x22, 0);
  OClipCheckBox* tab = help->tabGroup->boxes[2];
  // A tab's place is relative to the dialog, while the mouse handlers are given window
  // coordinates, hence the added origin. The middle of the tab stays clear of the 20 pixels it
  // shares with a neighbour.
  const int cx = static_cast<int>(tab->x) + tab->width / 2 + help->originX;
  const int cy = static_cast<int>(tab->y) + tab->height / 2 + help->originY;
  help->OnLButtonDown(cx, cy);
  help->OnLButtonUp(cx, cy);
  EXPECT_EQ(help->tabGroup->selected, 2);
  EXPECT_EQ(FirstWord(help), "Page 2 line 0 of the page");
  EXPECT_EQ(help->pageView->position, 0);
}

TEST_F(HelpTest, MoreGamesOverTheHelpWindowAndBack) {
  MakeShell();
  shell->OEngine::Show(&currentScreen);
  Open(ShowHelpDialog, helpDialog);
  auto* help = static_cast<AHelpPagesWnd*>(helpDialog);
  ASSERT_NE(help->moreGamesButton, nullptr);
  auto* more = static_cast<AReklamaWnd*>(moreGamesScreen);
  EXPECT_FALSE(more->background->HasPixels()) << "the picture is decoded only while the screen shows";
  help->OnClick(help->moreGamesButton);
  ASSERT_EQ(currentScreen, moreGamesScreen);
  ASSERT_TRUE(more->background->HasPixels());
  OClip picture;
  ASSERT_TRUE(picture.Load("clp/bck.clp"));
  EXPECT_EQ(tilebox::testing::PictureDistance(*more->background->frames[0], *picture.frames[0]), 0);
  EXPECT_EQ(more->background->frames[0]->keyColor, picture.frames[0]->keyColor);
  // The same pointer, not just equal pixels: the first layer is the frame itself, so after a
  // reload it must not go on pointing at an earlier bitmap.
  EXPECT_EQ(more->background->layers[0], more->background->frames[0]);
  // Centred: (800 - 780) / 2 and (600 - 580) / 2 both give 10.
  EXPECT_EQ(more->originX, 10);  // 780 x 580 in 800 x 600
  EXPECT_EQ(more->originY, 10);
  const int W = more->pageButtons[0]->width;
  // Each pair stands side by side with no gap: on the left the page button ends at 247 where the
  // download button begins, on the right the page button begins at 420 and the download button
  // follows at 420 + W. The page buttons sit one pixel higher.
  const int download[4][2] = {{247, 264}, {247, 564}, {W + 420, 264}, {W + 420, 564}};
  const int page[4][2] = {{247 - W, 263}, {247 - W, 563}, {420, 263}, {420, 563}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(more->downloadButtons[i]->x, download[i][0]);
    EXPECT_EQ(more->downloadButtons[i]->y, download[i][1]);
    EXPECT_EQ(more->pageButtons[i]->x, page[i][0]);
    EXPECT_EQ(more->pageButtons[i]->y, page[i][1]);
  }
  EXPECT_EQ(more->backButton->x, 730);
  EXPECT_EQ(more->backButton->y, 563);

  // Addresses are the configured ones; the screen stays; keys do nothing.
  for (int i = 0; i < 4; ++i) {
    more->OnClick(more->downloadButtons[i]);
    // The addresses are stored in pairs, download first and page second, so game 3 uses entries 6
    // and 7.
    EXPECT_EQ(host->OpenedUrls().back(), config::kMoreGamesUrls[2 * i]);
    more->OnClick(more->pageButtons[i]);
    EXPECT_EQ(host->OpenedUrls().back(), config::kMoreGamesUrls[2 * i + 1]);
  }
  more->OnKeyDown(27, 0);
  more->OnKeyDown(13, 0);
  EXPECT_EQ(currentScreen, more);
  more->OnClick(more->backButton);
  EXPECT_EQ(currentScreen, helpDialog);
  // The help window was only covered, not closed: it is active again with its items still in
  // place, without another Show.
  EXPECT_EQ(help->state, kFramedActive);
  EXPECT_FALSE(help->items.empty());
  EXPECT_FALSE(more->background->HasPixels()) << "closed, it lets go of its picture's pixels";
  EXPECT_EQ(more->background->width, picture.width) << "and keeps its size";
}

using IntroTest = MenuScreensTest;

TEST_F(IntroTest, ClosesOnTheTickThatReaches7001Ms) {
  MakeShell();
  struct {
    int tick;
    // The count follows from the first multiple of the tick that reaches 7001: 233 ticks of 30 ms
    // make 6990, the 234th makes 7020. One tick of 7000 falls a millisecond short and needs a
    // second.
    int ticksToClose;
  } cases[] = {{30, 234}, {7001, 1}, {8000, 1}, {7000, 2}};
  for (const auto& c : cases) {
    currentScreen = nullptr;
    AIntroWnd intro(&window, 0, 0, 600, 600);
    intro.Show(&currentScreen);
    int ticks = 0;
    // The limit of 1000 ticks turns an intro that never closes into a failed count instead of an
    // endless loop.
    while (currentScreen == &intro && ticks < 1000) {
      intro.Tick(c.tick);
      ++ticks;
    }
    EXPECT_EQ(ticks, c.ticksToClose) << c.tick;
    EXPECT_EQ(currentScreen, shell);
    // The intro was made for a window of 600 x 600; handing over to the shell brings the window to
    // its 800 pixels.
    EXPECT_EQ(window.width, 800);
    currentScreen = nullptr;
    pendingDialog = kDialogNone;
  }
}

TEST_F(IntroTest, KeyAndLeftReleaseCloseARightClickDoesNot) {
  MakeShell();
  for (int how = 0; how < 3; ++how) {
    currentScreen = nullptr;
    AIntroWnd intro(&window, 0, 0, 600, 600);
    intro.Show(&currentScreen);
    if (how == 0) intro.OnKeyDown(32, 0);
    if (how == 1) intro.OnLButtonUp(10, 10);
    if (how == 2) {
      intro.OnRButtonDown(10, 10);
      intro.OnRButtonUp(10, 10);
      EXPECT_EQ(currentScreen, &intro);
      // The right button must leave the intro open, so this round ends with a left release and can
      // share the checks below with the other two.
      intro.OnLButtonUp(10, 10);
    }
    EXPECT_EQ(currentScreen, shell) << how;
    ASSERT_NE(intro.versionText, nullptr);
    ASSERT_EQ(intro.versionText->lines.size(), 2u);  // the line, then the break's empty line
    EXPECT_EQ(intro.versionText->lines[0].words[0].text, "Version");
    EXPECT_EQ(intro.versionText->x, 13);
    EXPECT_EQ(intro.versionText->y, 364);
    currentScreen = nullptr;
  }
}

// Alt+F4 is the window's close over the intro too: Alt does not hand over to the shell (a new window
// size between the two keys, after which the keyboard's state is read anew and F4 came alone), so
// the window closes from the intro. Alt pressed and released alone closes the intro like any key.
TEST_F(IntroTest, AltF4OverTheIntroClosesTheWindowAndAltAloneClosesTheIntro) {
  struct AltWindow : OMainWindow {
    AltWindow(platform::HeadlessHost& h, bool f4) : host(h), withF4(f4) {}
    bool OnCreate() override {
      // The base class creates the window first; the keys are queued only after that, and its
      // result is passed on unchanged.
      const bool made = OMainWindow::OnCreate();
      host.input().KeyDown(platform::vk::Menu, platform::kAlt);
      if (withF4) host.input().KeyDown(platform::vk::F4, platform::kAlt);
      host.input().KeyUp(platform::vk::Menu, 0);
      // Alt alone leads to the shell and does not end the program, so without this close request
      // 300 ms later that run would not return.
      host.Schedule(host.Milliseconds() + 300, [](platform::HeadlessHost& h) { h.RequestClose(); });
      return made;
    }
    void OnKeyDown(int key, int modifiers) override {
      // The base class handles the key first; what is recorded is the screen after Alt has taken
      // effect, not before it.
      OMainWindow::OnKeyDown(key, modifiers);
      if (key == platform::vk::Menu) introAfterAlt = currentScreen != nullptr && currentScreen == introScreen;
    }
    void OnTick(int elapsedMs) override {
      // Once set, the flag stays set. It is sampled at the start of a tick, so a change of screen
      // made by a key in between is seen here; the null test keeps the time before the shell
      // exists from counting.
      shellShown = shellShown || (shellScreen != nullptr && currentScreen == shellScreen);
      OMainWindow::OnTick(elapsedMs);
    }
    platform::HeadlessHost& host;
    bool withF4;
    bool introAfterAlt = false;
    bool shellShown = false;
  };
  for (bool withF4 : {true, false}) {
    SCOPED_TRACE(withF4 ? "Alt+F4" : "Alt alone");
    AltWindow app(*host, withF4);
    EXPECT_EQ(RunApplication(app), 0);
    EXPECT_TRUE(app.introAfterAlt) << "Alt handed over to the shell";
    // With F4 the window closes straight from the intro and the shell must not be seen on any
    // tick; with Alt alone it must be.
    EXPECT_EQ(app.shellShown, !withF4);
    EXPECT_TRUE(host->MessageBoxes().empty());
  }
}

TEST_F(IntroTest, MissingPictureEndsTheProgram) {
  std::filesystem::remove("clp/i1.clp");
  try {
    AIntroWnd intro(&window, 0, 0, 600, 600);
    // Reached only when the constructor returns. The bench turns the program's exit into an
    // exception, so a missing picture leaves through the catch with code 255.
    ADD_FAILURE() << "no exit";
  } catch (const ExitCalled& e) {
    EXPECT_EQ(e.code, 255);
  }
}

}  // namespace
}  // namespace tilebox::test
