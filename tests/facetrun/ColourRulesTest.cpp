// Tests of the board rules' colour rules, counters, new cubes and game end, and a property run over random games.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>

#include "BoardFixture.h"
#include "engine/Config.h"
#include "engine/Random.h"
#include "games/facetrun/Global.h"

namespace facetrun_test {
namespace {

using SpaceFacetRun::colourRepeatCount;
using SpaceFacetRun::kAdvancedMix;
using SpaceFacetRun::kQuadcolor;
using SpaceFacetRun::kSmartMix;
using SpaceFacetRun::kUnicolor;

// The draw below 101 that PickNextColours starts with, without taking it.
int NextDraw() {
  // Puts the generator back afterwards, so the code under test gets the same number as its own
  // first draw. The prediction holds as long as nothing else draws in between.
  const std::uint32_t state = tilebox::RandState();
  const int r = tilebox::RandBelow(101);
  tilebox::SetRandState(state);
  return r;
}

// The order is right, left, up, down here, in Nexts and in SetColours. The tests index these
// arrays directly, so index 2 is the top side, and a change of order has to be made in all three.
std::array<int, 4> Currents(const BoardRules& b) {
  return {b.currentColorRigth, b.currentColorLeft, b.currentColorUp, b.currentColorDown};
}
std::array<int, 4> Nexts(const BoardRules& b) { return {b.nextColorRigth, b.nextColorLeft, b.nextColorUp, b.nextColorDown}; }

// Writes the fields directly with no check against the enabled colours, which lets a test give a
// side a colour that is out of play.
void SetColours(BoardRules& b, std::array<int, 4> current, std::array<int, 4> next) {
  b.currentColorRigth = current[0];
  b.currentColorLeft = current[1];
  b.currentColorUp = current[2];
  b.currentColorDown = current[3];
  b.nextColorRigth = next[0];
  b.nextColorLeft = next[1];
  b.nextColorUp = next[2];
  b.nextColorDown = next[3];
}

bool AllEqual(std::array<int, 4> a) { return std::all_of(a.begin(), a.end(), [&](int c) { return c == a[0]; }); }

// A board holding every colour, in cubes that touch no other of their colour.
const Rows kEveryColour = {"1.2.3.4.5.6", "", "6.5.4.3.2.1"};

// Resets the globals as well as the seed, because the repeat count of the colour draws lives
// outside the board and would carry over from one test to the next.
class ColourRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SpaceFacetRun::facetRunGlobals.Reset();
    tilebox::SeedRand(11);
  }
};

TEST_F(ColourRulesTest, ANewBoardDrawsItsColoursAndStartsItsCounters) {
  // Indexed by difficulty. The counter, its maximum and the value the maximum restarts from all
  // begin with the same number.
  const int starts[] = {12, 8, 4};
  for (int kind = 0; kind < 4; ++kind) {
    for (int mode = 0; mode < 3; ++mode) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", difficulty " << mode);
      BoardRules b(kind, mode);
      EXPECT_EQ(b.Count, starts[mode]);
      EXPECT_EQ(b.maxcount, starts[mode]);
      EXPECT_EQ(b.maxcountforlevel, starts[mode]);
      EXPECT_EQ(b.NewCubes, 4);
      EXPECT_EQ(b.FinalCount, -10);
      EXPECT_EQ(b.EnabledColourCount(), 6);
      // In these two kinds all four sides show one colour, so four separate draws would break the
      // rule.
      if (kind == kUnicolor || kind == kSmartMix) {
        EXPECT_TRUE(AllEqual(Currents(b)));
        EXPECT_TRUE(AllEqual(Nexts(b)));
      }
      for (const int c : Currents(b)) EXPECT_TRUE(c >= 1 && c <= 6);
      for (const int c : Nexts(b)) EXPECT_TRUE(c >= 1 && c <= 6);
    }
  }
}

