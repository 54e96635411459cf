// Tests of the board rules' shots and groups: flights, pushes, slides, blocked lines, groups and their removal.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"
#include "engine/Random.h"
#include "games/facetrun/Global.h"

namespace facetrun_test {
namespace {

using SpaceFacetRun::kAdvancedMix;

// Checks where a launched cube comes to rest, which groups it removes and how that is scored. The
// tests write a small board, fire through Play or call the planning and counting methods directly,
// then compare the result with hand-worked values. Lines are strings in flight order, so one text
// describes the same shot from different sides. The fixture resets the globals, fixes the random
// seed and connects the event recorder before each test. Tests that loop over cases reuse one
// board, so they must restore what an earlier shot changed.
class ShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SpaceFacetRun::facetRunGlobals.Reset();
    tilebox::SeedRand(7);
    board.events = &events;
  }
  BoardRules board{kAdvancedMix, 0};
  RecordingEvents events;
};

TEST_F(ShotsTest, EveryLineLandsTheShotWhereTheGridSays) {
  struct Case {
    const char* what;
    const char* before;  // the line in flight order; the shot is a 6
    const char* after;   // empty: the launch is not allowed
  };
  // A struck cube slides only if the cell behind it is empty. In "...1...2..." the 1 at index 3
  // slides to index 6, against the 2, and the shot rests behind it at index 5. With "12........."
  // the 1 cannot slide and no cell is left in front of it, so the launch is refused.
  const Case cases[] = {
      {"an empty line: the far interior cell", "...........", "..........6"},
      {"onto a cube with no room beyond: in front of it", "...12......", "..612......"},
      {"a push: the struck cube slides to the next cube", "...1...2...", ".....612..."},
      {"a slide to the far ring: the last two cells", "...1.......", ".........61"},
      {"the first cell struck at once", "1..........", ".........61"},
      {"the second cube struck, then slid on", ".1.........", ".........61"},
      {"a slide of one cell", "1.2........", "612........"},
      {"a cube on the last cell stays, the shot in front", "..........1", ".........61"},
      {"the last two cells occupied", ".........12", "........612"},
      {"the first two cells occupied: blocked", "12.........", ""},
      {"a full line: blocked", "12345123451", ""},
  };
  for (const int side : kSides) {
    // Both edge lines and one between them, since the edge lines run beside the ring.
    for (const int position : {1, 5, 11}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ", side " << side << ", position " << position);
        board.cells.fill(0);
        SetLine(board, side, position, c.before);
        board.CurrentColour(side) = 6;
        // Refilled for each case, because an allowed shot here removes nothing and so costs one:
        // 12 becomes 11.
        board.Count = board.maxcount = 12;
        const int count = board.Count;
        const bool allowed = *c.after != '\0';
        EXPECT_EQ(Play(board, side, position), allowed);
        EXPECT_EQ(Line(board, side, position), allowed ? c.after : c.before);
        const auto cubes = std::count_if(c.before, c.before + 11, [](char ch) { return ch != '.'; });
        EXPECT_EQ(board.CubeCount(), int(cubes) + (allowed ? 1 : 0));
        EXPECT_EQ(RingCubes(board), 0);
        EXPECT_EQ(board.Count, allowed ? count - 1 : count) << "a shot that removes nothing is a miss";
      }
    }
  }
}

