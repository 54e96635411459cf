// Tests of the board map: the floods, the highlight, the explosion marks and the empty top rows.
#include <gtest/gtest.h>

#include "BoardFixture.h"

namespace collapse_test {
namespace {

class GameMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFamily(family);
    AttachBare(field);
  }
  CGlobal family;
  CGameField field{family};
};

TEST_F(GameMapTest, FloodsJoinOnlyEdgeNeighbours) {
  SetBoard(field, {"0010",
                   "1101",
                   "0112",
                   "2220"});
  auto& map = field.map;
  struct Case {
    int cell;
    int size;
  };
  // The 1 at (2,0) meets the group of four 1s only at a corner, as the lone 0s at (3,0), (2,1)
  // and the lone 2 at (3,2) meet their colours: each is a group of its own.
  for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 1}, Case{3, 1}, Case{4, 4}, Case{5, 4}, Case{6, 1},
                       Case{7, 1}, Case{10, 4}, Case{11, 1}, Case{12, 3}, Case{14, 3}, Case{15, 1}}) {
    EXPECT_EQ(map.GroupSize(c.cell), c.size) << "cell " << c.cell;
  }
  for (const auto& piece : map.cells) {
    EXPECT_TRUE(piece == nullptr || !piece->visited);
  }
  field.ClearBoard();
  field.map.Resize(3, 1);
  EXPECT_EQ(map.GroupSize(1), 0);  // empty cell
}

TEST_F(GameMapTest, HighlightMarksTheGroupAndLonePiecesStayPlain) {
  SetBoard(field, {"001",
                   "210"});
  auto& map = field.map;
  EXPECT_EQ(map.Highlight(2), 1);
  EXPECT_FALSE(map.highlightShown);
  EXPECT_FALSE(map.At(2)->highlighted);

  EXPECT_EQ(map.Highlight(0), 2);
  EXPECT_TRUE(map.highlightShown);
  EXPECT_TRUE(map.At(1)->highlighted);
  // Measuring a group already highlighted reports nothing.
  EXPECT_EQ(map.Highlight(1), 0);

  // Asking about another group clears the old highlight first.
  EXPECT_FALSE(map.IsHighlighted(4));
  EXPECT_FALSE(map.highlightShown);
  EXPECT_FALSE(map.At(0)->highlighted);
}

TEST_F(GameMapTest, ExplodeMarksGroupsThroughBonusPiecesAndLeavesLonePieces) {
  SetBoard(field, {"00a11",
                   "23242"});
  auto& map = field.map;
  map.Explode(5);  // lone 2
  EXPECT_FALSE(map.hasExplode);
  EXPECT_FALSE(map.At(5)->exploding);

  map.Explode(0);
  EXPECT_TRUE(map.hasExplode);
  // The bonus piece joins, and the 0 group reaches through it no further than its own colour.
  for (int cell : {0, 1, 2}) EXPECT_TRUE(map.At(cell)->exploding) << cell;
  for (int cell : {3, 4, 5, 6, 7, 8, 9}) EXPECT_FALSE(map.At(cell)->exploding) << cell;

  SetBoard(field, {"0a0",
                   "101"});
  field.map.Explode(0);
  for (int cell : {0, 1, 2}) EXPECT_TRUE(field.map.At(cell)->exploding) << cell;
}

TEST_F(GameMapTest, ExplodeFromAMarkedPieceDoesNothing) {
  SetBoard(field, {"001"});
  field.map.At(0)->exploding = true;
  field.map.Explode(0);
  EXPECT_FALSE(field.map.hasExplode);
  EXPECT_FALSE(field.map.At(1)->exploding);
}

TEST_F(GameMapTest, EmptyTopRowsCountsRowsAboveTheFirstPiece) {
  struct Case {
    unsigned first;  // index of the first piece; the board size when empty
    unsigned expected;
  };
  // A 10 x 10 board: the count is floor((p - 2) / 10), so column 0 or 1 of row r gives r - 1.
  for (const Case c : {Case{20, 1}, Case{22, 2}, Case{5, 0}, Case{0, 0}, Case{1, 0}, Case{100, 9}, Case{30, 2},
                       Case{31, 2}, Case{32, 3}, Case{99, 9}}) {
    field.ClearBoard();
    field.map.Resize(10, 10);
    if (c.first < 100) field.PlaceNewPiece(int(c.first), 0);
    EXPECT_EQ(field.map.EmptyTopRows(), c.expected) << "first piece at " << c.first;
  }
}

TEST_F(GameMapTest, SnapshotCopiesColoursOnly) {
  SetBoard(field, {"01", ".2"});
  field.map.At(0)->exploding = true;
  const auto copy = field.map.SnapshotCopy();
  EXPECT_EQ(copy->width, 2u);
  EXPECT_EQ(copy->CountPieces(), 3);
  EXPECT_EQ(copy->At(3)->colour, 2);
  EXPECT_FALSE(copy->At(0)->exploding);
  EXPECT_EQ(copy->At(0)->clip, nullptr);
}

TEST_F(GameMapTest, BonusColoursUseTheFirstFramePair) {
  family.skins[2] = 4;
  SetBoard(field, {"2c"});
  EXPECT_EQ(field.map.FrameOf(*field.map.At(0)), 8);
  EXPECT_EQ(field.map.FrameOf(*field.map.At(1)), 0);
  field.map.At(1)->highlighted = true;
  EXPECT_EQ(field.map.FrameOf(*field.map.At(1)), 1);
}

}  // namespace
}  // namespace collapse_test
