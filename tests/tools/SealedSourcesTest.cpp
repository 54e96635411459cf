// The checks the text sources pass before they are sealed: mark-up of help pages, settings syntax of rules.
#include <gtest/gtest.h>

#include "engine/KeyedFile.h"
#include "tools/generator/SealedSources.h"

namespace tilebox::generator {
namespace {

TEST(CheckMarkup, AcceptsThePagesLanguageAndRejectsWhatWouldShowWrong) {
  const std::vector<std::string> made = {"clp/but9.clp"};
  const struct {
    const char* text;
    bool sound;
  } cases[] = {
      {"<B>Bold</b> <i>it</i> <u>u</u> <sh>s</sh> <normal> <inverse> <tab> a<br>b", true},
      {"<font_size_18>big</font_size> <left><right><center><justify><left_clip><right_clip>", true},
      {"<add_clip_help_clp/but9.clp><pic_up_help> <pic_down_help> <pic_center_help>", true},
      {"more > less", true},
      {"<blink>", false},                                 // unknown tag
      {"<b bold", false},                                 // not closed
      {"<pic_up_help>", false},                           // picture never defined
      {"<add_clip_help_clp/none.clp>", false},            // names a file not made
      {"<add_clip_clp/but9.clp>", false},                 // no NAME_FILE ('_' missing after the name)
      {"<ADD_JPEG_x_clp/but9.clp>", false},               // upper-case jpeg definition shows as text
      {"<font_size_0>", false},
      {"caf\xc3\xa9", false},                             // not ASCII
  };
  for (const auto& c : cases) EXPECT_EQ(CheckMarkup(c.text, &made).empty(), c.sound) << c.text;
  // Without the list of made files only the language is checked.
  EXPECT_EQ(CheckMarkup("<add_clip_help_clp/none.clp>", nullptr), "");
  EXPECT_NE(CheckMarkup("one\ntwo\n<blink>", nullptr).find("line 3"), std::string::npos);
}

TEST(CheckSettings, TheWholeTextMustBeRead) {
  EXPECT_EQ(CheckSettings("kvmin = 2\nkvmax = 9\n"), "");
  EXPECT_EQ(CheckSettings("Game0 = {\n  Novice = {\n    ColorCount = 3\n  }\n}\n"), "");
  EXPECT_NE(CheckSettings(""), "");
  EXPECT_NE(CheckSettings("Game0 = {\n  ColorCount = 3\n"), "");  // section not closed
  EXPECT_NE(CheckSettings("a = 1\n= 5\nb = 2\n"), "");           // the reader stops at the stray '='
}

TEST(SealDeterministic, SameBytesEveryTimeAndOpensWithItsKey) {
  for (const std::string text : {"12345678", "a page of help text"}) {
    const auto first = SealDeterministic(text, KeyGroup::kHelp);
    EXPECT_EQ(SealDeterministic(text, KeyGroup::kHelp), first);
    std::string back;
    ASSERT_TRUE(UnsealBytes(first.data(), first.size(), back, KeyOf(KeyGroup::kHelp), 8));
    EXPECT_EQ(back, text);
  }
}

}  // namespace
}  // namespace tilebox::generator