TEST_F(ColourRulesTest, FillLaysSixtyOneCubesAndEnablesOnlyTheColoursItLaid) {
  for (int kind = 0; kind < 4; ++kind) {
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
      tilebox::SeedRand(seed);
      BoardRules b(kind, 0);
      b.Fill();
      // 61 is the number of cells on one colour of an 11 by 11 checkerboard: six rows of 6 and
      // five rows of 5, 36 + 25. The corner being filled and its neighbour empty tells which of
      // the two colours is used.
      EXPECT_EQ(b.CubeCount(), 61);
      EXPECT_NE(b.At(1, 1), 0);
      EXPECT_EQ(b.At(1, 2), 0);
      EXPECT_TRUE(EnabledAreOnBoard(b));
      for (const int c : Currents(b)) EXPECT_TRUE(b.IsEnabled(c));
      for (const int c : Nexts(b)) EXPECT_TRUE(b.IsEnabled(c));
    }
  }
  // Three colours enabled: the layout may only hold them, and a side colour of a disabled one is
  // drawn again (one draw for all sides in the shared kinds).
  for (const int kind : {kUnicolor, kQuadcolor}) {
    BoardRules b(kind, 0);
    // Just 1, 3 and 5 are in play, while the sides are given 2 as current and 4 as next. Fill
    // therefore has to replace both sets, not just lay the right cubes.
    b.colourEnabled = {true, false, true, false, true, false};
    SetColours(b, {2, 2, 2, 2}, {4, 4, 4, 4});
    b.Fill();
    EXPECT_FALSE(b.HasColour(2) || b.HasColour(4) || b.HasColour(6));
    for (const int c : Currents(b)) EXPECT_TRUE(b.IsEnabled(c));
    for (const int c : Nexts(b)) EXPECT_TRUE(b.IsEnabled(c));
    if (kind == kUnicolor) {
      EXPECT_TRUE(AllEqual(Currents(b)));
      EXPECT_TRUE(AllEqual(Nexts(b)));
    }
  }
}

TEST_F(ColourRulesTest, AfterAMoveEachKindAdvancesAndDrawsItsSides) {
  for (int kind = 0; kind < 4; ++kind) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", seed " << seed);
      tilebox::SeedRand(seed);
      BoardRules b(kind, 0);
      // With all six colours on the board none is out of play, so the advance has no reason to
      // replace a colour and the expected values below are exact.
      SetInterior(b, kEveryColour);
      const bool shared = kind == kUnicolor || kind == kSmartMix;
      // The current and next colours differ on each side, so the results show which sides moved on
      // and which stayed.
      SetColours(b, shared ? std::array{3, 3, 3, 3} : std::array{1, 2, 3, 4},
                 shared ? std::array{5, 5, 5, 5} : std::array{5, 6, 1, 2});
      // Runs the repeat count through 0 to 4, which covers both sides of the limit: at 3 another
      // repeat is still allowed, at 4 it is not.
      colourRepeatCount = int(seed % 5);
      const int repeats = colourRepeatCount;
      // Taken before the advance, so the comparison with r also requires that AdvanceColours draws
      // nothing in the two kinds that use it.
      const int r = NextDraw();
      b.AdvanceColours(kTop);
      const auto current = Currents(b);
      b.PickNextColours(kTop);
      const auto next = Nexts(b);
      switch (kind) {
        case kUnicolor:
          EXPECT_EQ(current, (std::array{5, 5, 5, 5}));
          EXPECT_TRUE(AllEqual(next));
          // A draw up to 50 keeps the colour while the count is 3 or less. Seed 3 starts with a
          // count of 3, so such a draw makes it 4; seed 4 starts with 4 and has to draw afresh.
          if (r <= 50 && repeats <= 3) {
            EXPECT_EQ(next, current) << "a repeat";
            EXPECT_EQ(colourRepeatCount, repeats + 1);
          } else {
            // The fresh draw can still land on 5, the current colour, and that counts as a repeat
            // as well. Any other colour sets the count back to 0.
            EXPECT_EQ(colourRepeatCount, next[0] == 5 ? repeats + 1 : 0);
          }
          break;
        case kQuadcolor: {
          EXPECT_EQ(current, (std::array{5, 6, 1, 2}));
          auto sortedNext = next;
          // The repeat keeps the four colours but deals them to the sides in a new order, so they
          // are compared sorted: 5, 6, 1, 2 becomes 1, 2, 5, 6.
          std::sort(sortedNext.begin(), sortedNext.end());
          if (r <= 50 && repeats <= 3) {
            EXPECT_EQ(sortedNext, (std::array{1, 2, 5, 6})) << "a shuffle of the current colours";
            EXPECT_EQ(colourRepeatCount, repeats + 1);
          } else {
            // Unlike the one-colour kind, a fresh draw resets the count here whatever colours come
            // out.
            EXPECT_EQ(colourRepeatCount, 0);
          }
          break;
        }
        case kSmartMix:
          EXPECT_EQ(current, (std::array{3, 3, 5, 3})) << "only the top side takes its next colour";
          EXPECT_TRUE(AllEqual(next));
          break;
        case kAdvancedMix:
          // Just the top side, index 2, moves on, from 3 to its next colour 1. The other three
          // next colours stay, and the redrawn one at index 2 is random, so it is checked for
          // range alone below.
          EXPECT_EQ(current, (std::array{1, 2, 1, 4}));
          EXPECT_EQ(next[0], 5);
          EXPECT_EQ(next[1], 6);
          EXPECT_EQ(next[3], 2);
          break;
      }
      for (const int c : next) EXPECT_TRUE(c >= 1 && c <= 6);
    }
  }
}