TEST_F(ShotsTest, ThePlanNamesTheStruckCubeTheSlideStopAndBothRestingCells) {
  // Seen from the left, string index i is column i + 1, so the 2 is in column 3 and the 3 in
  // column 7. The 2 slides to column 6 and the shot follows to column 5.
  SetLine(board, kLeft, 4, "..2...3....");
  const auto plan = board.PlanShot(kLeft, 4, 0);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->startCell, CellIndex(4, 0));
  EXPECT_EQ(plan->struckCell, CellIndex(4, 3));
  EXPECT_EQ(plan->frontCell, CellIndex(4, 2));
  EXPECT_TRUE(plan->slides);
  // The slide stop is the obstacle's cell, one past the place where the struck cube rests.
  EXPECT_EQ((CellPos{plan->slideStopRow, plan->slideStopCol}), (CellPos{4, 7}));
  EXPECT_EQ(plan->struckTo, CellIndex(4, 6));
  EXPECT_EQ(plan->shotCell, CellIndex(4, 5));

  board.cells.fill(0);
  const auto empty = board.PlanShot(kBottom, 13, 9);
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->struckCell, -1);
  EXPECT_EQ((CellPos{empty->shotRow, empty->shotCol}), (CellPos{0, 9})) << "the far ring cell";
  // With nothing struck, shotRow and shotCol name the ring cell that ends the flight, while
  // shotCell is the interior cell before it.
  EXPECT_EQ(empty->shotCell, CellIndex(1, 9));

  // Only a side's own launch cell launches.
  EXPECT_FALSE(board.PlanShot(kBottom, 12, 9).has_value());
  // Column 0 is the left side's launch column; the right side launches from column 13.
  EXPECT_FALSE(board.PlanShot(kRight, 4, 0).has_value());
  EXPECT_FALSE(board.PlanShot(0, 13, 9).has_value());
  EXPECT_FALSE(board.PlanShot(kTop, 0, 12).has_value());
}

// FindTarget takes row and col by reference: a hit moves them to the cube found and returns its
// colour, while a search that finds nothing returns 0 and leaves row as it was.
TEST_F(ShotsTest, FindTargetCountsRowAndColumnThirteenAsTheRing) {
  // From the bottom, index 0 is row 11, so the 4 at index 3 lies in row 8.
  SetLine(board, kBottom, 3, "...4.......");
  int row = 13;
  int col = 3;
  EXPECT_EQ(board.FindTarget(kBottom, row, col), 4);
  EXPECT_EQ((CellPos{row, col}), (CellPos{8, 3}));
  row = 7;
  EXPECT_EQ(board.FindTarget(kBottom, row, col), 0) << "nothing above row 7";
  EXPECT_EQ(row, 7);
}

