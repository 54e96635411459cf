// The translator's message streams for the input sequences the window relies on.
#include "platform/MessageTranslator.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::Message;
using platform::MessageTranslator;
using platform::MessageType;
namespace vk = platform::vk;

// Feeds backend-style input calls to a translator and compares the messages that come out, written
// as short strings. A table case runs all its input first and then drains the queue, so merging of
// waiting messages shows in the result. Separate tests take messages one by one to follow the
// modifier state, and check the text conversions in both directions.
std::string Describe(const Message& m) {
  // Indexed by the enum's value, so the order must match MessageType; an enumerator added or moved
  // there needs the same change here, or names go wrong or the read runs past the end.
  static const char* const names[] = {"Create",   "Destroy",    "Activate",  "Size",        "Paint",
                                      "ShowWindow", "KeyDown",  "KeyUp",     "Char",        "SysKeyDown",
                                      "SysKeyUp", "SysCommand", "MouseMove", "LButtonDown", "LButtonUp",
                                      "LButtonDblClk", "RButtonDown", "RButtonUp", "Close", "Quit"};
  std::string s = names[static_cast<int>(m.type)];
  switch (m.type) {
    case MessageType::KeyDown:
    case MessageType::KeyUp:
    case MessageType::Char:
    case MessageType::SysKeyDown:
    case MessageType::SysKeyUp:
      s += ' ';
      s += std::to_string(m.code);
      break;
    case MessageType::MouseMove:
    case MessageType::LButtonDown:
    case MessageType::LButtonUp:
    case MessageType::LButtonDblClk:
    case MessageType::RButtonDown:
    case MessageType::RButtonUp:
      s += ' ';
      s += std::to_string(m.x);
      s += ',';
      s += std::to_string(m.y);
      break;
    // The rest give a bare name, so an expected "Activate" does not tell gaining the focus from
    // losing it.
    default:
      break;
  }
  return s;
}

