// Tests of the row timing and bonus chance of the modes that push rows in.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "games/collapse/CollapseRows.h"

namespace {

using SpaceCollapse::BonusChance;
using SpaceCollapse::NextRowTime;
using SpaceCollapse::RowTimePassed;

TEST(CollapseRowsTest, TheRowTimeFallsToAThirdAndRestartsOneStepLowerEachCycle) {
  // Base 900, step 100: a third is 300. The restart count runs on from one game into the next.
  int restarts = 0;
  std::vector<int> times;
  for (int game = 0; game < 2; ++game) {
    int rowTime = 900;  // every game starts at the base
    for (int push = 0; push < 14; ++push) {
      rowTime = NextRowTime(rowTime, 900, 100, restarts);
      times.push_back(rowTime);
    }
  }
  const std::vector<int> expected = {
      800, 700, 600, 500, 400, 300, 900, 800, 700, 600, 500, 400, 300, 800,  // restarts at 900, then 800
      800, 700, 600, 500, 400, 300, 700, 600, 500, 400, 300, 600, 500, 400,  // the next game: 700, 600
  };
  EXPECT_EQ(times, expected);
  EXPECT_EQ(restarts, 4);
  // Once a restart would fall below the third, every restart is at the base.
  restarts = 7;
  EXPECT_EQ(NextRowTime(300, 900, 100, restarts), 900);
  EXPECT_EQ(restarts, 8);
}

TEST(CollapseRowsTest, ASavedRowTimeAtTheIntRangesEndStaysThere) {
  constexpr int kMax = std::numeric_limits<int>::max();
  EXPECT_EQ(RowTimePassed(250, 30), 280);
  EXPECT_EQ(RowTimePassed(kMax - 10, 30), kMax);
  EXPECT_EQ(RowTimePassed(kMax, 30), kMax);
}

TEST(CollapseRowsTest, ARuleFilesExtremeRowStepNeitherOverflowsNorLeavesTheIntRange) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  struct Case {
    int rowTime, base, step, restarts, next;
  };
  for (const Case c : {Case{300, 300, kMin, 0, kMax}, Case{1, 1, kMax, 2, 1}, Case{kMax, kMax, -kMax, 0, kMax},
                       Case{300, 300, kMax, 3, 300}}) {
    int restarts = c.restarts;
    EXPECT_EQ(NextRowTime(c.rowTime, c.base, c.step, restarts), c.next) << c.rowTime << " " << c.base << " " << c.step;
  }
}

TEST(CollapseRowsTest, TheBonusChanceGrowsAsTheBoardFillsAndNeverWraps) {
  struct Case {
    int height, emptyRows, begin, end, chance;
  };
  for (const Case c : {Case{10, 9, 0, 100, 10}, Case{10, 0, 0, 100, 100}, Case{10, 5, 20, 80, 30},
                       Case{14, 10, 0, 70, 20}, Case{10, 10, 0, 100, 0},
                       // End below begin, more empty rows than rows, no board: no chance.
                       Case{10, 0, 80, 20, 0}, Case{10, 12, 0, 100, 0}, Case{0, 0, 0, 100, 0}}) {
    EXPECT_EQ(BonusChance(c.height, c.emptyRows, c.begin, c.end), c.chance)
        << c.height << " " << c.emptyRows << " " << c.begin << "-" << c.end;
  }
}

}  // namespace