TEST_F(ColourRulesTest, ClearingAColourDoublesTheScoreAndTakesTheColourOutOfPlay) {
  // Indexed by difficulty: how much clearing a colour adds to the size of the next batches. From
  // the start value 4 the batches grow to 6, 8 or 10.
  const int steps[] = {2, 4, 6};
  for (int kind = 0; kind < 4; ++kind) {
    for (int mode = 0; mode < 3; ++mode) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", difficulty " << mode);
      BoardRules b(kind, mode);
      RecordingEvents events;
      b.events = &events;
      // The last three cubes of colour 1; every other colour stays on the board.
      SetInterior(b, {"........111", "", "2.3.4.5.6"});
      const bool shared = kind == kUnicolor || kind == kSmartMix;
      // The left side holds colour 1 for the shot. Other sides and next colours hold 1 too, so
      // that each place the cleared colour could linger in has to be replaced.
      SetColours(b, shared ? std::array{1, 1, 1, 1} : std::array{2, 1, 1, 3},
                 shared ? std::array{1, 1, 1, 1} : std::array{1, 1, 4, 1});
      b.Score = 50;
      const int forLevel = b.maxcountforlevel;
      // The shot slides over eight empty cells and stops beside the three cubes, making a group of
      // four worth 100 points.
      ASSERT_TRUE(Play(b, kLeft, 1));
      // The doubling comes before the group's points are added: 50 * 2 + 100 = 200. The other
      // order would give 300.
      EXPECT_EQ(b.Score, 50 * 2 + 100) << "the group's own points are not doubled";
      EXPECT_FALSE(b.IsEnabled(1));
      EXPECT_TRUE(EnabledAreOnBoard(b));
      for (const int c : Currents(b)) EXPECT_NE(c, 1);
      for (const int c : Nexts(b)) EXPECT_NE(c, 1);
      if (kind == kUnicolor) {
        EXPECT_TRUE(AllEqual(Currents(b)));
        EXPECT_TRUE(AllEqual(Nexts(b)));
      }
      EXPECT_EQ(b.maxcountforlevel, forLevel - 1);
      EXPECT_EQ(b.NewCubes, 4 + steps[mode]);
      EXPECT_TRUE(b.newCubesDue);
      EXPECT_EQ(b.FinalCount, -10) << "five colours are left";
      // The sounds are compared as a sequence, so a change in the order of the steps inside a shot
      // can fail here even when the board ends up the same.
      EXPECT_EQ(events.sounds, (std::vector<int>{7, 8, 6}));
    }
  }
}

