// Tests of the Remover mode: 100 points a block, the step count, the clear-board bonus, the end and the demo.
#include <gtest/gtest.h>

#include <cmath>

#include "BoardFixture.h"
#include "FakeScreen.h"
#include "engine/Config.h"
#include "engine/Random.h"
#include "games/collapse/RemoverGame.h"

namespace collapse_test {
namespace {

using Rows = std::vector<std::string>;
using SpaceCollapse::CRemoverGame;
using SpaceCollapse::RemoverClearBonus;

class RemoverGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFamily(family);
    family.removerDelayShowBonusEffect = 40;
    family.removerSpeedShowBonusEffect = 2.0;
    AttachWithPictures(game, &screen);
  }
  // Clicks the cell and lets the board come to rest.
  void Remove(int cell) {
    game.Hover(cell);
    game.Click(cell);
    RunToRest(game);
  }
  CGlobal family;
  FakeScreen screen;
  CRemoverGame game{family};
};

TEST(RemoverBonusTest, TheBonusCountsTheRemovalsSavedAgainstFortyPercentOfTheCells) {
  struct Case {
    int w, h, steps, bonus;
  };
  for (const Case c : {Case{10, 10, 40, 0}, Case{10, 10, 39, 100}, Case{10, 10, 25, 50 * 15 * 16},
                       Case{10, 10, 60, 0}, Case{9, 9, 32, 0}, Case{9, 9, 31, 100}, Case{10, 3, 3, 50 * 9 * 10},
                       Case{1, 1, 0, 0}}) {
    EXPECT_EQ(RemoverClearBonus(c.w, c.h, c.steps), c.bonus) << c.w << "x" << c.h << " in " << c.steps;
  }
  // The integer form gives trunc(0.4 w h - steps) on every board up to 40 x 40.
  for (int cells = 1; cells <= 1600; ++cells) {
    for (int steps = 0; steps <= cells / 2; ++steps) {
      const int n = int(std::trunc(cells * 0.4 - steps));
      ASSERT_EQ(RemoverClearBonus(cells, 1, steps), n > 0 ? 50 * n * (n + 1) : 0) << cells << " " << steps;
    }
  }
}

TEST_F(RemoverGameTest, EveryBlockScoresAHundredAndEveryRemovalIsAStep) {
  ASSERT_TRUE(game.Init(7, 1));
  EXPECT_TRUE(screen.PanelShown());
  for (int n = 2; n <= 6; ++n) {
    SetBoard(game, {std::string(std::size_t(n), '3') + "1" + std::string(std::size_t(6 - n), '.')});
    family.scores = 0;
    game.stepsCount = 4;
    EXPECT_EQ(game.Hover(0), n);
    EXPECT_EQ(screen.PanelValue(), 100 * n);
    game.Click(0);
    EXPECT_EQ(family.scores, 100 * n) << n;
    EXPECT_EQ(game.stepsCount, 5);
    EXPECT_EQ(screen.PanelValue(), 0);
    // A click while the group fades or the board moves counts nothing.
    game.Click(n);
    EXPECT_EQ(game.stepsCount, 5);
    RunToRest(game);
  }
  // A lone block is no step.
  SetBoard(game, {"0123450"});
  game.Click(0);
  EXPECT_EQ(game.stepsCount, 5);
}

TEST_F(RemoverGameTest, AClearedBoardIsWonWithItsBonusAndAFloatingNumber) {
  ASSERT_TRUE(game.Init(10, 3));
  game.stepsCount = 0;
  SetBoard(game, {"0000000000", "1111111111", "2222222222"});
  family.scores = 0;
  for (int cell : {0, 10, 20}) {
    Remove(cell);
    EXPECT_FALSE(game.finished);
  }
  EXPECT_EQ(family.scores, 3000);
  game.Update(15);
  ASSERT_TRUE(game.finished);
  EXPECT_EQ(family.scores, 3000 + 50 * 9 * 10);
  EXPECT_EQ(game.GameOverCode(), 2);
  ASSERT_EQ(screen.FloatingCount(), 1);
  const auto& number = screen.numbers.rbegin()->second;
  EXPECT_EQ(number.value, 4500);
  // Over cell 25: column 5 of row 2.
  EXPECT_DOUBLE_EQ(number.x, 10 + 5 * 58 - 70);
  EXPECT_DOUBLE_EQ(number.y, 10 + 2 * 58 - FakeScreen::kDigitHeight);
  // The game ends with it: it stands still under the game-over letters, which no update fades.
  EXPECT_EQ(number.rise, 0.0);
  // The flag holds for one update (the family window then shows the end and stops the game).
  game.Update(15);
  EXPECT_FALSE(game.finished);
  EXPECT_EQ(screen.numbers.rbegin()->second.fades, 0);
  // A new game takes the number away.
  game.Unload();
  EXPECT_EQ(screen.FloatingCount(), 0);
  EXPECT_FALSE(screen.PanelShown());
}

TEST_F(RemoverGameTest, AGameEndingWithBlocksLeftIsLostWithoutBonus) {
  ASSERT_TRUE(game.Init(3, 2));
  SetBoard(game, {"0..", "112"});
  Remove(3);
  family.scores = 200;
  game.Update(15);
  ASSERT_TRUE(game.finished);
  EXPECT_EQ(family.scores, 200);
  EXPECT_EQ(game.GameOverCode(), 1);
  EXPECT_EQ(screen.FloatingCount(), 0);
}

TEST_F(RemoverGameTest, TheDemoPlaysOnWithoutBonus) {
  ASSERT_TRUE(game.Init(6, 5));
  tilebox::SeedRand(11);
  game.NewGame();
  game.StartAutoPlay();
  int finishes = 0;
  for (int i = 0; i < 30000; ++i) {
    game.Update(15);
    if (game.finished) {
      ++finishes;
      EXPECT_EQ(screen.FloatingCount(), 0);
      // The family window restarts the demo; the mode itself starts the next game too.
      game.Update(15);
      EXPECT_FALSE(game.finished);
      EXPECT_EQ(game.stepsCount, game.map.hasExplode ? 1 : 0);
    }
  }
  EXPECT_GT(finishes, 2);
}

}  // namespace
}  // namespace collapse_test
