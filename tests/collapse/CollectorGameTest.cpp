// Tests of the Collector mode: its points, the hover value, the end of the game and the demo's choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>

#include "BoardFixture.h"
#include "FakeScreen.h"
#include "engine/Config.h"
#include "engine/Random.h"
#include "games/collapse/CollectorGame.h"
#include "shell/SavedGameState.h"

namespace collapse_test {
namespace {

using Rows = std::vector<std::string>;
using SpaceCollapse::CCollectorGame;

class CollectorGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFamily(family);
    AttachWithPictures(game, &screen);
  }
  CGlobal family;
  FakeScreen screen;
  CCollectorGame game{family};
};

TEST_F(CollectorGameTest, InitNeedsAnAttachedFieldAndShowsTheBlockValue) {
  CCollectorGame bare{family};
  EXPECT_FALSE(bare.Init(10, 10));
  EXPECT_FALSE(game.Init(0, 5));
  ASSERT_TRUE(game.Init(10, 8));
  EXPECT_DOUBLE_EQ(game.map.cellSize, 58.0);
  EXPECT_TRUE(screen.PanelShown());
  EXPECT_EQ(screen.PanelValue(), 0);
  game.Unload();
  EXPECT_FALSE(screen.PanelShown());
}

TEST_F(CollectorGameTest, AGroupScoresTheCubeOfItsSizeOverThree) {
  struct Case {
    int n, points;
  };
  for (const Case c : {Case{2, 2}, Case{3, 9}, Case{4, 21}, Case{5, 41}, Case{6, 72}, Case{10, 333}}) {
    ASSERT_TRUE(game.Init(unsigned(c.n + 1), 1));
    SetBoard(game, {std::string(std::size_t(c.n), '3') + "1"});
    family.scores = 100;
    EXPECT_EQ(game.Hover(0), c.n);
    EXPECT_EQ(game.blockValue, c.points) << c.n;
    game.Click(c.n - 1);
    EXPECT_EQ(family.scores, 100 + c.points) << c.n;
    EXPECT_EQ(game.blockValue, 0);
    // Nothing more while the group fades.
    game.Click(0);
    EXPECT_EQ(family.scores, 100 + c.points) << c.n;
    RunToRest(game);
  }
}

TEST_F(CollectorGameTest, TheHoverValueFollowsTheCursor) {
  ASSERT_TRUE(game.Init(3, 2));
  SetBoard(game, {"001",
                  "221"});
  EXPECT_EQ(game.Hover(0), 2);
  EXPECT_EQ(screen.PanelValue(), 2);
  EXPECT_EQ(game.Hover(1), 0);  // inside the same group: the value stays
  EXPECT_EQ(screen.PanelValue(), 2);
  EXPECT_EQ(game.Hover(2), 2);
  EXPECT_EQ(screen.PanelValue(), 2);
  game.ClearBoard();
  SetBoard(game, {"012",
                  "120"});
  game.Hover(-1);
  EXPECT_EQ(game.Hover(0), 1);  // a lone block
  EXPECT_EQ(game.blockValue, 0);
  EXPECT_EQ(game.Hover(-1), 0);
  EXPECT_EQ(game.blockValue, 0);
  // A lone block is not removed and scores nothing.
  family.scores = 0;
  game.Click(0);
  EXPECT_EQ(family.scores, 0);
  EXPECT_FALSE(game.map.hasExplode);
}

TEST_F(CollectorGameTest, TheGameEndsWhenNoGroupOfTwoIsLeft) {
  ASSERT_TRUE(game.Init(2, 2));
  for (const Rows& board : {Rows{"01", "10"}, Rows{"..", ".."}}) {
    SetBoard(game, board);
    game.Update(15);
    EXPECT_TRUE(game.finished) << board[0];
    EXPECT_TRUE(game.IsOver());
    // The flag holds for exactly one update.
    game.Update(15);
    EXPECT_FALSE(game.finished) << board[0];
  }
  SetBoard(game, {"01", "11"});
  game.Update(15);
  EXPECT_FALSE(game.finished);
  game.Click(1);
  for (int i = 0; i < 100000 && Busy(game); ++i) {
    game.Update(15);
    EXPECT_FALSE(game.finished) << "the end is not seen while the board moves";
  }
  game.Update(15);
  EXPECT_TRUE(game.finished);
}

TEST_F(CollectorGameTest, TheDemoTakesLargeGroupsFromTheTopLeftAndSmallOnesFromTheBottomRight) {
  struct Case {
    Rows board;
    int cell;
    int size;
  };
  const Case cases[] = {
      // Largest 4: the first cell of the first group of 4 in reading order.
      {{"1122", "1122", "0303"}, 0, 4},
      // A later group of the same size does not win; a strictly larger one does.
      {{"0110", "2112", "2333", "0433"}, 9, 5},
      // Largest 2 or 3: the group nearest the bottom-right corner, found at its last cell.
      {{"1102", "3405", "0550"}, 10, 2},
      {{"2212", "3454", "0110"}, 10, 2},
      {{"1110", "2342", "0440"}, 10, 3},
      {{"1110", "2342", "3552"}, 2, 3},
      // No group at all.
      {{"012", "120"}, -1, 1},
  };
  ASSERT_TRUE(game.Init(4, 4));
  for (const Case& c : cases) {
    SetBoard(game, c.board);
    int size = 0;
    EXPECT_EQ(game.ChooseDemoCell(&size), c.cell) << c.board[0];
    EXPECT_EQ(size, c.size) << c.board[0];
    EXPECT_FALSE(game.map.highlightShown);
  }
}