// A doubled score stops at the largest score there is, the group's points too, so that the stored
// game is taken back by the next start.
TEST_F(ColourRulesTest, AClearedColourDoublesTheScoreNoFurtherThanTheLargestScore) {
  struct Case {
    int score, after;
    bool simulation;
  };
  // The first case stays below the limit: 40,000,000 * 2 + 100. The second passes it by the
  // doubling, and the last two start at or just under it. The last also runs on a simulation copy,
  // which has to keep the same limit.
  const Case cases[] = {{40'000'000, 80'000'100, false},
                        {60'000'000, 99'999'999, false},
                        {99'999'950, 99'999'999, false},
                        {99'999'999, 99'999'999, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "score " << c.score);
    BoardRules b = BoardRules(kQuadcolor, 1);
    if (c.simulation) b = b.SimulationCopy();
    SetInterior(b, {"........111", "", "2.3.4.5.6"});
    SetColours(b, {2, 1, 1, 3}, {1, 1, 4, 1});
    b.Score = c.score;
    ASSERT_TRUE(Play(b, kLeft, 1));
    EXPECT_FALSE(b.IsEnabled(1));
    EXPECT_EQ(b.Score, c.after);
    // Ties the limit to the store, which refuses a score of 100,000,000 or more.
    OConfig store;
    b.Save(store);
    BoardRules loaded(kQuadcolor, 1);
    EXPECT_TRUE(loaded.Load(store)) << "the stored game is refused";
  }
}

TEST_F(ColourRulesTest, SmartMixDoesNotHandTheClearedColourBack) {
  for (std::uint32_t seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    tilebox::SeedRand(seed);
    BoardRules b(kSmartMix, 0);
    // The shared next colour is the one the shot clears, and the top side shows it too.
    SetInterior(b, {"........111", "", "2.3.4.5.6", "", "2.2.2"});
    SetColours(b, {2, 1, 1, 4}, {1, 1, 1, 1});
    ASSERT_TRUE(Play(b, kLeft, 1));
    // The new board's score is 0, so the doubling adds nothing and the 100 are the group's points.
    EXPECT_EQ(b.Score, 100);
    EXPECT_TRUE(EnabledAreOnBoard(b));
    for (const int c : Currents(b)) EXPECT_NE(c, 1);
    for (const int c : Nexts(b)) EXPECT_NE(c, 1);
    // The game's own advance after the move, then a removal that clears nothing: no second doubling.
    b.AdvanceColours(kRight);
    b.PickNextColours(kRight);
    EXPECT_TRUE(EnabledAreOnBoard(b));
    // Row 11 gets three cubes of colour 2 while rows 3 and 5 keep others. The shot from the right
    // removes its group of four, but colour 2 stays on the board and is not cleared.
    SetInterior(b, {"", "", "2.3.4.5.6", "", "2.2.2", "", "", "", "", "", "222"});
    b.CurrentColour(kRight) = 2;
    ASSERT_TRUE(Play(b, kRight, 11));
    // A second doubling would give 100 * 2 + 100 = 300.
    EXPECT_EQ(b.Score, 100 + 100);
  }
  // Drawing the next colours without the right side's colour gives it back the state it had.
  BoardRules b(kSmartMix, 0);
  SetInterior(b, kEveryColour);
  // Colour 1 still has cubes on this board and is switched off by hand, so the flag alone has to
  // keep it out of the draw.
  b.colourEnabled[0] = false;
  b.currentColorRigth = 1;
  // One draw could miss colour 1 by chance, so it is repeated.
  for (int i = 0; i < 20; ++i) {
    b.PickNextColours(kRight);
    EXPECT_FALSE(b.IsEnabled(1));
    EXPECT_NE(b.nextColorRigth, 1);
  }
}