// Pops until the translator returns an empty optional, so the strings stand in delivery order and
// the queue is left empty.
std::vector<std::string> Drain(MessageTranslator& t) {
  std::vector<std::string> out;
  while (auto m = t.Pop()) out.push_back(Describe(*m));
  return out;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores, as GoogleTest requires.
struct Case {
  const char* name;
  std::function<void(MessageTranslator&)> input;
  std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
// instead of the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TranslatorCase : public ::testing::TestWithParam<Case> {};

TEST_P(TranslatorCase, GivesTheWindowMessages) {
  MessageTranslator t;
  GetParam().input(t);
  EXPECT_EQ(Drain(t), GetParam().expected);
}

using T = MessageTranslator;
std::string CaseName(const ::testing::TestParamInfo<Case>& c) { return c.param.name; }
const int kAlt = platform::kAlt, kCtrl = platform::kCtrl, kShift = platform::kShift;

INSTANTIATE_TEST_SUITE_P(
    Streams, TranslatorCase,
    ::testing::Values(
        Case{"DoubleClick",
             [](T& in) {
               // The arguments are button, click count, x and y; the count of 2 on the second
               // press turns it into LButtonDblClk.
               in.ButtonDown(1, 1, 5, 6);
               in.ButtonUp(1, 5, 6);
               in.ButtonDown(1, 2, 5, 6);
               in.ButtonUp(1, 5, 6);
             },
             {"LButtonDown 5,6", "LButtonUp 5,6", "LButtonDblClk 5,6", "LButtonUp 5,6"}},
        Case{"TripleClickStartsAFreshPress",
             [](T& in) {
               // Counts 1, 2, 3 give down, double click, down: the third press is no second double
               // click.
               for (int n = 1; n <= 3; ++n) {
                 in.ButtonDown(1, n, 1, 1);
                 in.ButtonUp(1, 1, 1);
               }
             },
             {"LButtonDown 1,1", "LButtonUp 1,1", "LButtonDblClk 1,1", "LButtonUp 1,1", "LButtonDown 1,1",
              "LButtonUp 1,1"}},
        Case{"RightButtonEveryPressIsADown",
             [](T& in) {
               in.ButtonDown(3, 1, 2, 3);
               in.ButtonUp(3, 2, 3);
               // Click count 2 again, but the right button has no double-click message here.
               in.ButtonDown(3, 2, 2, 3);
               in.ButtonDown(2, 1, 2, 3);  // middle button: nothing
             },
             {"RButtonDown 2,3", "RButtonUp 2,3", "RButtonDown 2,3"}},
        Case{"MovesCoalesce",
             [](T& in) {
               // Replaced by the next move while still waiting. The press then stands between, so
               // the move to 3,3 stays a message of its own and the order of moves and clicks
               // holds.
               in.MouseMove(1, 1);
               in.MouseMove(2, 2);
               in.ButtonDown(1, 1, 2, 2);
               in.MouseMove(3, 3);
             },
             {"MouseMove 2,2", "LButtonDown 2,2", "MouseMove 3,3"}},
        Case{"AltAlone",
             [](T& in) {
               in.KeyDown(vk::Menu, kAlt);
               // The modifiers no longer hold Alt at its own release, yet the message is still a
               // system key.
               in.KeyUp(vk::Menu, 0);
             },
             {"SysKeyDown 18", "SysKeyUp 18"}},
        Case{"KeysWithAltAreSystemKeysAndBringNoText",
             [](T& in) {
               in.KeyDown(vk::Menu, kAlt);
               in.KeyDown('X', kAlt);
               // Dropped because Alt is down; the same text after Alt's release arrives as Char
               // 120.
               in.Text("x");
               in.KeyUp('X', kAlt);
               in.KeyDown(vk::F4, kAlt);
               in.KeyUp(vk::Menu, 0);
               in.KeyDown('X', 0);
               in.Text("x");
             },
             {"SysKeyDown 18", "SysKeyDown 88", "SysKeyUp 88", "SysKeyDown 115", "SysKeyUp 18", "KeyDown 88",
              "Char 120"}},
        Case{"CtrlAltIsNoSystemKey",
             [](T& in) { in.KeyDown('Q', kCtrl | kAlt); },
             {"KeyDown 81", "Char 17"}},
        Case{"F10IsASystemKey",
             [](T& in) {
               // A system key with no modifier held, and it brings no Char.
               in.KeyDown(121, 0);
               in.KeyUp(121, 0);
             },
             {"SysKeyDown 121", "SysKeyUp 121"}},
        Case{"KeysWithoutTextSynthesizeTheirChar",
             [](T& in) {
               // No Text call follows these, so the translator itself must add the Char, with the
               // key's own code.
               for (int k : {vk::Back, vk::Tab, vk::Return, vk::Escape}) in.KeyDown(k, 0);
               in.KeyDown(vk::Control, kCtrl);
               // With Ctrl a letter becomes its place in the alphabet: C is 67 - 64 = 3. Z with
               // Shift as well still gives 90 - 64 = 26.
               in.KeyDown('C', kCtrl);
               in.KeyDown('Z', kCtrl | kShift);
             },
             {"KeyDown 8", "Char 8", "KeyDown 9", "Char 9", "KeyDown 13", "Char 13", "KeyDown 27", "Char 27",
              "KeyDown 17", "KeyDown 67", "Char 3", "KeyDown 90", "Char 26"}},
        Case{"PlainKeysWaitForTheirText",
             [](T& in) {
               // No Char comes from the key press itself; adding one here would double the letter
               // once its text arrives.
               in.KeyDown('A', kShift);
               in.Text("A");
               in.KeyUp('A', kShift);
               in.KeyDown(vk::Left, 0);
             },
             {"KeyDown 65", "Char 65", "KeyUp 65", "KeyDown 37"}},
        Case{"TextBecomesLatin1Bytes",
             [](T& in) { in.Text("a\xC3\xA9\xE2\x82\xAC\xC3\xBF"); },  // a, e acute, euro sign (dropped), y diaeresis
             {"Char 97", "Char 233", "Char 255"}},
        Case{"UnknownKeysGiveNothing", [](T& in) { in.KeyDown(0, 0); }, {}},
        Case{"CloseAndQuitTakeTheAltF4Path",
             [](T& in) {
               // Both requests come out as a press of F4 (115) with the system flag, not as Close
               // or Quit messages, and two requests stay two presses.
               in.CloseRequested();
               in.Quit();
             },
             {"SysKeyDown 115", "SysKeyDown 115"}},
        Case{"WindowEvents",
             [](T& in) {
               in.FocusGained();
               in.Resized();
               // Two exposures in a row leave a single Paint.
               in.Exposed();
               in.Exposed();
               in.FocusLost();
             },
             {"Activate", "Size", "Paint", "Activate"}}),
    CaseName);

// Input may run ahead of the reader, so Modifiers() must answer for the last message popped and
// not for the newest input.
TEST(MessageTranslator, ModifiersAreThoseOfTheMessageTaken) {
  MessageTranslator t;
  t.KeyDown(vk::Shift, 0);  // the backend may report a modifier before or after its own key
  t.KeyDown(vk::Menu, kShift | kAlt);
  t.KeyUp(vk::Menu, kShift | kAlt);
  t.KeyUp(vk::Shift, kShift);
  EXPECT_EQ(t.Modifiers(), 0);  // nothing taken yet: the state before all of it
  // One entry per pop: Shift down counts itself although reported with 0, Alt joins it, then each
  // release removes its own bit although the backend still reports it.
  const int expected[] = {kShift, kShift | kAlt, kShift, 0};
  for (int mods : expected) {
    ASSERT_TRUE(t.Pop().has_value());
    EXPECT_EQ(t.Modifiers(), mods);
  }
  EXPECT_TRUE(t.Empty());
  // With the queue empty there is no message to carry the change, so it shows at once.
  t.KeyDown(0, kCtrl);  // a key without a number brings no message but its modifiers count
  EXPECT_EQ(t.Modifiers(), kCtrl);
}

TEST(MessageTranslator, Utf8AndLatin1RoundTrip) {
  std::string all;
  // Covers each byte value except 0; those from 128 up take two bytes in UTF-8.
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  std::string utf8, back;
  platform::Latin1ToUtf8(all, utf8);
  platform::Utf8ToLatin1(utf8, back);
  EXPECT_EQ(back, all);

  std::string bad;
  // The pair C1 81 would decode to 'A' if overlong forms were accepted. The x and y show that
  // decoding picks up again after bad bytes, and the last C3 has nothing after it to read.
  platform::Utf8ToLatin1("\x80x\xC3\xC1\x81\xF0\x9F\x98\x80y\xC3", bad);  // stray, truncated, overlong, emoji
  EXPECT_EQ(bad, "xy");
}

}  // namespace