TEST_F(CollectorGameTest, TheDemoRestartsAFinishedGameInTheSameUpdate) {
  ASSERT_TRUE(game.Init(6, 5));
  SetBoard(game, {"012345", "123450", "234501", "345012", "450123"});
  family.scores = 500;
  tilebox::SeedRand(3);
  game.StartAutoPlay();
  game.Update(15);
  EXPECT_FALSE(game.finished);
  EXPECT_EQ(game.CountPieces(), 30);
  EXPECT_LT(family.scores, 500);  // score 0, then perhaps the first removal of the fresh board
  // The demo plays game after game without reporting an end.
  for (int i = 0; i < 20000; ++i) {
    game.Update(15);
    ASSERT_FALSE(game.finished);
  }
}

TEST_F(CollectorGameTest, AWholeGameScoresEveryRemoval) {
  ASSERT_TRUE(game.Init(10, 8));
  tilebox::SeedRand(42);
  game.NewGame();
  int expected = 0;
  int removals = 0;
  while (!game.finished && removals < 1000) {
    int size = 0;
    const int cell = game.ChooseDemoCell(&size);
    if (cell < 0) {
      game.Update(15);
      break;
    }
    expected += SpaceCollapse::CollectorPoints(size);
    game.Click(cell);
    ++removals;
    RunToRest(game);
    ExpectClipsOnCells(game);
  }
  EXPECT_TRUE(game.finished);
  EXPECT_EQ(family.scores, expected);
  EXPECT_GT(removals, 5);
}

TEST_F(CollectorGameTest, TheScoreStopsAtWhatItsCounterShows) {
  EXPECT_EQ(SpaceCollapse::CollectorPoints(669), 669 * 669 * 669 / 3);
  // The largest board a save may hold, all of one colour: a group the int range cannot cube.
  ASSERT_TRUE(game.Init(116, 116));
  SetBoard(game, std::vector<std::string>(116, std::string(116, '0')));
  EXPECT_EQ(SpaceCollapse::CollectorPoints(116 * 116), tilebox::kScoreMax);
  family.scores = tilebox::kScoreMax - 5;
  game.Click(0);
  EXPECT_EQ(family.scores, tilebox::kScoreMax);
}

TEST_F(CollectorGameTest, ASavedGameComesBackFromTheBaseKeys) {
  ASSERT_TRUE(game.Init(5, 4));
  tilebox::SeedRand(8);
  game.NewGame();
  family.scores = 31;
  OConfig store;
  game.Save(store);
  game.Unload();
  FakeScreen other;
  CCollectorGame loaded{family};
  AttachWithPictures(loaded, &other);
  // The family window of a new start shows no caption yet; the loaded game brings its own.
  RecordingCaption caption;
  family.caption = &caption;
  ASSERT_TRUE(loaded.Load(store));
  family.caption = nullptr;
  EXPECT_EQ(caption.shown, "for this\nblock@600,240");
  EXPECT_TRUE(other.PanelShown());
  EXPECT_EQ(family.scores, 31);
  RunToRest(loaded);
  EXPECT_EQ(loaded.CountPieces(), 20);
  EXPECT_EQ(other.clips.size(), 20u);
}

// The demo at every difficulty of the shipped rule file, in game time of 30 ms ticks: from the click
// to the board at rest a typical move (the median) takes well under a second, and still takes a few
// ticks of fade and fall.
TEST(CollectorPaceTest, ADemoMoveOfTheShippedRulesSettlesInUnderASecond) {
  std::ifstream in(std::string(TILEBOX_SOURCE_DIR) + "/data/cfg/tumbletile.txt");
  OConfig rules;
  ASSERT_EQ(rules.Parse(std::string((std::istreambuf_iterator<char>(in)), {})), 0);
  const char* const words[] = {"Novice", "Expert", "Master"};
  for (int d = 0; d < 3; ++d) {
    SCOPED_TRACE(words[d]);
    CGlobal family;
    family.ReadRules(rules);
    ResetFamily(family);
    family.speedFactor = family.kvmin;  // as after the window's state load
    family.SelectRecord(d);
    FakeScreen screen;
    CCollectorGame game{family};
    AttachWithPictures(game, &screen);
    const auto board = family.Board(SpaceCollapse::kCollector, d);
    ASSERT_TRUE(game.Init(unsigned(board.w), unsigned(board.h)));
    tilebox::SeedRand(unsigned(7 + d));
    game.NewGame();
    game.StartAutoPlay();
    const int tickMs = 30;
    const int gameMs = int(std::trunc(tickMs * family.speedFactor));
    std::vector<int> moves;
    int ticks = 0;
    bool moving = false;
    for (int i = 0; i < 200000 && moves.size() < 101; ++i) {
      game.Update(gameMs);
      ++ticks;  // the click's tick to the tick of the last landing
      if (Busy(game)) {
        moving = true;
      } else if (moving) {
        moves.push_back(ticks * tickMs);
        moving = false;
        ticks = 0;
      } else {
        ticks = 0;
      }
    }
    ASSERT_EQ(moves.size(), 101u);
    std::sort(moves.begin(), moves.end());
    const int median = moves[moves.size() / 2];
    std::cout << words[d] << ": median move " << median << " ms, shortest " << moves.front() << " ms, longest "
              << moves.back() << " ms\n";
    EXPECT_LT(median, 1000);
    EXPECT_GE(moves.front(), 8 * tickMs);
  }
}

}  // namespace
}  // namespace collapse_test