TEST_F(ColourRulesTest, WithOneColourLeftTheAttemptsCountDownToTheEnd) {
  BoardRules b(kUnicolor, 1);
  // Colour 2 goes with this shot; colour 1 is then the last.
  SetInterior(b, {"1.1.1", "", "........222"});
  SetColours(b, {2, 2, 2, 2}, {2, 2, 2, 2});
  // Set to 3, away from the 8 this difficulty starts with, to show that the final attempts are
  // taken from the misses left at the moment one colour remains.
  b.Count = 3;
  ASSERT_TRUE(Play(b, kLeft, 3));
  EXPECT_EQ(b.EnabledColourCount(), 1);
  EXPECT_EQ(b.FinalCount, 3);
  EXPECT_EQ(b.currentColorUp, 1);
  // The count may reach 0 with the game still running; it ends on the miss that takes it to -1. A
  // start of 3 therefore allows four misses.
  const int attempts[] = {2, 1, 0};
  for (const int left : attempts) {
    b.CurrentColour(kTop) = 1;
    ASSERT_TRUE(Play(b, kTop, 10));  // an empty column: a miss
    EXPECT_EQ(b.FinalCount, left);
    EXPECT_FALSE(b.IsOver());
  }
  ASSERT_TRUE(Play(b, kTop, 8));
  EXPECT_EQ(b.FinalCount, -1);
  EXPECT_TRUE(b.IsOver());
}

