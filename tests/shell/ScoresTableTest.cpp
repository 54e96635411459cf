// The top-10 table: reading order, the text form's line rules and the per-player limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/ScoresTable.h"

namespace {

// The records from the best down, as "name score" (and the date where asked).
std::vector<std::string> Walk(const TScoresTable& table, bool withDate = false) {
  std::vector<std::string> out;
  for (auto it = table.records.rbegin(); it != table.records.rend(); ++it) {
    out.push_back((withDate ? it->second.date + " " : "") + it->second.name + " " + it->second.kind +
                  " " + std::to_string(it->first));
  }
  return out;
}

using Rows = std::vector<std::string>;

TEST(ScoresTable, ReadsLinesByTheirRules) {
  const struct {
    const char* text;
    Rows expected;
  } cases[] = {
      {"d\tBob\t1\t500\nd\tAnn\t1\t700\n", {"Ann 1 700", "Bob 1 500"}},
      // three fields, then five: both skipped; the next line starts afresh
      {"a\tb\tc\nx\tAnn\t1\t10\n", {"Ann 1 10"}},
      {"a\tb\tc\td\te\nx\tAnn\t1\t10\n", {"Ann 1 10"}},
      {"d\tEve\t2\t42", {"Eve 2 42"}},            // final line without a line feed
      {"d\tEve\t2\t-7\r\n", {"Eve 2 -7"}},        // carriage return ignored
      {"d\tEve\t2\tlots\n", {"Eve 2 0"}},         // letters read as 0
      {"d\tEve\t2\t  12abc\n", {"Eve 2 12"}},     // digits up to the first other character
      {"\n\n\r\n", {}},                           // empty lines
      {"", {}},
  };
  for (const auto& c : cases) {
    TScoresTable table;
    EXPECT_EQ(table.FromText(c.text), 1);
    EXPECT_EQ(Walk(table), c.expected) << c.text;
  }
}

TEST(ScoresTable, ThreeFieldLineKeepsItsDateOutOfTheNextRecord) {
  TScoresTable table;
  table.FromText("a\tb\tc\nx\tAnn\t1\t10\n");
  EXPECT_EQ(Walk(table, true), Rows{"x Ann 1 10"});
}

TEST(ScoresTable, WritesTenBestPerNameAndKind) {
  TScoresTable table;
  for (int i = 1; i <= 12; ++i) table.AddText("d\tBob\t2\t" + std::to_string(i * 100));
  table.AddText("d\tAnn\t2\t50");
  std::string text;
  table.ToText(text);
  TScoresTable back;
  back.FromText(text);
  const Rows walked = Walk(back);
  ASSERT_EQ(walked.size(), 11u);
  EXPECT_EQ(walked.front(), "Bob 2 1200");
  EXPECT_EQ(walked[9], "Bob 2 300") << "Bob's ten best only";
  EXPECT_EQ(walked.back(), "Ann 2 50");
  // A second write counts afresh.
  std::string again;
  table.ToText(again);
  EXPECT_EQ(again, text);
}

TEST(ScoresTable, EqualScoresSwapPlacesThroughTheTextForm) {
  TScoresTable table;
  table.AddText("d\tFirst\t0\t100");
  table.AddText("d\tSecond\t0\t100");
  std::string text;
  table.ToText(text);
  EXPECT_EQ(text, "d\tSecond\t0\t100\nd\tFirst\t0\t100\n");
  TScoresTable back;
  back.FromText(text);
  EXPECT_EQ(Walk(back), (Rows{"First 0 100", "Second 0 100"}));
}

TEST(ScoresTable, CounterKeyJoinsNameAndKind) {
  TScoresTable table;
  for (int i = 0; i < 6; ++i) table.AddText("d\tA10\t0\t" + std::to_string(i));
  for (int i = 0; i < 6; ++i) table.AddText("d\tA\t100\t" + std::to_string(10 + i));
  std::string text;
  table.ToText(text);
  TScoresTable back;
  back.FromText(text);
  EXPECT_EQ(back.records.size(), 10u) << "A10+0 and A+100 share the key A100";
}

TEST(ScoresTable, AddTextTakesTheScoreAfterTheLastTab) {
  TScoresTable table;
  table.AddText("5-11-103\tAnn\t302\t9000");
  table.AddText("USD\tBob\t1\t\t77");  // a fourth tab stores nothing; the score follows it
  EXPECT_EQ(Walk(table, true), (Rows{"5-11-103 Ann 302 9000", "USD Bob 1 77"}));
}

TEST(ScoresTable, EraseKindIsExactAndEmptyTableWritesNothing) {
  TScoresTable table;
  table.AddText("d\ta\t1\t1");
  table.AddText("d\tb\t100\t2");
  table.AddText("d\tc\t101\t3");
  table.EraseKind("1");
  EXPECT_EQ(Walk(table), (Rows{"c 101 3", "b 100 2"}));
  table.Clear();
  std::string text = "kept";
  table.ToText(text);
  EXPECT_EQ(text, "kept");
}

}  // namespace
