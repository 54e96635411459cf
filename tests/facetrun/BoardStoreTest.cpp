// Tests of the board's stored keys: round trips and every value a stored game may not hold.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "BoardFixture.h"
#include "engine/Config.h"
#include "engine/Random.h"
#include "games/facetrun/Global.h"

namespace facetrun_test {
namespace {

using SpaceFacetRun::kQuadcolor;
using SpaceFacetRun::kSmartMix;
using SpaceFacetRun::kUnicolor;

// A game some moves in: counters, colours and score away from their start values.
BoardRules PlayedBoard(int kind, int mode) {
  // The moves come from a fixed pattern, positions 1 to 11 with all four sides tried at each. The
  // two colour steps run just after a shot that was accepted, so a refused launch leaves the
  // colours as they were.
  BoardRules b(kind, mode);
  b.Fill();
  b.AdvanceColours(0);
  for (int p = 1; p <= 11 && !b.IsOver(); ++p) {
    for (const int side : kSides) {
      if (Play(b, side, p)) {
        b.AdvanceColours(side);
        b.PickNextColours(side);
      }
    }
  }
  // Score and speed are set by hand after the moves, so the tests can name the exact stored
  // values: 18 appears again as the text 18.000000 and as number 15 of the replay header.
  b.Score = 4321;
  b.VV = 18;
  return b;
}

// The store without one key (its line taken out of the text form).
OConfig Without(OConfig store, const std::string& leaf) {
  // The tab before the name and the equals sign after it pin the whole key. Without the tab,
  // taking out Count would also hit maxcount and FinalCount.
  const std::string text = std::regex_replace(store.Serialize(), std::regex("\\t" + leaf + "=[^\\n]*\\n"), "");
  OConfig reduced;
  reduced.Parse(text);
  return reduced;
}

// Compares what a load has to bring back: cells, enabled colours, counters, side colours and
// speed. The checks are EXPECT, so one run reports each group that differs, and the caller's
// SCOPED_TRACE tells which case it was.
void ExpectSameGame(const BoardRules& a, const BoardRules& b) {
  EXPECT_EQ(a.cells, b.cells);
  EXPECT_EQ(a.colourEnabled, b.colourEnabled);
  EXPECT_EQ((std::array{a.Count, a.maxcount, a.maxcountforlevel, a.FinalCount, a.Rules, a.GameMode, a.Score, a.NewCubes}),
            (std::array{b.Count, b.maxcount, b.maxcountforlevel, b.FinalCount, b.Rules, b.GameMode, b.Score, b.NewCubes}));
  EXPECT_EQ((std::array{a.currentColorRigth, a.currentColorLeft, a.currentColorUp, a.currentColorDown, a.nextColorRigth,
                        a.nextColorLeft, a.nextColorUp, a.nextColorDown}),
            (std::array{b.currentColorRigth, b.currentColorLeft, b.currentColorUp, b.currentColorDown, b.nextColorRigth,
                        b.nextColorLeft, b.nextColorUp, b.nextColorDown}));
  EXPECT_DOUBLE_EQ(a.VV, b.VV);
}

// Each test starts from reset globals and the same seed, so the boards that PlayedBoard draws are
// the same whichever tests ran before.
class BoardStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SpaceFacetRun::facetRunGlobals.Reset();
    tilebox::SeedRand(5);
  }
};

TEST_F(BoardStoreTest, WhatIsSavedLoadsBackInEveryKind) {
  for (int kind = 0; kind < 4; ++kind) {
    for (int mode = 0; mode < 3; ++mode) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", difficulty " << mode);
      const BoardRules played = PlayedBoard(kind, mode);
      OConfig store;
      played.Save(store);
      // The grid is 13 cells wide with its ring, so row 1, column 1 has the key number 1 * 13 + 1
      // = 14. The default -1 is no cell value, so a missing key fails the check too.
      EXPECT_EQ(store.GetInt("Game.GameField.Cube_14", -1), played.At(1, 1));
      EXPECT_EQ(store.Values().at("Game.GameField.VV"), "18.000000");
      // The receiving board starts with the difficulty mirrored, 2 for 0 and 0 for 2, so the saved
      // difficulty has to come from the store. The kind must match already, because a load refuses
      // another kind.
      BoardRules loaded(kind, 2 - mode);
      ASSERT_TRUE(loaded.Load(store));
      ExpectSameGame(loaded, played);
      // Through the text form as the state file keeps it.
      OConfig reread;
      ASSERT_EQ(reread.Parse(store.Serialize()), 0);
      BoardRules again(kind, 0);
      ASSERT_TRUE(again.Load(reread));
      ExpectSameGame(again, played);
    }
  }
}