TEST_F(ColourRulesTest, MissCyclesShortenPerDifficultyAndRestart) {
  struct Case {
    int mode;
    int forLevel;
    // A cycle is one longer than the maximum, because the counter runs down to 0 and the next miss
    // brings the cubes: 12 gives 13 misses. Each batch lowers the maximum by one, and after the
    // cycle of 1 it restarts from the second number of the case. With a restart of 0 the cycles
    // stay at 1.
    std::vector<int> cycles;  // misses from one batch of new cubes to the next
  };
  const Case cases[] = {
      {0, 12, {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 13, 12}},
      {1, 8, {9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8}},
      {2, 4, {5, 4, 3, 2, 1, 5, 4}},
      {2, 0, {5, 4, 3, 2, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.mode << ", restart " << c.forLevel);
    BoardRules b(kUnicolor, c.mode);
    // Changes just the restart value; the first run still begins from the maximum the constructor
    // set, which is why the last case opens with 5.
    b.maxcountforlevel = c.forLevel;
    std::vector<int> cycles;
    int misses = 0;
    while (cycles.size() < c.cycles.size()) {
      b.CountDown();
      EXPECT_TRUE(b.countChanged);
      ++misses;
      if (b.newCubesDue) {
        EXPECT_TRUE(b.maxcountChanged);
        EXPECT_EQ(b.Count, b.maxcount);
        cycles.push_back(misses);
        misses = 0;
        // CountDown leaves these flags for its caller to clear. If they stayed set, the next miss
        // would be taken for a new batch.
        b.newCubesDue = b.maxcountChanged = false;
      }
    }
    EXPECT_EQ(cycles, c.cycles);
  }
}

TEST_F(ColourRulesTest, NewCubesFillEmptyCellsAndAreRecorded) {
  struct Case {
    Rows board;
    int newCubes;
    int placed;
  };
  Rows almostFull(11, std::string(11, '1'));
  // Leaves gaps at rows 1, 3, 5 and 7, columns 1, 4, 7 and 10. Eight cubes are asked for in the
  // last case, but just four can be placed.
  for (int i = 0; i < 4; ++i) almostFull[std::size_t(2 * i)][std::size_t(3 * i)] = '.';
  const Case cases[] = {{kEveryColour, 4, 4}, {kEveryColour, 16, 16}, {almostFull, 8, 4}};
  for (const Case& c : cases) {
    BoardRules b(kQuadcolor, 0);
    RecordingEvents events;
    b.events = &events;
    SetInterior(b, c.board);
    const Rows before = Interior(b);
    const int cubes = b.CubeCount();
    b.NewCubes = c.newCubes;
    b.newCubesDue = true;
    // The 99 stands for moves recorded earlier: the batch must be appended behind it. Next come
    // the number of cubes placed and then row, column and colour for each, so 4 cubes give 2 + 3 *
    // 4 = 14 numbers.
    std::vector<int> record{99};
    b.AddNewCubes(&record);
    EXPECT_FALSE(b.newCubesDue);
    ASSERT_EQ(record.size(), std::size_t(2 + 3 * c.placed));
    EXPECT_EQ(record[1], c.placed);
    ASSERT_EQ(events.added.size(), std::size_t(c.placed));
    for (int i = 0; i < c.placed; ++i) {
      const int row = record[std::size_t(2 + 3 * i)];
      const int col = record[std::size_t(3 + 3 * i)];
      const int colour = record[std::size_t(4 + 3 * i)];
      // The record counts rows and columns from 1 and the drawn picture from 0, hence the - 1.
      EXPECT_EQ(before[std::size_t(row - 1)][std::size_t(col - 1)], '.') << "on an empty cell";
      EXPECT_EQ(b.At(row, col), colour);
      EXPECT_TRUE(b.IsEnabled(colour));
      // The events have to come in the same order as the record, with the cell given as a single
      // index.
      EXPECT_EQ(events.added[std::size_t(i)], std::make_pair(CellIndex(row, col), colour));
    }
    EXPECT_EQ(b.CubeCount(), cubes + c.placed);
    EXPECT_EQ(RingCubes(b), 0);
  }
}

TEST_F(ColourRulesTest, AStoredHugeNewCubesCountRefillsTheBoardButItsFirstCell) {
  BoardRules b(kQuadcolor, 0);
  RecordingEvents events;
  b.events = &events;
  SetInterior(b, kEveryColour);
  // 121 is 11 * 11, the whole interior, while the board already holds 12 cubes. Those 12 are
  // reported as dropped.
  b.NewCubes = 121;
  b.AddNewCubes(nullptr);
  EXPECT_EQ(events.dropped.size(), 12u);
  // The bound is 120 and not 121 because the first cell may stay empty.
  EXPECT_GE(b.CubeCount(), 120);
  EXPECT_EQ(RingCubes(b), 0);
  EXPECT_TRUE(EnabledAreOnBoard(b));
}

TEST_F(ColourRulesTest, TheGameEndsWithoutALaunchAnEmptyBoardOrTheLastAttempt) {
  Rows full(11, std::string(11, '1'));
  Rows gapFirst = full;
  gapFirst[0][0] = '.';
  Rows gapSecond = full;
  gapSecond[1][0] = '.';
  Rows gapInside = full;
  gapInside[2][2] = '.';
  struct Case {
    const char* what;
    Rows board;
    int finalCount;
    bool over;
  };
  // The gap at row 2, column 1 is the second cell of the top line but the first cell of the left
  // line, so a launch remains. The gap at row 3, column 3 is no line's first cell. The final count
  // ends the game at -1, not yet at 0.
  const Case cases[] = {
      {"an empty board", {}, -10, true},          {"a full board", full, -10, true},
      {"a gap on a first cell", gapFirst, -10, false}, {"a gap on a second cell", gapSecond, -10, false},
      {"a gap out of reach", gapInside, -10, true},    {"one cube", {"....1"}, -10, false},
      {"the attempts used up", {"....1"}, -1, true},   {"no attempt left yet", {"....1"}, 0, false},
  };
  for (const Case& c : cases) {
    BoardRules b(kUnicolor, 0);
    SetInterior(b, c.board);
    b.FinalCount = c.finalCount;
    EXPECT_EQ(b.IsOver(), c.over) << c.what;
  }
}

// Random games of every kind and difficulty, moves chosen at random among the allowed launches and
// followed by what the game window does after a settled move.
TEST_F(ColourRulesTest, AnyShotConservesCubesKeepsTheRingEmptyAndTheColoursInStep) {
  for (int kind = 0; kind < 4; ++kind) {
    for (int mode = 0; mode < 3; ++mode) {
      for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << ", difficulty " << mode << ", seed " << seed);
        // Mixing in the kind gives the four kinds different random sequences, while one seed gives
        // the three difficulties the same one.
        tilebox::SeedRand(seed * 977 + std::uint32_t(kind));
        BoardRules b(kind, mode);
        RecordingEvents events;
        b.events = &events;
        b.Fill();
        b.AdvanceColours(0);
        if (seed % 2 == 0) {
          // A sparse board of three colours, where colours soon run out.
          b.cells.fill(0);
          // Two of the nine cubes may fall on the same cell, where the later one stays, so the
          // board can start with fewer than nine.
          for (int i = 0; i < 9; ++i) {
            b.cells[std::size_t(CellIndex(1 + tilebox::RandBelow(11), 1 + tilebox::RandBelow(11)))] = 1 + i % 3;
          }
          EnableBoardColours(b);
          SetColours(b, {1, 1, 1, 1}, {2, 2, 2, 2});
        }
        // The limit on moves keeps a game that does not end by itself from running on.
        for (int move = 0; move < 400 && !b.IsOver(); ++move) {
          std::vector<std::pair<int, int>> allowed;
          for (const int side : kSides) {
            for (int p = 1; p <= 11; ++p) {
              const CellPos launch = LaunchCell(side, p);
              if (b.CanShoot(side, launch.row, launch.col)) allowed.emplace_back(side, p);
            }
          }
          // A game that is not over must offer at least one launch, which checks IsOver against
          // CanShoot.
          ASSERT_FALSE(allowed.empty());
          // A launch that removes a group where there is one, so games run long and colours get cleared.
          auto [side, position] = allowed[std::size_t(tilebox::RandBelow(int(allowed.size())))];
          for (const auto& [s, p] : allowed) {
            BoardRules copy = b.SimulationCopy();
            Play(copy, s, p);
            // A shot adds one cube, so a count that has not grown means a group went: from 20
            // cubes a miss gives 21, a group of four 17. The last such launch in the list wins;
            // without one the random choice stays.
            if (copy.CubeCount() <= b.CubeCount()) std::tie(side, position) = std::pair(s, p);
          }
          const int before = b.CubeCount();
          // Cleared right before the real shot, so that just its own removals enter the sum below.
          events.removed.clear();
          ASSERT_TRUE(Play(b, side, position));
          // The shot cube is counted too: 20 + 1 = 17 + 4 when it completes a group of four.
          ASSERT_EQ(before + 1, b.CubeCount() + int(events.removed.size()));
          ASSERT_EQ(RingCubes(b), 0);
          ASSERT_TRUE(b.IsCleared() || EnabledAreOnBoard(b));
          // The new cubes come after the conservation check, whose sum does not include them.
          if (b.newCubesDue && !b.IsOver()) b.AddNewCubes(nullptr);
          // The order matters: the advance uses up the side's next colour and the draw then
          // replaces it.
          b.AdvanceColours(side);
          b.PickNextColours(side);
          if (b.IsCleared()) {
            // When the last colour's cubes go, its flag stays on, so the match between flags and
            // board is not required of a cleared board. The side colours still have an enabled
            // colour to show.
            ASSERT_EQ(b.EnabledColourCount(), 1) << "the last colour stays enabled";
          } else {
            ASSERT_TRUE(EnabledAreOnBoard(b));
          }
          for (const int c : Currents(b)) ASSERT_TRUE(b.IsEnabled(c));
          ASSERT_TRUE(kind != kUnicolor || AllEqual(Currents(b)));
          ASSERT_GE(b.Count, 0);
          ASSERT_LE(b.Count, b.maxcount);
        }
      }
    }
  }
}

}  // namespace
}  // namespace facetrun_test
