// Tests of the controls: edit field keys, limits, scrolling, focus and caret; check box looks; pixel tests.
#include "engine/Controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tests/engine/ScreenFixtures.h"

namespace {

using tilebox::testing::AddLooksControl;
using tilebox::testing::HeadlessScreenHost;

// The numbers are the Windows virtual-key codes for these keys.
constexpr int kHome = 36, kEnd = 35, kLeft = 37, kRight = 39, kDelete = 46;

// One input to an edit field: a character (OnChar) or a key (OnKeyDown).
struct Input {
  // Needed because keys and characters share numbers: 39 is the Right key in OnKeyDown but an
  // apostrophe in OnChar.
  bool isKey;
  int code;
};
Input Ch(int c) { return {false, c}; }
Input Key(int k) { return {true, k}; }

std::vector<Input> Typed(const std::string& s) {
  std::vector<Input> out;
  // The cast keeps bytes above 127 in the range 128 to 255. A plain char may be signed and would
  // reach OnChar as a negative code.
  for (char c : s) out.push_back(Ch(static_cast<unsigned char>(c)));
  return out;
}

// The left side is taken by value, so a shared sequence such as abc can begin many cases without
// being changed.
std::vector<Input> operator+(std::vector<Input> a, const std::vector<Input>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Backspace goes in as character 8 through OnChar, while Delete is a key and goes through
// OnKeyDown. A test that sends either the other way checks something else.
void Feed(OClipEdit& edit, const std::vector<Input>& inputs) {
  for (const Input& in : inputs) {
    if (in.isKey) {
      edit.OnKeyDown(in.code, 0);
    } else {
      edit.OnChar(in.code, 0);
    }
  }
}

class ControlsTest : public ::testing::Test {
 protected:
  // Must stay declared before the screen, which takes a pointer to its window: members are built
  // in this order and destroyed in reverse, so the window outlives the engine.
  HeadlessScreenHost env;
  OEngine screen{&env.window, 0, 0, 400, 300};
};

// The cursor is the number of characters before the caret. For the insertion in the middle it goes
// from 3 to 1 with two Left keys, the x lands at index 1 to make "axbc", and the cursor ends at 2.
TEST_F(ControlsTest, EditFieldKeysAndCharacters) {
  struct Case {
    const char* name;
    std::vector<Input> inputs;
    std::string text;
    int cursor;
  };
  const std::vector<Input> abc = Typed("abc");
  const Case cases[] = {
      {"typing", abc, "abc", 3},
      {"Home", abc + std::vector{Key(kHome)}, "abc", 0},
      {"Delete after Home", abc + std::vector{Key(kHome), Key(kDelete)}, "bc", 0},
      {"End after that", abc + std::vector{Key(kHome), Key(kDelete), Key(kEnd)}, "bc", 2},
      {"Delete at the end", abc + std::vector{Key(kDelete)}, "abc", 3},
      {"Backspace", abc + std::vector{Ch(8)}, "ab", 2},
      {"Backspace at 0", abc + std::vector{Key(kHome), Ch(8)}, "abc", 0},
      {"insert in the middle", abc + std::vector{Key(kLeft), Key(kLeft), Ch('x')}, "axbc", 2},
      {"Left stops at 0, Right at the end", std::vector{Key(kLeft), Ch('a'), Key(kRight), Key(kRight)}, "a", 1},
      {"ignored characters", std::vector{Ch(128), Ch(200), Ch(255), Ch(7), Ch(27), Ch(9), Ch(13), Ch(0)}, "", 0},
      {"blank and 127 are typed", std::vector{Ch(32), Ch(127)}, " \x7f", 2},
      {"other keys do nothing", abc + std::vector{Key(38), Key(40), Key(65)}, "abc", 3},
  };
  for (const Case& c : cases) {
    auto* edit = AddLooksControl<OClipEdit>(screen, 3, 1, 300, 24);
    // Focus has to come before the input because focusing puts the caret at the start. Done
    // afterwards, it would turn the expected cursor 3 of plain typing into 0.
    edit->SetFocus(true);
    Feed(*edit, c.inputs);
    EXPECT_EQ(edit->text, c.text) << c.name;
    EXPECT_EQ(edit->cursor, c.cursor) << c.name;
    screen.RemoveControl(edit, true);
  }
}

// A proposal stays pending until the first real input. A typed character then replaces all of it,
// and later ones are added as usual, which is how B and "ars" make "Bars". A caret key, Delete or
// Backspace turns it into ordinary text instead, even when it moves or removes nothing. Enter and
// ignored characters leave it pending.
TEST_F(ControlsTest, AProposedTextIsReplacedByTypingAndKeptByEditing) {
  struct Case {
    const char* name;
    std::vector<Input> inputs;
    std::string text;
    int cursor;
  };
  // Key-downs of ordinary keys come before their characters and do not count as editing.
  const Case cases[] = {
      {"typed over", std::vector{Key(66), Ch('B')} + Typed("ars"), "Bars", 4},
      {"Enter keeps it", std::vector{Ch(13)}, "Anonymous", 0},
      {"Enter, then typed over", std::vector{Ch(13)} + Typed("Bo"), "Bo", 2},
      {"Backspace at the start edits nothing", std::vector{Ch(8)} + Typed("S"), "SAnonymous", 1},
      {"Home, then typed in front", std::vector{Key(kHome)} + Typed("X"), "XAnonymous", 1},
      {"End, then typed behind", std::vector{Key(kEnd)} + Typed("X"), "AnonymousX", 10},
      {"Right, then typed after the first", std::vector{Key(kRight)} + Typed("X"), "AXnonymous", 2},
      {"Left at the start, then typed in front", std::vector{Key(kLeft)} + Typed("X"), "XAnonymous", 1},
      {"Delete edits at the start", std::vector{Key(kDelete)} + Typed("X"), "Xnonymous", 1},
      {"ignored characters keep it", std::vector{Ch(200), Ch(7)} + Typed("Z"), "Z", 1},
  };
  for (const Case& c : cases) {
    auto* edit = AddLooksControl<OClipEdit>(screen, 3, 1, 300, 24);
    edit->SetFocus(true);
    edit->ProposeText("Anonymous");
    EXPECT_EQ(edit->cursor, 0) << "the caret stands before the proposal, as focusing leaves it";
    Feed(*edit, c.inputs);
    EXPECT_EQ(edit->text, c.text) << c.name;
    EXPECT_EQ(edit->cursor, c.cursor) << c.name;
    screen.RemoveControl(edit, true);
  }
  // A proposal wider than the box shows from its first letter, the caret before it.
  {
    auto* narrow = AddLooksControl<OClipEdit>(screen, 3, 1, 80, 24);
    narrow->textX = 4;
    narrow->SetFocus(true);
    narrow->ProposeText("ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(narrow->firstVisible, 0);
    EXPECT_EQ(narrow->cursor, 0);
    // With nothing before the caret, its offset equals the left edge of the text.
    EXPECT_EQ(narrow->caret->offsetX, narrow->textX);
    screen.RemoveControl(narrow, true);
  }
  // A proposal that fills the field is typed over all the same.
  auto* edit = AddLooksControl<OClipEdit>(screen, 3, 1, 300, 24);
  // The limit equals the length of "Anonymous". The proposal must be dropped before the length is
  // checked, or the B would be refused by a full field.
  edit->maxLength = 9;
  edit->SetFocus(true);
  edit->ProposeText("Anonymous");
  Feed(*edit, Typed("Bo"));
  EXPECT_EQ(edit->text, "Bo");
  // A click into the field puts the caret at the start and makes the proposal the text to edit.
  edit->maxLength = 255;
  edit->ProposeText("Anonymous");
  EXPECT_TRUE(edit->OnLButtonDown(20, 10));
  // The click is 20 pixels into the field, yet the X goes in front of the first letter: the caret
  // does not go to the letter that was clicked.
  Feed(*edit, Typed("X"));
  EXPECT_EQ(edit->text, "XAnonymous");
}

TEST_F(ControlsTest, AFullFieldIgnoresTypingButStillRedraws) {
  auto* edit = AddLooksControl<OClipEdit>(screen, 1, 1, 300, 24);
  edit->maxLength = 50;
  edit->SetFocus(true);
  Feed(*edit, Typed(std::string(50, 'w')));
  // Set by hand so that the key press below has something to clear. A shortcut that returns early
  // when the field is full would leave it true and fail the last check.
  edit->drawnVisible = true;
  edit->OnChar('x', 0);
  EXPECT_EQ(edit->text, std::string(50, 'w'));
  EXPECT_EQ(edit->cursor, 50);
  EXPECT_FALSE(edit->drawnVisible) << "the field is redrawn all the same";
}

TEST_F(ControlsTest, LongTextScrollsAndHomeAndEndScrollBack) {
  auto* edit = AddLooksControl<OClipEdit>(screen, 1, 1, 80, 24);
  edit->textX = 4;
  edit->SetFocus(true);
  Feed(*edit, Typed("the quick brown fox jumps over the lazy dog"));
  // The width left for text, from its left edge to the right edge of the box.
  const int room = edit->boxWidth - edit->textX;
  EXPECT_GT(edit->firstVisible, 0);
  // Typing may leave the caret up to 20 pixels past the box, so this is a looser bound than an
  // exact fit.
  EXPECT_LE(edit->TextWidthToCursor(), room + 20) << "the caret stays near the box";

  edit->OnKeyDown(kHome, 0);
  EXPECT_EQ(edit->firstVisible, 0);
  EXPECT_EQ(edit->cursor, 0);
  EXPECT_EQ(edit->caret->offsetX, edit->textX);

  edit->OnKeyDown(kEnd, 0);
  const int end = edit->firstVisible;
  ASSERT_GT(end, 0);
  // The measured width starts at firstVisible, so moving that by one asks whether the text would
  // fit from the next character. If 20 were the first index from which it fits, End would leave
  // 19: from 20 the width is within the room, from 19 it is not. The value is put back before the
  // second measurement.
  edit->firstVisible = end + 1;
  EXPECT_LE(edit->TextWidthToCursor(), room) << "End shows the cursor from one character before the first fit";
  edit->firstVisible = end;
  EXPECT_GT(edit->TextWidthToCursor(), room);
}

TEST_F(ControlsTest, FocusAddsTheCaretLayerAndPutsItAtTheStart) {
  auto* edit = AddLooksControl<OClipEdit>(screen, 3, 1, 200, 24, 10, 10);
  ASSERT_EQ(edit->layers.size(), 2u) << "picture and text";
  EXPECT_EQ(edit->boxWidth, 200);
  EXPECT_EQ(edit->boxHeight, 24);

  // The field covers x 10 to 210 and y 10 to 34, so this click is inside and the later one at 300,
  // 200 is outside.
  EXPECT_TRUE(edit->OnLButtonDown(20, 20));
  EXPECT_TRUE(edit->focused);
  EXPECT_EQ(edit->layers.back(), edit->caret.get());
  EXPECT_EQ(edit->currentSequence, 1);
  EXPECT_FALSE(edit->pressed) << "an edit field never clicks";
  Feed(*edit, Typed("abc"));
  EXPECT_GT(edit->caret->offsetX, edit->textX);

  // A click elsewhere returns false, so it is not taken by the field, but it still removes the
  // focus and the caret layer.
  EXPECT_FALSE(edit->OnLButtonDown(300, 200));
  EXPECT_FALSE(edit->focused);
  EXPECT_EQ(edit->layers.size(), 2u);
  edit->SetFocus(true);
  EXPECT_EQ(edit->cursor, 0) << "each focusing puts the caret at the start";
  EXPECT_EQ(edit->layers.size(), 3u);

  EXPECT_TRUE(edit->OnMouseMove(20, 20, false));
  EXPECT_EQ(edit->currentSequence, 2);
  // The same point with the last argument true is no hover: the call returns false and the look
  // falls back to 0 although the field has the focus.
  EXPECT_FALSE(edit->OnMouseMove(20, 20, true));
  EXPECT_EQ(edit->currentSequence, 0);
}

TEST_F(ControlsTest, TheBlinkTimerIsSharedByEveryField) {
  screen.window->SetTickPeriod(30);
  auto* first = AddLooksControl<OClipEdit>(screen, 1, 1, 100, 24);
  first->SetFocus(true);
  // The counter is static and keeps its value from fields of earlier tests, so the sums below need
  // this reset.
  OClipEdit::blinkTime = 0;
  screen.Tick(100);
  EXPECT_EQ(OClipEdit::blinkTime, 100);
  AddLooksControl<OClipEdit>(screen, 1, 1, 100, 24, 0, 40);
  screen.Tick(100);
  // 100 from the first tick plus 100 from each of the two fields in the second. Adding fields
  // therefore makes the carets blink faster.
  EXPECT_EQ(OClipEdit::blinkTime, 300) << "two fields: the timer advances twice per tick";
  const int before = first->caret->fillColor;
  screen.Tick(100);  // the first field passes 300
  EXPECT_NE(first->caret->fillColor, before);
  EXPECT_EQ(first->life, -1) << "an edit field does not age";
}

// With six looks the number is a base plus 1 when checked: base 0 at rest, 2 after a press or
// release, 4 under the mouse. A checked box under the mouse shows 4 + 1 = 5. With two looks just
// the checked state counts. The state changes on release and not on press, and a release outside
// the box changes nothing.
TEST_F(ControlsTest, CheckBoxLooks) {
  struct Step {
    char what;  // m move, d down, u up, k key
    int x, y;
    int look;
    bool checked;
  };
  struct Case {
    int sequences;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {6,
       {{'m', 5, 5, 4, false},
        {'d', 5, 5, 2, false},
        {'u', 5, 5, 3, true},
        {'m', 90, 90, 1, true},
        {'m', 5, 5, 5, true},
        {'d', 5, 5, 3, true},
        {'u', 5, 5, 2, false},
        {'k', 0, 0, 1, true}}},
      {2,
       {{'m', 5, 5, 0, false},
        {'d', 5, 5, 0, false},
        {'u', 5, 5, 1, true},
        {'m', 90, 90, 1, true},
        {'u', 90, 90, 1, true},
        {'k', 0, 0, 0, false}}},
  };
  for (const Case& c : cases) {
    auto* box = AddLooksControl<OClipCheckBox>(screen, c.sequences, 1, 20, 20);
    int n = 0;
    for (const Step& s : c.steps) {
      switch (s.what) {
        case 'm': box->OnMouseMove(s.x, s.y, false); break;
        case 'd': box->OnLButtonDown(s.x, s.y); break;
        case 'u': box->OnLButtonUp(s.x, s.y); break;
        default: box->OnKeyDown(32, 0); break;
      }
      EXPECT_EQ(box->currentSequence, s.look) << c.sequences << " looks, step " << n;
      EXPECT_EQ(box->checked, s.checked) << c.sequences << " looks, step " << n;
      ++n;
    }
    EXPECT_FALSE(box->pressed) << "a check box never sets pressed";
    screen.RemoveControl(box, true);
  }
  auto* six = AddLooksControl<OClipCheckBox>(screen, 6, 1, 20, 20);
  six->OnMouseMove(5, 5, false);
  // An edit field drops its hover look for this same call, so the two controls must not be given
  // one shared rule here.
  six->OnMouseMove(6, 6, true);
  EXPECT_EQ(six->currentSequence, 4) << "with the button down the hover look stays";
}

// The pixel at the corner has the key colour and the one at 5, 5 does not. The bounds include the
// far edge, so a control 20 pixels wide is hit at offset 20 but not at 21. With the pixel test on,
// offset 20 is a miss.
TEST_F(ControlsTest, PixelTestsMissTheKeyColour) {
  const int key = 0x00FF00;
  auto* button = AddLooksControl<OClipButton>(screen, 3, 1, 20, 20, 50, 50, key);
  auto* box = AddLooksControl<OClipCheckBox>(screen, 2, 1, 20, 20, 100, 50, key);
  struct Case {
    int dx, dy;
    bool pixelTest, hit;
  };
  const Case cases[] = {{0, 0, false, true}, {0, 0, true, false}, {5, 5, true, true},
                        {20, 20, false, true}, {20, 20, true, false}, {21, 5, false, false}};
  for (const Case& c : cases) {
    button->pixelTest = box->pixelTest = c.pixelTest;
    // Clears what a hit in the case before may have left, so the rows do not depend on their
    // order.
    button->pressed = false;
    EXPECT_EQ(button->OnLButtonDown(50 + c.dx, 50 + c.dy), c.hit) << c.dx << "," << c.dy << " " << c.pixelTest;
    EXPECT_EQ(box->OnLButtonDown(100 + c.dx, 50 + c.dy), c.hit) << c.dx << "," << c.dy << " " << c.pixelTest;
  }
  // The last row leaves the pixel test off, so the two checks below depend on bounds and
  // visibility alone. Both points are at offset 5, 5 of their control.
  button->visible = box->visible = false;
  EXPECT_FALSE(button->OnLButtonDown(55, 55)) << "a hidden button is not hit";
  EXPECT_TRUE(box->OnLButtonDown(105, 55)) << "the check box does not look at visibility";
}

}  // namespace
