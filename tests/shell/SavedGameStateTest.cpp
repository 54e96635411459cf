// The save files: paths, the common keys and the continue rule's inputs, the options and damaged files.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Config.h"
#include "shell/SavedGameState.h"
#include "shell/ScoresTable.h"
#include "support/ScratchFolder.h"

namespace {

using tilebox::SavedCommonState;
using tilebox::SavedOptions;

// The state path joins the family name and the kind number with an underscore, while the options
// path has no number. The name's letter case is kept, so "FacetRun" must not become "facetrun".
TEST(SavedGameState, FilePaths) {
  EXPECT_EQ(tilebox::StateFilePath("tumbletile", 4), "save/tumbletile_4.sav");
  EXPECT_EQ(tilebox::StateFilePath("FacetRun", 1), "save/FacetRun_1.sav");
  EXPECT_EQ(tilebox::OptionsFilePath("GRush"), "save/GRush.sav");
  // What a file holds, by its path: the families' options files hold no game.
  using tilebox::SavedContent;
  // This test creates none of these files, so the answer has to come from the path text alone. The
  // number after the underscore is what tells a game from its family's options.
  const std::pair<const char*, SavedContent> contents[] = {
      {"save/tumbletile.sav", SavedContent::kOptions}, {"save/FacetRun.sav", SavedContent::kOptions},
      {"save/GRush.sav", SavedContent::kOptions},      {"save/tumbletile_4.sav", SavedContent::kGame},
      {"save/FacetRun_1.sav", SavedContent::kGame},    {"save/GRush_2.sav", SavedContent::kGame},
      {"tilebox.cfg", SavedContent::kSettings}};
  for (const auto& [path, content] : contents) EXPECT_EQ(tilebox::ContentOfFile(path), content) << path;
}

TEST(SavedGameState, CommonKeysRoundTripThroughTheFile) {
  tilebox::test::ScratchFolder folder;
  OConfig store;
  // WriteCommonKeys has to add to the store it is given. If it cleared the store first, the
  // family's own values would be lost with each save.
  store.SetInt("Family.Own", 7);  // the family's keys are kept
  TScoresTable table;
  table.AddText("1-1-100\tAnn\t201\t900");
  // The values are, in order, autosave, level, score and newGameNeeded. The last is false on
  // purpose: a missing key reads as true, so a key lost on the way would show.
  SavedCommonState state{true, 2, 4500, false};
  tilebox::WriteCommonKeys(store, state, table);
  ASSERT_TRUE(tilebox::SaveSaveFile(tilebox::StateFilePath("test", 2), store));

  OConfig back;
  ASSERT_TRUE(tilebox::LoadSaveFile("save/test_2.sav", back));
  EXPECT_EQ(back.GetInt("Family.Own", 0), 7);
  SavedCommonState read;
  TScoresTable readTable;
  readTable.AddText("x\tOld\t0\t1");  // emptied before the read
  EXPECT_TRUE(tilebox::ReadCommonKeys(back, read, readTable));
  EXPECT_TRUE(read.autosave);
  EXPECT_EQ(read.level, 2);
  EXPECT_EQ(read.score, 4500);
  EXPECT_FALSE(read.newGameNeeded);
  // One record proves both halves: Ann came back from the file, and Old, who was only in memory,
  // is gone.
  ASSERT_EQ(readTable.records.size(), 1u);
  EXPECT_EQ(readTable.records.begin()->second.name, "Ann");
}

// Six records go in and three come out. The name of 200 letters is cut to 25 and the control
// character is dropped from "Ann". The scores 100000000, 2147483647 and -7 lie outside 0 to
// 99999999, so their whole records go, while a score of 0 stays.
TEST(SavedGameState, TheTop10ReadFromASaveHoldsWhatAGameWrites) {
  // Names as the name field takes them (25 printable characters), scores the counter shows.
  TScoresTable written;
  const std::string longName(200, 'W');
  for (const std::string& line : {"d\t" + longName + "\t1\t500", std::string("d\tA\x01nn\t1\t99999999"),
                                  std::string("d\tBig\t1\t100000000"), std::string("d\tHuge\t1\t2147483647"),
                                  std::string("d\tLow\t1\t-7"), std::string("d\tNOBODY\t1\t0")}) {
    written.AddText(line);
  }
  OConfig store;
  tilebox::WriteCommonKeys(store, SavedCommonState{}, written);
  SavedCommonState state;
  TScoresTable table;
  tilebox::ReadCommonKeys(store, state, table);
  std::vector<std::pair<int, std::string>> read;
  // The table is ordered by score with the lowest first, so the expected list runs 0, 500,
  // 99999999 and not in the order the lines were added.
  for (const auto& [score, rec] : table.records) read.emplace_back(score, rec.name);
  const std::vector<std::pair<int, std::string>> expected = {{0, "NOBODY"}, {500, std::string(25, 'W')}, {99999999, "Ann"}};
  EXPECT_EQ(read, expected);
}

// A number too wide for its type must not wrap into the valid range. Cut to 32 bits, 4294967396
// would become 100 and so would -4294967196; 2^64 + 100 does the same at 64 bits, and 2^128 + 100
// at 128.
TEST(SavedGameState, ATop10ScoreBeyondTheCounterIsRefusedWhateverItsWidth) {
  // The score field of a hand-made save, and the score read back (none: the record is refused).
  const struct {
    const char* text;
    std::optional<int> score;
  } cases[] = {
      {"99999999", 99999999},
      {"100000000", std::nullopt},
      {"2147483647", std::nullopt},
      {"2147483648", std::nullopt},
      {"4294967296", std::nullopt},            // 2^32
      {"4294967396", std::nullopt},            // 2^32 + 100
      {"4294967295", std::nullopt},            // 2^32 - 1
      {"18446744073709551716", std::nullopt},  // 2^64 + 100
      {"340282366920938463463374607431768211556", std::nullopt},  // 2^128 + 100
      {"-1", std::nullopt},
      {"-4294967196", std::nullopt},  // -(2^32 - 100)
      {"-18446744073709551516", std::nullopt},
      {"0", 0},
      {"-0", 0},
      {"00000000000000000000000000000099999999", 99999999},  // leading zeros of any width
      {"  +500x", 500},                                         // as the table reads a number
      {"99999999 4294967396", 99999999},
      {"lots", 0},
  };
  for (const auto& c : cases) {
    OConfig store;
    // The text goes straight under the key, past AddText and WriteCommonKeys, so the check on
    // reading is what gets tested.
    store.SetString("Game.Scores.Table", std::string("d\tAnn\t1\t") + c.text + "\n");
    SavedCommonState state;
    TScoresTable table;
    // The result is ignored because this store has no level, score or autosave key, which counts
    // as a failed read. The table must be filled even so.
    tilebox::ReadCommonKeys(store, state, table);
    if (c.score) {
      ASSERT_EQ(table.records.size(), 1u) << c.text;
      EXPECT_EQ(table.records.begin()->first, *c.score) << c.text;
    } else {
      // The streamed text is evaluated only when the expectation fails, that is, when the table
      // has a record, so begin() is not dereferenced on an empty table.
      EXPECT_TRUE(table.records.empty()) << c.text << " read as " << table.records.begin()->first;
    }
    // Saved back as it was read.
    std::string saved;
    // ToText adds nothing for an empty table, so a refused record leaves the string empty. An
    // accepted one is written in plain form: "  +500x" comes back as 500 and "-0" as 0.
    table.ToText(saved);
    EXPECT_EQ(saved, c.score ? "d\tAnn\t1\t" + std::to_string(*c.score) + "\n" : "") << c.text;
  }
}

// One bad key fails the read but does not spoil the others: with the score missing, level 2 is
// still delivered. A level that is missing or above 2 becomes 0. A missing NewGameNeeded reads as
// true and is no failure, as the first case shows.
TEST(SavedGameState, MissingOrBadCommonKeysCountAsAFailedRead) {
  const struct {
    const char* text;
    bool complete;
    int level;
    bool newGameNeeded;
  } cases[] = {
      {"Game.Options.Level = 1\nGame.Options.Score = 5\nGame.Options.Autosave = 1\n", true, 1, true},
      {"Game.Options.Score = 5\nGame.Options.Autosave = 1\n", false, 0, true},
      {"Game.Options.Level = 2\nGame.Options.Autosave = 1\n", false, 2, true},
      {"Game.Options.Level = 2\nGame.Options.Score = 5\n", false, 2, true},
      {"Game.Options.Level = 3\nGame.Options.Score = 5\nGame.Options.Autosave = 1\n", false, 0, true},
      {"Game.Options.Level = 1\nGame.Options.Score = -5\nGame.Options.Autosave = 1\n", false, 1, true},
      // More than the eight-digit counter shows, near 2^31 included: the next removal would overflow.
      {"Game.Options.Level = 1\nGame.Options.Score = 100000000\nGame.Options.Autosave = 1\n", false, 1, true},
      {"Game.Options.Level = 1\nGame.Options.Score = 2147483000\nGame.Options.Autosave = 1\n", false, 1, true},
      {"Game.Options.Level = 1\nGame.Options.Score = 99999999\nGame.Options.Autosave = 1\n", true, 1, true},
      {"Game.Options.Level = 1\nGame.Options.Score = 5\nGame.Options.Autosave = 1\n"
       "Game.Options.NewGameNeeded = 0\n",
       true, 1, false},
  };
  for (const auto& c : cases) {
    OConfig store;
    // The text itself must parse, so that a false result below can come only from the keys and
    // their values.
    ASSERT_EQ(store.Parse(c.text), 0);
    SavedCommonState s;
    TScoresTable table;
    EXPECT_EQ(tilebox::ReadCommonKeys(store, s, table), c.complete) << c.text;
    EXPECT_EQ(s.level, c.level) << c.text;
    EXPECT_EQ(s.newGameNeeded, c.newGameNeeded) << c.text;
    // The range holds after a failed read too: neither -5 nor 100000000 may reach the caller.
    EXPECT_GE(s.score, 0);
    EXPECT_LE(s.score, tilebox::kScoreMax);
  }
}

TEST(SavedGameState, OptionsDefaultsLimitsAndRoundTrip) {
  tilebox::test::ScratchFolder folder;
  // Both limits are inclusive, as the cases at the end show: speed 4 is kept and 5 falls back to
  // 3, skin 5 is kept and 6 becomes 0.
  const tilebox::OptionLimits limits{4, 5};
  SavedOptions fresh;
  fresh.skinSlots.assign(6, 0);
  fresh.skinCount = 6;
  OConfig empty;
  EXPECT_FALSE(tilebox::LoadSaveFile("save/none.sav", empty));
  tilebox::ReadOptions(empty, fresh, limits);
  EXPECT_EQ(fresh.skinCount, 6);
  EXPECT_EQ(fresh.speed, 3);
  EXPECT_TRUE(fresh.explodeEffect);

  SavedOptions saved;
  // Speed 4 and the switched-off effect differ from the defaults 3 and true, so an option that was
  // not written or not read would be noticed.
  saved.skinSlots = {1, 2, 3, 4, 5, 0};
  saved.speed = 4;
  saved.explodeEffect = false;
  OConfig store;
  tilebox::WriteOptions(store, saved);
  ASSERT_TRUE(tilebox::SaveSaveFile(tilebox::OptionsFilePath("test"), store));
  OConfig back;
  ASSERT_TRUE(tilebox::LoadSaveFile("save/test.sav", back));
  SavedOptions read;
  read.skinSlots.assign(6, 0);
  read.skinCount = 6;
  tilebox::ReadOptions(back, read, limits);
  EXPECT_EQ(read.skinSlots, saved.skinSlots);
  EXPECT_EQ(read.speed, 4);
  EXPECT_FALSE(read.explodeEffect);

  // A quantity of 9 is held to the six slots there are, and -2 becomes 0. With no slots to read,
  // Skin_0 = 2 is ignored and the slot keeps its 0. Speed 0 is a valid value and not a missing
  // one.
  const struct {
    const char* text;
    int count, skin0, speed;
  } cases[] = {
      {"Game.Options.SkinsQuantity = 9\nGame.Options.Skin_0 = 6\nGame.Options.Speed = 5\n", 6, 0, 3},
      {"Game.Options.SkinsQuantity = -2\nGame.Options.Skin_0 = 2\nGame.Options.Speed = -1\n", 0, 0, 3},
      {"Game.Options.SkinsQuantity = 1\nGame.Options.Skin_0 = 5\nGame.Options.Speed = 0\n", 1, 5, 0},
  };
  for (const auto& c : cases) {
    OConfig s;
    ASSERT_EQ(s.Parse(c.text), 0);
    SavedOptions o;
    o.skinSlots.assign(6, 0);
    o.skinCount = 6;
    tilebox::ReadOptions(s, o, limits);
    EXPECT_EQ(o.skinCount, c.count) << c.text;
    EXPECT_EQ(o.skinSlots[0], c.skin0) << c.text;
    EXPECT_EQ(o.speed, c.speed) << c.text;
  }
}

TEST(SavedGameState, DamagedFilesReadAsEmptyAndAFailedWriteKeepsTheOldFile) {
  tilebox::test::ScratchFolder folder;
  OConfig store;
  store.SetInt("Game.Options.Level", 1);
  ASSERT_TRUE(tilebox::SaveSaveFile("save/x_0.sav", store));
  const std::string good = tilebox::test::ScratchFolder::Read("save/x_0.sav");
  // Half a file stands for a write that was cut short. It must be refused whole, not read as far
  // as it goes.
  tilebox::test::ScratchFolder::Write("save/x_0.sav", good.substr(0, good.size() / 2));
  OConfig back;
  // A failed load has to empty the store as well as return false, or the caller would go on with
  // keys from before.
  back.SetInt("Stale", 1);
  EXPECT_FALSE(tilebox::LoadSaveFile("save/x_0.sav", back));
  EXPECT_TRUE(back.Values().empty());
  tilebox::test::ScratchFolder::Write("save/foreign.sav", "not a keyed file at all");
  EXPECT_FALSE(tilebox::LoadSaveFile("save/foreign.sav", back));

  // A save that cannot be written (the target is a folder) leaves what was there.
  std::filesystem::create_directories("save/blocked.sav");
  EXPECT_FALSE(tilebox::SaveSaveFile("save/blocked.sav", store));
  EXPECT_TRUE(std::filesystem::is_directory("save/blocked.sav"));
}

}  // namespace
