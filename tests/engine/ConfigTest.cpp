// OConfig: the parser's position rules, the getters' conversions, the setters and the writing form.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cstring>
#include <map>
#include <string>

#include "engine/Config.h"

namespace {

using Values = std::map<std::string, std::string>;

// Sections show up in the store as dotted prefixes of the key, and values keep their quotes and
// brackets. In "A = { b = 1 ..." the pair is stored as "A.b" with the text "1". Decoding quotes
// and escapes is left to the getters, so a change to the parser that strips them would break both
// these rows and the string getters.
TEST(ConfigParseTest, CasesOfTheSyntax) {
  const struct {
    // A std::string and not a char pointer, because one row carries a zero byte in its middle:
    // "a\0= 1\n" is 6 bytes long, and a C string would end after the first.
    std::string text;
    // 0 for a parse that ended normally, 1 for an error. An open section alone gives 0, a name
    // without a value gives 1.
    int result;
    Values stored;
  } cases[] = {
      {"", 0, {}},
      {"a = 1", 0, {{"a", "1"}}},
      {"a=1", 0, {{"a", "1"}}},
      {"a =", 1, {}},
      {"a = ", 0, {{"a", ""}}},
      {"a = 1\nb", 1, {{"a", "1"}}},                  // a dangling name at the end
      {"= 5\nb = 1", 0, {}},                           // an empty name ends the parse
      {"a = 1\n\n  = 2\nb = 3\n", 0, {{"a", "1"}}},
      {"A = {\n b = 1\n}\nc = 2\n", 0, {{"A.b", "1"}, {"c", "2"}}},
      {"A = {\n b = 1\nc = 2\n", 0, {{"A.b", "1"}, {"A.c", "2"}}},  // open sections are no error
      {"A = { B = { x = 1 }}\ny = 2\n", 0, {{"A.B.x", "1"}, {"y", "2"}}},  // "}}" closes twice
      {"A.B = {\n c = 1\n}\nd = 2\n", 0, {{"A.B.c", "1"}, {"A.d", "2"}}},  // "}" drops one component
      {"A = { b = }\nc = 1\n", 0, {{"A.b", ""}, {"c", "1"}}},
      {"}", 1, {}},
      {"a = 1}\n", 1, {{"a", "1"}}},  // no section is open
      {"a}b = 1\n", 0, {{"a}b", "1"}}},
      {"A = {", 1, {}},
      {"A = {  ", 0, {}},
      {"a = // nothing", 1, {}},
      {"a = 1//x\n", 0, {{"a", "1//x"}}},
      {"// c\na // c\n= // c\n 1\n", 0, {{"a", "1"}}},
      {"A = { // c\n b = 1 }\n", 0, {{"A.b", "1"}}},
      {"a = 1 \r\n b\t=\t2 \r\n", 0, {{"a", "1"}, {"b", "2"}}},
      {"a = 1\na = 2\n", 0, {{"a", "2"}}},
      {"a = [1 2 3] b = \"q r\" c = tok\n", 0, {{"a", "[1 2 3]"}, {"b", "\"q r\""}, {"c", "tok"}}},
      {"a = [1 2", 0, {{"a", "[1 2]"}}},      // the closing bracket is appended
      {"a = \"abc", 0, {{"a", "\"abc\""}}},  // and the closing quote
      {"a = \"x\\\"y\"\n", 0, {{"a", "\"x\\\"y\""}}},                     // escaped quote
      {"a = \"x\\\\\" b = 2\n", 0, {{"a", "\"x\\\\\""}, {"b", "2"}}},   // two backslashes escape nothing
      {"a = \"x\\\\\\\" b\"\n", 0, {{"a", "\"x\\\\\\\" b\""}}},       // three do
      {"a = \"x\\\\\\\\\"b = 2\n", 0, {{"a", "\"x\\\\\\\\\""}, {"b", "2"}}},  // four do not
      {"L = {[1][2]}", 1, {}},  // the block ends at the end of the text
      {"L = {[1][2]}\n", 0, {{"L", "{[1][2]}"}}},
      {"L = {\n [1 2] // first\n [3 4]\n}\n", 0, {{"L", "{[1 2][3 4]}"}}},
      {"L = { [1 } 2] y }\nz = 1\n", 0, {{"L", "{[1 } 2]}"}, {"z", "1"}}},
      {"L = {\n [1 2] // no line feed", 1, {}},
      {"L = {\n [1 2\n", 1, {}},
      {"L = {[1]}x = 2\n", 0, {{"L", "{[1]}"}, {"x", "2"}}},
      {std::string("a\0= 1\n", 6), 0, {{"a", "1"}}},  // a zero byte is a blank
  };
  for (const auto& c : cases) {
    // PrintToString escapes line feeds, tabs and zero bytes, so a failing row can be told from its
    // neighbours in the output.
    SCOPED_TRACE(testing::PrintToString(c.text));
    OConfig config;
    config.error = c.result == 0;  // the parse must set or clear it
    EXPECT_EQ(config.Parse(c.text), c.result);
    EXPECT_EQ(config.error, c.result == 1);
    // Compared for failing rows too: pairs read before the error stay in the store. "a = 1}\n"
    // returns 1 because of the stray brace, yet "a" is kept.
    EXPECT_EQ(config.Values(), c.stored);
  }
}

TEST(ConfigParseTest, LoadFromTextStopsAtZeroAndEmptiesTheStore) {
  OConfig config;
  EXPECT_EQ(config.LoadFromText("a = 1\nb = 2\n"), 0);
  // The zero byte after the 3 ends this C string, so "d" is not read, whereas Parse takes a length
  // and treats a zero as a blank. The names "a" and "b" of the load before must be gone as well.
  EXPECT_EQ(config.LoadFromText("c = 3\0d = 4\n"), 0);
  EXPECT_EQ(config.Values(), (Values{{"c", "3"}}));
  // Null counts as an empty text: the result is 0 and the old pairs are still dropped.
  EXPECT_EQ(config.LoadFromText(nullptr), 0);
  EXPECT_TRUE(config.Values().empty());
}

// The byte 0xC3 is 195 unsigned and sorts after 'z' (122). Compared as a signed char it would be
// -61 and come before 'Z' (90). The writer's output order hangs on this order.
TEST(ConfigParseTest, KeysAreOrderedAsUnsignedBytes) {
  OConfig config;
  ASSERT_EQ(config.Parse("\xC3\xA9 = 1\nz = 2\nZ = 3\n"), 0);
  std::string order;
  for (const auto& entry : config.Values()) order += entry.first[0];
  EXPECT_EQ(order, "Zz\xC3");
}

// Sends the value through the parser under the key "k", so a getter test works on the text the
// parser really stores and not on a hand-made one. The line feed ends the value.
OConfig StoreOf(const std::string& value) {
  OConfig config;
  config.Parse("k = " + value + "\n");
  return config;
}

// Decimal text is read as far as it makes a number and clamped to the int range. Hexadecimal needs
// a small "0x", clamps at 32 bits and is then taken as signed, so both 0xFFFFFFFF and
// 0x123456789ABC give -1. A quoted "7" gives 0, since the stored text begins with the quote.
TEST(ConfigGetTest, Int) {
  const struct {
    const char* value;
    int expected;
  } cases[] = {
      {"0x1F", 31},  {"0x1f", 31},          {"12abc", 12},       {"\"7\"", 0},
      {"[1 2]", 0},  {"-42", -42},          {"+7", 7},           {"0X1F", 0},
      {"0x", -5},    {"0xZZ", -5},          {"x12", 0},          {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},            {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
      {"0xFFFFFFFF", -1}, {"0x7FFFFFFF", INT_MAX}, {"0x123456789ABC", -1},
  };
  for (const auto& c : cases) {
    OConfig config = StoreOf(c.value);
    config.error = true;
    // The default -5 tells two failures apart: "0x" without digits returns the default, while a
    // text such as "x12" returns 0. Neither sets the error flag, which reports a missing key.
    EXPECT_EQ(config.GetInt("k", -5), c.expected) << c.value;
    EXPECT_FALSE(config.error);
  }
  OConfig config;
  EXPECT_EQ(config.GetInt("missing", 9), 9);
  EXPECT_TRUE(config.error);
}

// "1,5" must stop at the comma and give 1.0 even where the locale would accept it as 1.5. Words
// such as "inf" and "nan" give 0.0, though strtod would take them, and overflow is clamped to
// DBL_MAX. The limit applies to digits and exponent together: 30 digits with e300 overflow,
// although neither part does so alone.
TEST(ConfigGetTest, FloatIgnoresTheLocale) {
  const struct {
    const char* value;
    double expected;
  } cases[] = {
      {"1.5", 1.5},       {"-2.5e3", -2500.0}, {".5", 0.5},     {"+3.", 3.0},   {"3.25xyz", 3.25},
      {"1e", 1.0},        {"1,5", 1.0},        {"abc", 0.0},    {"inf", 0.0},   {"nan", 0.0},
      {"\"2.5\"", 0.0},   {"1e999", DBL_MAX},  {"-1e999", -DBL_MAX}, {"1e-999", 0.0},
      {"0.00000000000000000000000000001e-400", 0.0}, {"123456789012345678901234567890e300", DBL_MAX},
  };
  // A locale with a decimal comma, when the system has one, must change nothing.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  // setlocale returns null and changes nothing for a locale that is not installed, so the first
  // name accepted stays in force for the checks below. "C.UTF-8" comes last because its decimal
  // sign is a point.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
  }
  for (const auto& c : cases) {
    OConfig config = StoreOf(c.value);
    EXPECT_EQ(config.GetFloat("k", -1.0), c.expected) << c.value;
    EXPECT_FALSE(config.error);
  }
  OConfig config;
  // Checked while the chosen locale is still set, because the writing side must use a point too.
  // The stored form has six decimals.
  config.SetFloat("f", 1.5);
  EXPECT_EQ(config.Values().at("f"), "1.500000");
  // The locale belongs to the whole process, so it has to be put back for later tests. The checks
  // above are EXPECT and not ASSERT, which would return early and skip this line. The name was
  // copied to a string since a later setlocale call may overwrite the buffer it returned.
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(config.GetFloat("missing", 2.5), 2.5);
  EXPECT_TRUE(config.error);
}

// A run of separators counts as one, so "[1,2,,3]" has three numbers. A piece that is no number
// still takes a place, as 0: "[1 x 2z]" gives 1, 0, 2.
TEST(ConfigGetTest, IntArray) {
  const struct {
    const char* value;
    char separator;
    std::vector<int> expected;
  } cases[] = {
      {"[1 2 3]", ' ', {1, 2, 3}},  {"[1 2 3 ]", ' ', {1, 2, 3}}, {"[  4   -5 ]", ' ', {4, -5}},
      {"[]", ' ', {}},              {"[1,2,,3]", ',', {1, 2, 3}}, {"[1 x 2z]", ' ', {1, 0, 2}},
      {"abc", ' ', {0}},            {"[99999999999]", ' ', {INT_MAX}},
  };
  for (const auto& c : cases) {
    OConfig config = StoreOf(c.value);
    int count = -1;
    const std::unique_ptr<int[]> numbers = config.GetIntArray("k", &count, c.separator);
    // An empty list "[]" must give a non-null array with the count 0. That is how a caller tells
    // it from a missing key, which gives null.
    ASSERT_NE(numbers, nullptr) << c.value;
    EXPECT_EQ(std::vector<int>(numbers.get(), numbers.get() + count), c.expected) << c.value;
  }
  OConfig config;
  // Starts at 7 to show that a missing key writes 0 to the count and does not leave it as it was.
  int count = 7;
  EXPECT_EQ(config.GetIntArray("missing", &count, ' '), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(config.error);
}

// Both getters drop the first and last byte of the stored text without looking whether they are
// quotes, then decode the escapes. An unknown escape such as \q keeps its backslash.
TEST(ConfigGetTest, StringAndText) {
  const struct {
    const char* value;
    std::string string;
    const char* text;
  } cases[] = {
      {"abc", "b", "b"},  // a bare value loses its first and last byte
      {"a", "", ""},
      {"\"\"", "", ""},
      {"\"x\\\"y\"", "x\"y", "x\"y"},
      {"\"a\\nb\\tc\\\\d\\qe\"", "a\nb\tc\\d\\qe", "a\nb\tc\\d\\qe"},
      {"\"ab\\0cd\"", std::string("ab\0cd", 5), "ab"},  // an escaped zero ends the text copy
      {"xend\\y", "end\\", "end\\"},  // a backslash at the end stays
  };
  for (const auto& c : cases) {
    OConfig config = StoreOf(c.value);
    config.error = true;
    EXPECT_EQ(config.GetString("k", "dflt"), c.string) << c.value;
    EXPECT_FALSE(config.error);
    // The array GetText returns is a temporary that lives to the end of this statement, so its
    // pointer may be used here but not kept.
    EXPECT_STREQ(config.GetText("k", "dflt").get(), c.text) << c.value;
  }
  OConfig config;
  EXPECT_EQ(config.GetString("missing", "dflt"), "dflt");
  EXPECT_TRUE(config.error);
  EXPECT_STREQ(config.GetText("missing", "dflt").get(), "dflt");
  // A null default comes back as an empty text, so the caller gets a pointer it can read in this
  // case too.
  EXPECT_STREQ(config.GetText("missing", nullptr).get(), "");
  EXPECT_TRUE(config.error);
}

TEST(ConfigSetTest, StoredTexts) {
  OConfig config;
  config.error = true;
  config.SetInt("i", -7, false);
  config.SetInt("h", 31, true);
  // Hexadecimal writes the 32-bit pattern without padding: 31 becomes 0x1F and -1 becomes
  // 0xFFFFFFFF, which GetInt turns back into -1.
  config.SetInt("n", -1, true);
  config.SetFloat("f", -0.25);
  const int six[6] = {1, 2, 3, -4, 5, 60};
  config.SetIntArray("a", six, 6, ' ');
  config.SetIntArray("e", six, 0, ' ');
  // The length 13 is given because the text holds a zero byte. Quote, tab, line feed, zero and
  // backslash are escaped on storing, while the carriage return goes in as it is.
  config.SetString("s", std::string("q\"t\tl\nz\0b\\r\r.", 13));
  EXPECT_TRUE(config.error);  // setters leave the flag alone
  EXPECT_EQ(config.Values(), (Values{{"i", "-7"},
                                     {"h", "0x1F"},
                                     {"n", "0xFFFFFFFF"},
                                     {"f", "-0.250000"},
                                     {"a", "[1 2 3 -4 5 60]"},
                                     {"e", "[]"},
                                     {"s", "\"q\\\"t\\tl\\nz\\0b\\\\r\r.\""}}));
  EXPECT_EQ(config.GetInt("h", 0), 31);
  EXPECT_EQ(config.GetInt("n", 0), -1);
  config.SetInt("i", 8);
  EXPECT_EQ(config.GetInt("i", 0), 8);
}

TEST(ConfigSetTest, EveryByteSurvivesSetStringAndTheText) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Texts that would mean something to the parser outside quotes, such as "}" and "// x", and runs
  // of backslashes before a quote, where the number of backslashes decides whether the quote ends
  // the value.
  const std::string tricky[] = {all, "\\", "\\\"", "\"", "a\\\\\"b", "}", "// x", std::string(3, '\0')};
  OConfig config;
  for (std::size_t i = 0; i < std::size(tricky); ++i) config.SetString(("S.v" + std::to_string(i)).c_str(), tricky[i]);
  OConfig back;
  ASSERT_EQ(back.Parse(config.Serialize()), 0);
  for (std::size_t i = 0; i < std::size(tricky); ++i) {
    const std::string key = "S.v" + std::to_string(i);
    // The direct read and the read after writing and parsing are checked apart, so a failure shows
    // whether the escaping or the written form is at fault.
    EXPECT_EQ(config.GetString(key.c_str(), "?"), tricky[i]) << i;
    EXPECT_EQ(back.GetString(key.c_str(), "?"), tricky[i]) << i;
  }
}

// The output follows the key order of the store and not the input: Options comes before Scores and
// Game before Music.
TEST(ConfigWriteTest, NestedSectionsWithTabs) {
  OConfig config;
  ASSERT_EQ(config.Parse("Music = 1\nGame = { Scores = { Table = 7 } Options = { Level = 0 } }\n"), 0);
  config.error = true;
  EXPECT_EQ(config.Serialize(),
            "Game = {\n\tOptions = {\n\t\tLevel=0\n\t}\n\tScores = {\n\t\tTable=7\n\t}\n}\nMusic=1\n");
  EXPECT_FALSE(config.error);
  OConfig empty;
  EXPECT_EQ(empty.Serialize(), "");
}

// Between two keys the writer closes the sections the next key leaves and opens those it enters.
// From A.B.y to A.D.z it closes B and opens D inside the A that is still open; before Z it closes
// A as well.
TEST(ConfigWriteTest, DeepAndSiblingLevels) {
  OConfig config;
  config.SetInt("A.B.C.x", 1);
  config.SetInt("A.B.y", 2);
  config.SetInt("A.D.z", 3);
  config.SetInt("A.w", 4);
  config.SetInt("Z", 5);
  EXPECT_EQ(config.Serialize(),
            "A = {\n"
            "\tB = {\n"
            "\t\tC = {\n"
            "\t\t\tx=1\n"
            "\t\t}\n"
            "\t\ty=2\n"
            "\t}\n"
            "\tD = {\n"
            "\t\tz=3\n"
            "\t}\n"
            "\tw=4\n"
            "}\n"
            "Z=5\n");
}

TEST(ConfigWriteTest, StoresOfTheSystemRoundTrip) {
  OConfig config;
  const int levels[6] = {3, 0, 12, 7, 1, 2};
  config.SetInt("WindowMode", 0);
  config.SetFloat("Game.Volume", 0.75);
  config.SetString("Game.Player.Name", "Ann \"the\" Tab\tand\\slash");
  config.SetIntArray("Game.Scores.Table", levels, 6, ' ');
  config.SetInt("CClassicCollapseGame.levelsCount", 30);
  config.SetInt("CClassicCollapseGame.easy.level1.colors", 4);
  config.SetString("Help", "");
  config.SetString("Line", "one\ntwo\r\n");
  OConfig back;
  ASSERT_EQ(back.Parse(config.Serialize()), 0);
  // Compares the stored texts, not decoded values, so a float has to come back as "0.750000" and
  // not just as an equal number.
  EXPECT_EQ(back.Values(), config.Values());
  // List blocks keep their form through the writer.
  OConfig lists;
  // The first closing brace ends the list block, the second the Demo section. The line feeds
  // between the rows are dropped on reading, so the written block is a single line.
  ASSERT_EQ(lists.Parse("Demo = { L = {\n [1 2]\n [3 4]\n}\n}\n"), 0);
  OConfig listsBack;
  ASSERT_EQ(listsBack.Parse(lists.Serialize()), 0);
  EXPECT_EQ(listsBack.Values(), (Values{{"Demo.L", "{[1 2][3 4]}"}}));
}

// A name is a section when some key continues it with a dot. "Gam" starts a key but ends inside a
// component, and "Game.Options.Level" is a whole key with nothing below it. One dot at the end is
// accepted, two are not.
TEST(ConfigSectionTest, HasSection) {
  OConfig config;
  ASSERT_EQ(config.Parse("Game = { Options = { Level = 0 } }\nMusic = 1\n"), 0);
  config.error = true;
  const struct {
    const char* name;
    bool expected;
  } cases[] = {{"Game", true},          {"Game.", true},  {"Game.Options", true}, {"Gam", false},
               {"Game.Options.Level", false}, {"Music", false}, {"", false},  {"Game..", false}};
  for (const auto& c : cases) EXPECT_EQ(config.HasSection(c.name), c.expected) << c.name;
  EXPECT_FALSE(config.HasSection(nullptr));
  EXPECT_TRUE(config.error);  // left alone
}

TEST(ConfigParseTest, HostileNestingIsBounded) {
  // Ever deeper sections make every stored key as long as the nesting; the parse gives up instead
  // of building gigabytes of keys.
  std::string text;
  // Each opening adds 9 bytes to the prefix, the name and a dot, so the full depth would make it
  // 1,800,000 bytes long, built again for each of the 200,000 values that follow.
  for (int i = 0; i < 200000; ++i) text += "abcdefgh={";
  for (int i = 0; i < 200000; ++i) text += "k=1\n";
  OConfig config;
  EXPECT_EQ(config.Parse(text), 1);
  EXPECT_TRUE(config.error);
  // The repeated lines all name the same key, so one entry is left however many were read. It also
  // shows that a value was stored before the parse gave up.
  EXPECT_EQ(config.Values().size(), 1u);
}

}  // namespace