TEST_F(ShotsTest, GroupsOfFourOrMoreGoWhateverTheirShape) {
  struct Case {
    const char* what;
    Rows before;
    int side, position, colour;
    Rows after;
    int score;
    bool miss;
  };
  // The keepers in row 11 hold every colour, so no removal clears one.
  const std::string keepers = "1.2.3.4.5.6";
  // Shots from below use column 2, a gap in the keepers' row, so they reach the cubes at the top.
  // In the L case the shot flies on to row 1 and joins the three 1s of column 1.
  const Case cases[] = {
      {"an L of four", {"1", "1", "1"}, kBottom, 2, 1, {}, 100, false},
      {"a T of four; the struck cube on the last cell stays", {"111"}, kBottom, 2, 1, {}, 100, false},
      {"a line of five", {"....1111"}, kRight, 1, 1, {}, 150, false},
      {"three stay", {"1", "1"}, kBottom, 2, 1, {"11", "1"}, 0, true},
      {"other colours do not join", {"12", "1"}, kBottom, 2, 1, {"12", "11"}, 0, true},
      {"six in a square and a tail", {"22", "22", "2"}, kBottom, 2, 2, {}, 210, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows before = c.before;
    // Padding to ten rows makes the keepers the eleventh, the row nearest the bottom launcher.
    before.resize(10);
    before.push_back(keepers);
    SetInterior(board, before);
    board.CurrentColour(c.side) = c.colour;
    board.Score = 0;
    // Count carries over from case to case, so each shot is measured against the value just before
    // it.
    const int count = board.Count;
    events.sounds.clear();
    ASSERT_TRUE(Play(board, c.side, c.position));
    Rows after = c.after;
    for (auto& row : after) row.resize(11, '.');
    after.resize(10, std::string(11, '.'));
    after.push_back(keepers);
    EXPECT_EQ(Interior(board), after);
    EXPECT_EQ(board.Score, c.score);
    EXPECT_EQ(board.Count, c.miss ? count - 1 : count);
    EXPECT_EQ(board.scoreChanged, !c.miss);
    // Cleared by hand so that a removal does not show up in the check of a following miss.
    board.scoreChanged = false;
    EXPECT_EQ(events.sounds, c.miss ? std::vector<int>{} : std::vector<int>{7});
  }
}

TEST_F(ShotsTest, ASlideResolvesTheShotsGroupThenTheStruckCubesOnce) {
  struct Case {
    const char* what;
    const char* before;
    int colour;
    const char* after;
    int score;           // the game's
    int simulatedScore;  // a copy's: the points plus every resolved group's size
    bool miss;
  };
  // In the first case the struck 1 slides to index 6 and the shot stops at 5, making one group of
  // four with the 1s at 7 and 8. Its size is added once, giving 104 rather than 108. In the
  // second, the shot's group of one and the struck cube's four are separate, giving 105.
  const Case cases[] = {
      {"shot and struck cube in one group", "1......1122", 1, ".........22", 100, 100 + 4, false},
      {"only the struck cube's group goes", "1......111.", 2, ".....2.....", 100, 100 + 1 + 4, false},
      {"neither goes", "1......11..", 2, ".....2111..", 0, 1 + 3, true},
  };
  for (const bool simulation : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (simulation ? " (copy)" : ""));
      board.cells.fill(0);
      SetLine(board, kLeft, 5, c.before);
      // Keepers of colours 1 and 2 elsewhere, so nothing counts as cleared.
      board.cells[std::size_t(CellIndex(1, 1))] = 1;
      board.cells[std::size_t(CellIndex(1, 3))] = 2;
      EnableBoardColours(board);
      board.CurrentColour(kLeft) = c.colour;
      board.Score = 0;
      board.simulation = simulation;
      const int count = board.Count;
      ASSERT_TRUE(Play(board, kLeft, 5));
      EXPECT_EQ(Line(board, kLeft, 5), c.after);
      EXPECT_EQ(board.Score, simulation ? c.simulatedScore : c.score);
      EXPECT_EQ(board.Count, c.miss ? count - 1 : count);
    }
  }
}

TEST_F(ShotsTest, ACopyPlaysNothingAndLeavesTheBoardAlone) {
  SetLine(board, kTop, 6, "...1111....");
  board.CurrentColour(kTop) = 1;
  // The original has the recorder attached, so empty recordings below show that the copy's removal
  // reported nothing to it.
  BoardRules copy = board.SimulationCopy();
  EXPECT_TRUE(copy.simulation);
  ASSERT_TRUE(Play(copy, kTop, 6));
  EXPECT_EQ(Line(copy, kTop, 6), "...........");
  EXPECT_EQ(Line(board, kTop, 6), "...1111....");
  EXPECT_TRUE(events.sounds.empty());
  EXPECT_TRUE(events.removed.empty());
}

TEST_F(ShotsTest, RemovalReportsEveryCubeOfTheGroupOnce) {
  SetInterior(board, {"22", "2"});
  board.CurrentColour(kBottom) = 2;
  ASSERT_TRUE(Play(board, kBottom, 2));
  std::vector<int> removed = events.removed;
  // Sorted because only the first reported cell has a fixed place here; a cube reported twice
  // would still make the lists differ.
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<int>{CellIndex(1, 1), CellIndex(1, 2), CellIndex(2, 1), CellIndex(2, 2)}));
  EXPECT_EQ(events.removed.front(), CellIndex(2, 2)) << "the search starts at the shot's cell";
}

TEST_F(ShotsTest, GroupCountCountsGroupsOfAnySize) {
  // Three groups, of three 1s, three 2s and two 3s, all too small to be removed by a shot.
  SetInterior(board, {"1122", "1.23", "...3"});
  EXPECT_EQ(board.GroupCount(), 3);
  SetInterior(board, {});
  EXPECT_EQ(board.GroupCount(), 0);
}

}  // namespace
}  // namespace facetrun_test
