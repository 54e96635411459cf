// Tests of the Turn mode: points, the size window through moves and turn changes, the computer's pace and
// choice, the end with its transfer of points.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"
#include "FakeScreen.h"
#include "engine/Config.h"
#include "engine/Random.h"
#include "games/collapse/AI.h"
#include "games/collapse/TurnGame.h"

namespace collapse_test {
namespace {

using Rows = std::vector<std::string>;
using SpaceCollapse::CAI_;
using SpaceCollapse::CTurnGame;

class TurnGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFamily(family);
    family.caption = &caption;
    AttachWithPictures(game, &screen);
  }
  void TearDown() override { family.caption = nullptr; }
  // A board of the rows at the start of a game.
  void Start(const Rows& rows) {
    ASSERT_TRUE(game.Init(unsigned(rows[0].size()), unsigned(rows.size())));
    game.NewGame();
    SetBoard(game, rows);
  }
  // Updates until the board has settled after a removal.
  void Settle() { RunToRest(game); }
  std::string Window() const {
    return std::to_string(game.m_curentSeries) + "-" + std::to_string(game.m_series) +
           (game.ComputersTurn() ? " computer" : " player");
  }
  std::string LabelText() const {
    for (const auto& [id, label] : screen.labels) {
      if (label.x == 600 && label.y == SpaceCollapse::kTurnCaptionY) return label.text;
    }
    return "";
  }
  CGlobal family;
  FakeScreen screen;
  RecordingCaption caption;
  CTurnGame game{family};
};

TEST_F(TurnGameTest, ANewGameShowsTheComputersPointsAndOpensWithPairs) {
  ASSERT_TRUE(game.Init(6, 4));
  ASSERT_NE(screen.NumberAt(600.0, SpaceCollapse::kCompScoreY), nullptr);
  family.scores = 50;
  game.m_compScores = 70;
  game.NewGame();
  EXPECT_EQ(family.scores, 0);
  EXPECT_EQ(screen.NumberAt(600.0, SpaceCollapse::kCompScoreY)->value, 0);
  EXPECT_EQ(caption.shown, "comp score@600," + std::to_string(SpaceCollapse::kCompScoreCaptionY));
  EXPECT_EQ(game.CountPieces(), 24);
  EXPECT_EQ(Window(), "2-2 player");
  SetBoard(game, {"001", "234"});
  game.Update(15);
  EXPECT_EQ(LabelText(), "Your turn\n2-2 blocks");
  game.Unload();
  EXPECT_TRUE(screen.numbers.empty());
  EXPECT_TRUE(screen.labels.empty());
}

TEST_F(TurnGameTest, ARemovalScoresTheCubeOverThreeToTheSideOnTurn) {
  struct Case {
    int n, points;
  };
  for (const Case c : {Case{2, 2}, Case{3, 9}, Case{4, 21}, Case{5, 41}, Case{6, 72}}) {
    for (int side = 0; side < 2; ++side) {
      Start({std::string(std::size_t(c.n), '3') + "1"});
      game.m_series = 6;
      game.m_curentSeries = c.n;
      game.m_whoseTurn = side;
      game.Click(0);
      EXPECT_EQ(side == 0 ? family.scores : game.m_compScores, c.points) << c.n << " side " << side;
      EXPECT_EQ(side == 0 ? game.m_compScores : family.scores, 0);
      if (side == 1) {
        EXPECT_EQ(screen.NumberAt(600.0, SpaceCollapse::kCompScoreY)->value, c.points);
      }
      EXPECT_EQ(game.m_curentSeries, c.n + 1);
      Settle();
    }
  }
}

TEST_F(TurnGameTest, TheWindowGrowsWithinATurnAndWhenTheTurnComesBack) {
  // Pairs of 0, 1, 2 and 3, and a triple of 4.
  Start({"00115",
         "22334",
         "54445"});
  struct Step {
    int cell;
    const char* after;
  };
  const Step steps[] = {
      {0, "2-2 computer"},  // the player's pair uses up 2-2: the computer must take a pair too
      {5, "2-3 player"},    // back to the player, one size more
      {2, "3-3 player"},    // after a pair only a triple will do, and there is one
      {11, "2-3 computer"}, // the triple is the upper bound: the turn ends
  };
  for (const Step& step : steps) {
    game.Click(step.cell);
    ASSERT_TRUE(game.map.hasExplode) << step.cell;
    Settle();
    EXPECT_EQ(Window(), step.after) << step.cell;
  }
  EXPECT_EQ(family.scores, 2 + 2 + 9);
  EXPECT_EQ(game.m_compScores, 2);
  game.Update(15);
  EXPECT_EQ(LabelText(), "Computer\n2-3 blocks ");
}