TEST_F(BoardStoreTest, TheEnabledColoursOfALoadAreThoseOnTheBoard) {
  BoardRules b(kQuadcolor, 0);
  SetInterior(b, {"1.3", "", "....3"});
  // Switches on all six colours although just 1 and 3 have cubes, so the save is made from a board
  // out of step with its cells. The load has to work the flags out from the cells.
  b.colourEnabled.fill(true);
  OConfig store;
  b.Save(store);
  BoardRules loaded(kQuadcolor, 0);
  ASSERT_TRUE(loaded.Load(store));
  EXPECT_EQ(loaded.colourEnabled, (std::array{true, false, true, false, false, false}));
}

TEST_F(BoardStoreTest, EveryValueAGameCannotHoldIsRefusedAndLeavesTheBoardAlone) {
  struct Case {
    const char* what;
    std::function<void(OConfig&)> spoil;
  };
  // The key and value are captured by copy, since the returned function runs long after this call
  // has ended.
  auto set = [](const char* key, int value) { return [=](OConfig& s) { s.SetInt(key, value); }; };
  auto drop = [](const char* leaf) { return [=](OConfig& s) { s = Without(s, leaf); }; };
  const BoardRules played = PlayedBoard(kUnicolor, 1);
  // Each entry spoils one thing in an otherwise good store, so a refusal can be put down to that
  // entry. The unequal colour is current % 6 + 1, which stays within 1 to 6 and differs from the
  // current one: 3 becomes 4 and 6 becomes 1. Cell numbers are row * 13 + column: 5 is on the top
  // ring, 25 is row 1, column 12 on the right ring, 40 is the interior cell at row 3, column 1,
  // and 168 is the last corner.
  const Case cases[] = {
      {"Count below 0", set("Game.GameField.Count", -1)},
      {"Count above maxcount", set("Game.GameField.Count", 13)},
      {"maxcountforlevel above 12", set("Game.GameField.maxcountforlevel", 13)},
      {"maxcountforlevel below 0", set("Game.GameField.maxcountforlevel", -1)},
      {"a current colour 0", set("Game.GameField.currentColorLeft", 0)},
      {"a next colour 7", set("Game.GameField.nextColorDown", 7)},
      {"unequal colours in a one-colour game", set("Game.GameField.currentColorUp", played.currentColorUp % 6 + 1)},
      {"another kind", set("Game.GameField.Rules", kSmartMix)},
      {"a kind out of range", set("Game.GameField.Rules", 4)},
      {"difficulty 3", set("Game.GameField.GameMode", 3)},
      {"a negative score", set("Game.GameField.Score", -1)},
      {"a score past eight digits", set("Game.GameField.Score", 100'000'000)},
      {"speed 0", set("Game.GameField.VV", 0)},
      {"speed 37", set("Game.GameField.VV", 37)},
      {"3 new cubes", set("Game.GameField.NewCubes", 3)},
      {"129 new cubes", set("Game.GameField.NewCubes", 129)},
      {"a cell colour 7", set("Game.GameField.Cube_40", 7)},
      {"a negative cell", set("Game.GameField.Cube_40", -1)},
      {"a cube on the top ring", set("Game.GameField.Cube_5", 2)},
      {"a cube on the right ring", set("Game.GameField.Cube_25", 2)},
      {"a cube past the last ring cell", set("Game.GameField.Cube_168", 2)},
      {"an empty interior",
       [](OConfig& s) {
         for (int cell = 0; cell < 169; ++cell) s.SetInt(("Game.GameField.Cube_" + std::to_string(cell)).c_str(), 0);
       }},
      {"no Count", drop("Count")},
      {"no FinalCount", drop("FinalCount")},
      {"no nextColorRigth", drop("nextColorRigth")},
      {"no NewCubes", drop("NewCubes")},
      {"no last cell", drop("Cube_168")},
  };
  OConfig good;
  played.Save(good);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that one spoilt key does not carry over to the next.
    OConfig store = good;
    c.spoil(store);
    // The target is a game in progress of another difficulty than the stored one. A load that
    // wrote some fields before it found the bad value would show up in the comparison with the
    // copy taken here.
    BoardRules target = PlayedBoard(kUnicolor, 0);
    const BoardRules before = target;
    EXPECT_FALSE(target.Load(store));
    ExpectSameGame(target, before);
  }
  // The edges of the ranges load.
  const Case accepted[] = {
      {"the largest score", set("Game.GameField.Score", 99'999'999)},
      {"no misses left", set("Game.GameField.Count", 0)},
      {"speed 36", set("Game.GameField.VV", 36)},
      {"128 new cubes", set("Game.GameField.NewCubes", 128)},
      {"any final count", set("Game.GameField.FinalCount", -77)},
  };
  // These values are the neighbours of refused ones, such as 99,999,999 against 100,000,000 and 36
  // against 37. Just the acceptance is checked here, not the loaded fields.
  for (const Case& c : accepted) {
    OConfig store = good;
    c.spoil(store);
    BoardRules target(kUnicolor, 0);
    EXPECT_TRUE(target.Load(store)) << c.what;
  }
}

