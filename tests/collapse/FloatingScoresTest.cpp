// Tests of the floating numbers: where they stand over a cell, how they rise, fade by a step per period and go.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "FakeScreen.h"
#include "games/collapse/FloatingScores.h"

namespace collapse_test {
namespace {

using SpaceCollapse::CFloatingScores;

TEST(FloatingScoresTest, ANumberStandsAboveItsCellInsideTheArea) {
  struct Case {
    double cellX, cellY;
    double x, y;
  };
  // 140 x 30 numbers on a 580-pixel area: centred on the cell's left edge, pulled back inside.
  for (const Case c : {Case{300.5, 200, 230, 170}, Case{540, 68, 440, 38}, Case{10, 10, 20, -20}}) {
    const auto place = SpaceCollapse::PlaceFloatingNumber(c.cellX, c.cellY, 140, 30, 580);
    EXPECT_DOUBLE_EQ(place.x, c.x) << c.cellX;
    EXPECT_DOUBLE_EQ(place.y, c.y) << c.cellX;
  }
}

TEST(FloatingScoresTest, NumbersRiseFadeByAStepPerPeriodAndGo) {
  CGlobal family;
  ResetFamily(family);
  FakeScreen screen;
  CGameField field{family};
  AttachWithPictures(field, &screen);
  SetBoard(field, {"0000000000", "0000000000", "0000000000"});
  CFloatingScores floating;
  const CFloatingScores::Pace pace{40, 2.0};
  floating.Show(field, 1500, 25, pace);
  ASSERT_EQ(screen.FloatingCount(), 1);
  const auto& shown = screen.numbers.begin()->second;
  EXPECT_EQ(shown.value, 1500);
  EXPECT_DOUBLE_EQ(shown.rise, 1.0);  // 2 pixels a frame at speed factor 0.5
  EXPECT_EQ(shown.depth, family.pieceDepth - 1);
  EXPECT_DOUBLE_EQ(shown.y, 10 + 2 * 58 - FakeScreen::kDigitHeight);
  EXPECT_TRUE(floating.active);
  // The timer must pass the period: 40 ms of 15 ms updates fades on the third.
  int timer = 0;
  floating.Fade(field, 15, timer, pace);
  floating.Fade(field, 15, timer, pace);
  EXPECT_EQ(screen.numbers.begin()->second.fades, 0);
  floating.Fade(field, 15, timer, pace);
  EXPECT_EQ(timer, 0);
  EXPECT_EQ(screen.numbers.begin()->second.transparency, 7);  // trunc(15 x 0.5) a step
  int steps = 1;
  while (floating.active && steps < 100) {
    for (int i = 0; i < 3; ++i) floating.Fade(field, 15, timer, pace);
    ++steps;
  }
  EXPECT_EQ(steps, 37);  // 37 x 7 = 259: gone at the 37th step
  EXPECT_EQ(screen.FloatingCount(), 0);
  EXPECT_TRUE(floating.numbers.empty());
  // Cleared at once, as a mode's Unload does.
  floating.Show(field, 5, 0, pace);
  floating.Clear(&screen);
  EXPECT_EQ(screen.FloatingCount(), 0);
  EXPECT_FALSE(floating.active);
}

}  // namespace
}  // namespace collapse_test