TEST_F(TurnGameTest, ARefusedClickScoresNothingAndLeavesNoHighlight) {
  Start({"0001", "2341"});
  game.Click(0);  // a triple while only pairs count
  EXPECT_EQ(family.scores, 0);
  EXPECT_FALSE(game.map.hasExplode);
  EXPECT_FALSE(game.map.highlightShown);
  for (const auto& piece : game.map.cells) EXPECT_FALSE(piece != nullptr && piece->highlighted);
  // Hovering lights only a group inside the window.
  EXPECT_EQ(game.Hover(0), 3);
  EXPECT_FALSE(game.map.highlightShown);
  EXPECT_EQ(game.Hover(3), 2);
  EXPECT_TRUE(game.map.highlightShown);
  // During the computer's turn the player's pointer lights nothing.
  game.m_whoseTurn = 1;
  game.map.ClearHighlight();
  EXPECT_EQ(game.Hover(3), 0);
  EXPECT_FALSE(game.map.highlightShown);
}

TEST_F(TurnGameTest, TheGameIsOverWhenOnlyGroupsLargerThanTheWindowAreLeft) {
  Start({"00012", "33345"});
  EXPECT_TRUE(game.IsOver());
  game.m_series = 3;
  EXPECT_FALSE(game.IsOver());
  game.m_series = 2;
  game.Update(15);
  EXPECT_TRUE(game.finished);
  EXPECT_EQ(game.CountPieces(), 10);  // the groups stay on the board
  EXPECT_EQ(LabelText(), "  ");
  game.Update(15);
  EXPECT_FALSE(game.finished);
}

TEST_F(TurnGameTest, ALoadedTurnWithNoLegalGroupLeftPassesOnceTheBoardSettles) {
  // The player has just taken a group of 3 in the window 2-3: only pairs are left.
  Start({"00112", "33445"});
  game.m_series = 3;
  game.m_curentSeries = 4;
  OConfig store;
  game.Save(store);
  CTurnGame loaded{family};
  AttachWithPictures(loaded, &screen);
  ASSERT_TRUE(loaded.Load(store));
  EXPECT_FALSE(loaded.ComputersTurn());
  loaded.Update(15);
  EXPECT_TRUE(loaded.ComputersTurn());
  EXPECT_EQ(loaded.m_curentSeries, 2);
  EXPECT_EQ(loaded.m_series, 3);
}

TEST_F(TurnGameTest, AtTheEndTheSideWithMorePointsTakesTheOthers) {
  struct Case {
    int player, computer;
    int playerAfter, computerAfter, code;
  };
  for (const Case c : {Case{300, 500, 0, 800, 1}, Case{500, 300, 800, 0, 2}, Case{400, 400, 800, 0, 2},
                       Case{0, 0, 0, 0, 2}}) {
    Start({"012", "345"});
    family.scores = c.player;
    game.m_compScores = c.computer;
    screen.SetNumber(screen.numbers.begin()->first, 123);  // an old value on the display
    game.Update(15);
    ASSERT_TRUE(game.finished);
    EXPECT_EQ(family.scores, c.playerAfter) << c.player << ":" << c.computer;
    EXPECT_EQ(game.m_compScores, c.computerAfter) << c.player << ":" << c.computer;
    EXPECT_EQ(game.GameOverCode(), c.code) << c.player << ":" << c.computer;
    EXPECT_EQ(screen.NumberAt(600.0, SpaceCollapse::kCompScoreY)->value, c.computerAfter) << "the display after a tie too";
  }
}

TEST_F(TurnGameTest, TheComputerWaitsASecondOfGameTimeForEachMoveAndEachSizeStep) {
  // No pair: the computer needs one wait to step up to triples, one more to take one.
  Start({"00011", "23451"});
  game.m_series = 3;
  game.m_whoseTurn = 1;
  family.counters.turnComputerMove = 0;
  int updates = 0;
  while (game.m_curentSeries == 2 && updates < 1000) {
    game.Update(15);
    ++updates;
  }
  EXPECT_EQ(updates, 67);  // 67 x 15 = 1005 ms: more than 1000
  EXPECT_FALSE(game.map.hasExplode);
  updates = 0;
  while (!game.map.hasExplode && updates < 1000) {
    game.Update(15);
    ++updates;
  }
  EXPECT_EQ(updates, 67);
  EXPECT_EQ(game.m_compScores, 9);
  EXPECT_EQ(family.scores, 0);
  EXPECT_EQ(game.m_curentSeries, 4);
}

