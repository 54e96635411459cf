// Layout of mark-up text into lines: breaks, tabs, tags, pictures, gaps, over-wide words and measures.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "screens/MarkupFixtures.h"

namespace {

using tilebox::testing::Describe;
using tilebox::testing::FixedPitchText;
using tilebox::testing::SolidPicture;

// The default mark-up style without bold, so that flags start at 0.
TextStyle PlainStyle() {
  TextStyle s = tilebox::DefaultMarkupStyle();
  s.flags = 0;
  return s;
}

// The member pointer lets one helper read widths, gaps, indents, heights or alignments. There is
// one entry per line, so a wrong number of lines fails the comparison as well.
std::vector<int> Field(const AScrollText& t, int AScrollString::*field) {
  std::vector<int> out;
  for (const AScrollString& line : t.lines) out.push_back(line.*field);
  return out;
}

// The expected lines are written as Describe prints them: '|' between lines, a blank between
// words, {} for an empty word and [p] for a picture named p.
struct LayoutCase {
  const char* name;
  std::string text;
  std::string lines;
  std::vector<int> widths;  // empty: not checked
  // Gaps, indents and heights are skipped when empty too, so a row states only what it is about.
  std::vector<int> gaps;
  std::vector<int> indents;
  std::vector<int> heights;
};

// W = 100; characters 10 wide, cells 20 high; pictures p 30x40, lo 30x10, w 40x20, big 120x30,
// near 98x20.
const LayoutCase kLayoutCases[] = {
    {"justified line and unstretched last line", "aaa bbb ccc", "aaa bbb|ccc", {80, 40}, {30, 10}, {}, {20, 20}},
    {"free width shared by the gaps", "aa bb cc dd", "aa bb cc|dd", {90, 30}, {15, 10}, {}, {}},
    {"two breaks leave a line of one empty word", "a<br><br>b", "a|{}|b", {20, 10, 20}, {}, {}, {}},
    {"break in capitals", "a<BR>b", "a|b", {}, {}, {}, {}},
    {"typed line feeds; an empty paragraph adds no line", "a\n\nb", "a|b", {}, {}, {}, {}},
    {"a tab after a word stays inside it", "a<tab>b", "a\\t b", {50}, {}, {}, {}},
    {"a tab after a blank is five blanks wide", "a <TAB>b", "a \\t b", {100}, {}, {}, {}},
    {"a typed tab after a blank", "a \tb", "a \\t b", {100}, {}, {}, {}},
    {"'>' ends a word, '<' starts one", "ab>c d<e", "ab> c d <e", {}, {}, {}, {}},
    {"an unknown tag is text; a leading tag yields an empty word", "<foo> x", "{} <foo> x", {}, {}, {}, {}},
    {"picture definition in capitals of the jpeg kind is text", "<ADD_JPEG_p_f.jpg>", "{}|<ADD_JPEG_p_f.jpg>",
     {}, {}, {}, {}},
    {"over-wide word alone between its neighbours", "aa bb cccccccccccc dd", "aa bb|cccccccccccc|dd",
     {60, 120, 30}, {30, 10, 10}, {}, {20, 20, 20}},
    {"over-wide word first on its line", "cccccccccccc dd", "cccccccccccc|dd", {120, 30}, {}, {}, {}},
    {"no wrapping with left_clip", "<left_clip>aaa bbb ccc ddd", "{} aaa bbb ccc ddd", {170}, {10}, {}, {}},
    {"closing tags after a full line add no line", "aaaa bbbb</b></i>", "aaaa bbbb", {100}, {}, {}, {}},
    {"a picture that does not fit starts the next line and floats", "aaaaaa <pic_up_w> bb cc dd",
     "aaaaaa|[w] bb|cc dd", {70, 85, 105}, {40, 25, 10}, {0, 0, 45}, {20, 20, 20}},
    {"a missing picture is text", "x <pic_up_q>", "x|NO_SUCH_PICTURE", {}, {}, {}, {}},
    {"picture names keep their letter case", "x <pic_up_P>", "x|NO_SUCH_PICTURE", {}, {}, {}, {}},
    {"a keyword in capitals still names a picture", "x <PIC_UP_p>", "x [p]", {}, {}, {}, {40}},
    {"inline picture raises its line", "a <pic_up_p> b", "a [p] b", {80}, {}, {0}, {40}},
    {"over-wide picture on a line of its own", "aa <pic_up_big> bb", "aa|[big]|bb", {30, 120, 30}, {80, 10, 10},
     {}, {20, 30, 20}},
    {"an indent beyond the width still takes one word a line", "a <pic_up_near> b c", "a|[near]|b|c", {},
     {}, {0, 0, 103, 103}, {}},
    {"left_clip: a picture that does not fit still starts a new line", "<left_clip>aaaaaaa bbbbbbb <pic_up_w> x",
     "{} aaaaaaa bbbbbbb|[w] x", {170, 75}, {}, {0, 0}, {}},
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes. It
// has to stay in the namespace of LayoutCase for that.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Each row of the table runs as a test of its own, so one failing row does not hide the others.
class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, Lines) {
  const LayoutCase& c = GetParam();
  SCOPED_TRACE(c.name);
  const TextStyle plain = PlainStyle();
  FixedPitchText t(100, 200, &plain);
  // The table keeps plain pointers, so these pictures must stay alive while the text is laid out.
  auto p = SolidPicture(30, 40, 0x112233), lo = SolidPicture(30, 10, 0x445566);
  auto w = SolidPicture(40, 20, 0x778899), big = SolidPicture(120, 30, 0xAABBCC);
  auto near = SolidPicture(98, 20, 0xDDEEFF);
  t.AddPicture("p", p.get());
  t.AddPicture("lo", lo.get());
  t.AddPicture("w", w.get());
  t.AddPicture("big", big.get());
  t.AddPicture("near", near.get());
  // Alignment 1 justifies, which is why the gaps can grow. The final false replaces the lines,
  // where true would append to them.
  t.SetText(c.text, 1, false);
  EXPECT_EQ(Describe(t), c.lines);
  // A width counts the blank after each word, the last one included: "aaa bbb" is 40 + 40 = 80. A
  // tab inside a word is one cell, so "a<tab>b" is 30 + 20 = 50; as a word of its own it is five,
  // so "a <TAB>b" is 20 + 60 + 20 = 100.
  if (!c.widths.empty()) {
    EXPECT_EQ(Field(t, &AScrollString::width), c.widths);
  }
  // The free width goes to the gaps between the words: "aa bb cc" is 90 wide, and the 10 left over
  // two gaps makes each 10 + 5 = 15. The last line of a paragraph keeps the plain blank of 10.
  if (!c.gaps.empty()) {
    EXPECT_EQ(Field(t, &AScrollString::gap), c.gaps);
  }
  // A picture that starts a line floats, and the lines beside it are indented by its width plus 5:
  // 40 + 5 = 45 for w and 98 + 5 = 103 for near. An inline picture such as p causes no indent.
  if (!c.indents.empty()) {
    EXPECT_EQ(Field(t, &AScrollString::indent), c.indents);
  }
  if (!c.heights.empty()) {
    EXPECT_EQ(Field(t, &AScrollString::height), c.heights);
  }
}

INSTANTIATE_TEST_SUITE_P(Markup, LayoutTable, ::testing::ValuesIn(kLayoutCases));

TEST(MarkupLayout, EmptyTextAddsNoLineButStillReplaces) {
  FixedPitchText t(100, 100);
  t.SetText("aaa", 1, false);
  // A lone blank is appended and must add nothing, so the single line from "aaa" remains. The
  // empty text after it replaces, and so must remove that line although it brings none itself.
  t.SetText(" ", 1, true);
  EXPECT_EQ(t.lines.size(), 1u);
  t.SetText("", 1, false);
  EXPECT_TRUE(t.lines.empty());
  t.SetText("aaa", 1, false);
  t.SetText("bbb", 1, true);
  EXPECT_EQ(Describe(t), "aaa|bbb");
}

TEST(MarkupLayout, AlignmentFromArgumentAndTagsAcrossParagraphs) {
  FixedPitchText t(100, 100);
  t.SetText("a<br>b<right>c<br>d", 2, false);
  // The tag comes in the middle of the second line, yet the whole line "b c" takes alignment 4,
  // and the paragraph after the break keeps it. Only the first line still has the 2 from the
  // argument.
  EXPECT_EQ(Describe(t), "a|b c|d");
  EXPECT_EQ(Field(t, &AScrollString::alignment), (std::vector<int>{2, 4, 4}));
  t.SetText("e", 1, true);  // the alignment is not kept from call to call
  EXPECT_EQ(t.lines.back().alignment, 1);
}

TEST(MarkupLayout, VerticalPlacementOfPictures) {
  FixedPitchText t(100, 100);
  auto p = SolidPicture(30, 40, 1), lo = SolidPicture(30, 10, 2);
  t.AddPicture("p", p.get());
  t.AddPicture("lo", lo.get());
  // The 10 high picture is lower than the text, so the line stays at 20 and pictureLower is set.
  // The 40 high one raises the line to 40 and leaves pictureLower off. The third paragraph names
  // no picture and must show mode 2 again, not the 1 of the paragraph before it.
  t.SetText("aaa <pic_center_lo> b<br>aaa <pic_down_p> b<br>aaa b", 1, false);
  ASSERT_EQ(t.lines.size(), 3u);
  EXPECT_TRUE(t.lines[0].pictureLower);
  EXPECT_EQ(t.lines[0].verticalMode, 2);
  EXPECT_EQ(t.lines[0].height, 20);
  EXPECT_FALSE(t.lines[1].pictureLower);
  EXPECT_EQ(t.lines[1].verticalMode, 1);
  EXPECT_EQ(t.lines[1].height, 40);
  EXPECT_FALSE(t.lines[2].pictureLower);  // reset for each paragraph
  EXPECT_EQ(t.lines[2].verticalMode, 2);
}

// Tags in any letter case, each with the word it acts on.
struct TagCase {
  std::string text;
  // Bold is 1, italic 2 and underline 4, added together: all three give 7.
  int flags;
  int size;
  bool shadow;
};

TEST(MarkupLayout, TagsInAnyLetterCase) {
  // A closing size tag goes back to the size the call began with, not to the one before it: 20,
  // then 30, then closed gives 16.
  const TagCase cases[] = {
      {"<b>x", 1, 16, false},           {"<B>x", 1, 16, false},          {"<b></B>x", 0, 16, false},
      {"<i>x", 2, 16, false},           {"<I>x", 2, 16, false},          {"<i></i>x", 0, 16, false},
      {"<u>x", 4, 16, false},           {"<U>x", 4, 16, false},          {"<b><i><u>x", 7, 16, false},
      {"<b><i><NORMAL>x", 0, 16, false}, {"<SH>x", 0, 16, true},           {"<sh></Sh>x", 0, 16, false},
      {"<FONT_SIZE_32>x", 0, 32, false}, {"<font_size_20><font_size_30></font_size>x", 0, 16, false},
      {"<font_size_+24>x", 0, 24, false}, {"<font_size_12px>x", 0, 12, false},
      // Out-of-range sizes are held to 1..200; a size that reads as 0 changes nothing.
      {"<font_size_500>x", 0, 200, false}, {"<font_size_99999999999999999999999>x", 0, 200, false},
      {"<font_size_-7>x", 0, 1, false},  {"<font_size_0>x", 0, 16, false}, {"<font_size_x>x", 0, 16, false},
      {"<font_size_>x", 0, 16, false},
  };
  for (const TagCase& c : cases) {
    const TextStyle plain = PlainStyle();
    // Wide enough that nothing wraps, so each case must give exactly one line.
    FixedPitchText t(1000, 100, &plain);
    t.SetText(c.text, 0, false);
    ASSERT_EQ(t.lines.size(), 1u) << c.text;
    // A leading tag leaves an empty word in front, so the x is taken from the end of the line.
    const AScrollWord& x = t.lines[0].words.back();
    EXPECT_EQ(x.text, "x") << c.text;
    EXPECT_EQ(x.style.flags, c.flags) << c.text;
    // The shadow is drawn with a style of its own, which must follow every flag and size change or
    // it would no longer match its glyphs.
    EXPECT_EQ(x.shadowStyle.flags, c.flags) << c.text;
    EXPECT_EQ(x.style.size, c.size) << c.text;
    EXPECT_EQ(x.shadowStyle.size, c.size) << c.text;
    EXPECT_EQ(x.shadowOn, c.shadow) << c.text;
  }
}

TEST(MarkupLayout, InverseExchangesColoursOfTheStyleOnly) {
  FixedPitchText t(1000, 100);
  // Gives the shadow a colour found in neither text nor background, so an exchange that reached
  // the shadow style would show.
  t.SetStyle(t.style, 0x101010);
  t.shadowOn = true;
  t.SetText("<inverse>a <INVERSE>b", 0, false);
  // Word 0 is the empty word left by the leading tag. The first tag swaps the two colours and
  // turns the shadow off for its word; the second swaps the colours back.
  const AScrollWord& a = t.lines[0].words[1];
  const AScrollWord& b = t.lines[0].words[2];
  EXPECT_EQ(a.style.textColor, 0xFFFFFF);
  EXPECT_EQ(a.style.backColor, 0x004129);
  EXPECT_EQ(a.shadowStyle.textColor, 0x101010);
  EXPECT_FALSE(a.shadowOn);
  EXPECT_EQ(b.style.textColor, 0x004129);
  EXPECT_EQ(b.style.backColor, 0xFFFFFF);
}

TEST(MarkupLayout, StylesAndShadowLastForOneCall) {
  const TextStyle plain = PlainStyle();
  FixedPitchText t(1000, 100, &plain);
  t.shadowOn = true;
  // The tags act on the words of this call only, so the object's own style and shadow switch must
  // read the same afterwards, and the next call starts from them again.
  t.SetText("<b><font_size_30></sh>a", 0, false);
  EXPECT_FALSE(t.lines[0].words.back().shadowOn);
  EXPECT_EQ(t.style.flags, 0);
  EXPECT_EQ(t.style.size, 16);
  EXPECT_TRUE(t.shadowOn);  // one page cannot switch the shadow off for the next
  t.SetText("b", 0, true);
  const AScrollWord& b = t.lines.back().words.back();
  EXPECT_EQ(b.style.flags, 0);
  EXPECT_EQ(b.style.size, 16);
  EXPECT_TRUE(b.shadowOn);
}

TEST(MarkupLayout, ParagraphWithoutLinesLeavesEarlierLinesAlone) {
  FixedPitchText t(100, 100);
  t.SetText("<font_size_32>aaa", 0, false);
  ASSERT_EQ(t.lines.size(), 1u);
  EXPECT_EQ(t.lines[0].gap, 20);  // the blank at 32 points
  // The empty paragraph makes no line, so the last line in the list is still the one from the
  // first call. Finishing the paragraph must not set that line's gap back to the 10 of a 16-point
  // blank.
  t.SetText("\nbbb", 0, true);  // starts with an empty paragraph
  EXPECT_EQ(t.lines[0].gap, 20);
  EXPECT_EQ(Describe(t), "{} aaa|bbb");
}

TEST(MarkupLayout, LaterLinesOfAParagraphStartAtTheLetterHeight) {
  FixedPitchText t(100, 100);
  // The first line ends in 8-point text; the next starts at the 8-point letter height.
  t.SetText("aaaaaaa <font_size_8>bb cccccccccccccccccc", 0, false);
  ASSERT_EQ(t.lines.size(), 2u);
  // The 16-point text holds the first line at 20 although it ends in smaller type. A second line
  // that started from the default style would be 20 as well, not 12.
  EXPECT_EQ(t.lines[0].height, 20);
  EXPECT_EQ(t.lines[1].height, 12);
}

TEST(MarkupMeasures, TotalHeightAndLinesFitting) {
  FixedPitchText t(100, 50);
  auto p = SolidPicture(30, 40, 1);
  t.AddPicture("p", p.get());
  t.SetText("a<br>b<br>c<br>d<br>e", 0, false);
  // Every line takes its height of 20 plus the spacing of 2.
  EXPECT_EQ(t.TotalHeight(), 5 * 22);
  struct {
    int h, start, fitting;
  } cases[] = {{50, 0, 2}, {60, 0, 2}, {61, 0, 3}, {200, 0, 4}, {50, 3, 1}, {50, 4, 0}, {50, 7, 0}, {50, -1, 0},
               {20, 0, 0}, {21, 0, 1}};
  for (const auto& c : cases) {
    t.height = c.h;
    EXPECT_EQ(t.LinesFitting(c.start), c.fitting) << c.h << " " << c.start;
  }
  // The appended line is as high as its picture, 40, plus the spacing of 2.
  t.SetText("a <pic_up_p>", 0, true);
  EXPECT_EQ(t.TotalHeight(), 5 * 22 + 42);
  t.ClearLines();
  EXPECT_EQ(t.TotalHeight(), 0);
  EXPECT_EQ(t.LinesFitting(0), 0);
}

}  // namespace