TEST_F(BoardStoreTest, TheReplayHeaderReadsBackAndRefusesWhatALoadRefuses) {
  const BoardRules played = PlayedBoard(kQuadcolor, 2);
  std::vector<int> record;
  played.Snapshot(record);
  // 19 header numbers and 13 * 13 = 169 cells make 188. Cell k is therefore at index 19 + k, which
  // the spoilt cases below rely on.
  ASSERT_EQ(record.size(), 188u);
  EXPECT_EQ(record[15], 18);
  EXPECT_EQ((std::vector<int>(record.begin() + 17, record.begin() + 19)), (std::vector<int>{13, 13}));
  auto text = [](const std::vector<int>& numbers) {
    std::string out;
    for (const int n : numbers) out += std::to_string(n) + " ";
    return out;
  };
  // Three more numbers follow the header, as moves would. Reading the snapshot must take exactly
  // 188 numbers and leave the stream at the 3.
  std::istringstream in(text(record) + "3 13 5");
  BoardRules read(kQuadcolor, 0);
  ASSERT_TRUE(read.ReadSnapshot(in));
  ExpectSameGame(read, played);
  int side = 0;
  in >> side;
  EXPECT_EQ(side, 3) << "the moves follow the header";

  struct Case {
    const char* what;
    int index;
    int value;
  };
  // Index 17 is one of the two board dimensions, 12 the kind and 5 a side colour. Cell 3 lies on
  // the top ring, where even a valid colour is refused, and cell 40 is an interior cell.
  for (const Case c : {Case{"a board 12 wide", 17, 12}, Case{"another kind", 12, 0}, Case{"a colour 7", 5, 7},
                       Case{"a cube on the ring", 19 + 3, 1}, Case{"a cell colour 9", 19 + 40, 9}}) {
    std::vector<int> spoilt = record;
    spoilt[std::size_t(c.index)] = c.value;
    std::istringstream bad(text(spoilt));
    BoardRules target(kQuadcolor, 0);
    EXPECT_FALSE(target.ReadSnapshot(bad)) << c.what;
  }
  // The cut falls inside the cells: 19 header numbers and the first 81 of the 169 cells are there,
  // then the stream ends.
  std::istringstream cut(text(std::vector<int>(record.begin(), record.begin() + 100)));
  BoardRules target(kQuadcolor, 0);
  EXPECT_FALSE(target.ReadSnapshot(cut)) << "a header cut short";
}

}  // namespace
}  // namespace facetrun_test