TEST_F(TurnGameTest, OnlyThePlayersTurnRestsWithItsTextShownAndItsUpdatesChangeNothing) {
  Start({"0011", "2345"});
  EXPECT_FALSE(game.AtRest()) << "the turn text of the new board is still to be shown";
  game.Update(15);
  ASSERT_EQ(LabelText(), "Your turn\n2-2 blocks");
  ASSERT_TRUE(game.AtRest());
  const Rows board = Board(game);
  const int redraws = screen.redraws;
  for (int i = 0; i < 200; ++i) {
    game.Update(15);
    ASSERT_TRUE(game.AtRest()) << "woke by itself after " << i << " updates";
  }
  EXPECT_EQ(Board(game), board);
  EXPECT_EQ(LabelText(), "Your turn\n2-2 blocks");
  EXPECT_EQ(screen.redraws, redraws);
  EXPECT_EQ(Window(), "2-2 player");

  // The player's pair falls, then the turn passes: the computer's move time runs, awake, until it
  // has moved.
  game.Click(0);
  EXPECT_FALSE(game.AtRest()) << "the pair fades";
  Settle();
  ASSERT_EQ(Window(), "2-2 computer");
  int updates = 0;
  while (game.m_compScores == 0 && updates < 1000) {
    ASSERT_FALSE(game.AtRest()) << "the computer's turn rested after " << updates << " updates";
    game.Update(15);
    ++updates;
  }
  EXPECT_EQ(game.m_compScores, 2) << "the computer took its pair";

  // The demo's move time runs on the player's turn too.
  Start({"0011", "2345"});
  game.Update(15);
  ASSERT_TRUE(game.AtRest());
  game.StartAutoPlay();
  EXPECT_FALSE(game.AtRest());
}

TEST(TurnOpponentTest, TheWeightingPrefersRemovalsThatLeaveTheNextSize) {
  CGlobal family;
  ResetFamily(family);
  CGameField field{family};
  AttachBare(field);
  // Taking the 1s lets the 2 of column 0 join the 2s moved left: a group of three.
  SetBoard(field, {"2.33",
                   "1122"});
  CAI_ opponent;
  opponent.CopyBoard(field.map);
  const std::vector<int> pairs = {2, 3, 4, 5, 6, 7};
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    tilebox::SeedRand(seed);
    const int chosen = opponent.Choose(pairs, 2);
    EXPECT_TRUE(chosen == 4 || chosen == 5) << chosen;
  }
  EXPECT_EQ(opponent.weighted, (std::vector<int>{4, 4, 4, 5, 5, 5}));
  // No removal leaves a group of three: every candidate may be drawn.
  SetBoard(field, {"0101",
                   "2233"});
  opponent.CopyBoard(field.map);
  std::vector<int> seen;
  for (unsigned seed = 0; seed < 40; ++seed) {
    tilebox::SeedRand(seed);
    seen.push_back(opponent.Choose({4, 5, 6, 7}, 2));
  }
  EXPECT_TRUE(opponent.weighted.empty());
  for (int cell : {4, 5, 6, 7}) EXPECT_NE(std::find(seen.begin(), seen.end(), cell), seen.end()) << cell;
  // Weights in proportion to the cells left in groups of the next size: taking the 1s leaves one
  // triple, taking the lower 2s two.
  SetBoard(field, {"22011",
                   "02122"});
  opponent.CopyBoard(field.map);
  opponent.Choose({3, 4, 8, 9}, 2);
  for (const auto& [cell, weight] : {std::pair{3, 3}, std::pair{4, 3}, std::pair{8, 6}, std::pair{9, 6}}) {
    EXPECT_EQ(std::count(opponent.weighted.begin(), opponent.weighted.end(), cell), weight) << cell;
  }
  EXPECT_EQ(opponent.Choose({}, 2), -1);
}

TEST_F(TurnGameTest, TheDemoPlaysBothSidesToTheEnd) {
  ASSERT_TRUE(game.Init(6, 5));
  tilebox::SeedRand(8);
  game.NewGame();
  game.StartAutoPlay();
  int updates = 0;
  int moves = 0;
  bool exploding = false;
  while (!game.finished && updates < 100000) {
    game.Update(15);
    ++updates;
    if (game.map.hasExplode && !exploding) ++moves;
    exploding = game.map.hasExplode;
  }
  ASSERT_TRUE(game.finished);
  EXPECT_GT(moves, 3);
  // Every move waited more than a second of game time.
  EXPECT_GT(updates, moves * 67);
  EXPECT_TRUE(game.IsOver());
}

}  // namespace
}  // namespace collapse_test
