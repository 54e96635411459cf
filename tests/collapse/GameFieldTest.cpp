// Tests of the game field: hit tests, falls, column closing, the fade, save and load, undo and unload.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "FakeScreen.h"
#include "engine/Config.h"
#include "engine/Random.h"

namespace collapse_test {
namespace {

using Rows = std::vector<std::string>;

class SettleCountingField : public CGameField {
 public:
  using CGameField::CGameField;
  void OnSettled() override { ++settled; }
  int settled = 0;
};

class GameFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFamily(family);
    AttachWithPictures(field, &screen);
  }
  // Runs the board to rest and lists every distinct board it passed through.
  std::vector<Rows> BoardsUntilRest() {
    std::vector<Rows> seen{Board(field)};
    for (int i = 0; i < 100000 && Busy(field); ++i) {
      field.Update(15);
      if (Board(field) != seen.back()) seen.push_back(Board(field));
    }
    EXPECT_FALSE(Busy(field));
    return seen;
  }
  CGlobal family;
  FakeScreen screen;
  SettleCountingField field{family};
};

TEST_F(GameFieldTest, HitTestTruncatesTowardZero) {
  EXPECT_EQ(field.HitTest(20, 20), -1);  // no cells yet
  field.map.Resize(10, 10);
  field.map.cellSize = field.map.CellSize(580);
  ASSERT_DOUBLE_EQ(field.map.cellSize, 58.0);
  struct Case {
    int x, y, cell;
  };
  for (const Case c : {Case{10, 10, 0}, Case{9, 10, 0}, Case{10 - 57, 10 - 57, 0}, Case{10 - 58, 10, -1},
                       Case{10, 10 - 58, -1}, Case{589, 10, 9}, Case{590, 10, -1}, Case{589, 589, 99},
                       Case{10, 590, -1}, Case{10 + 58 * 3 + 1, 10 + 58 * 2, 23}, Case{-5000, 20, -1}}) {
    EXPECT_EQ(field.HitTest(c.x, c.y), c.cell) << c.x << ", " << c.y;
  }
}

TEST_F(GameFieldTest, AColumnWithSeveralGapsFallsInOneStep) {
  SetBoard(field, {"1..",
                   "...",
                   "2..",
                   "...",
                   "3.."});
  field.Normalize();
  // Every piece above a gap starts at once, each by the number of empty cells below it.
  ASSERT_TRUE(field.map.At(0)->moving);
  EXPECT_EQ(field.map.At(0)->endNormPos, 6);
  ASSERT_TRUE(field.map.At(6)->moving);
  EXPECT_EQ(field.map.At(6)->endNormPos, 9);
  EXPECT_FALSE(field.map.At(12)->moving);
  EXPECT_DOUBLE_EQ(field.map.At(0)->clip->vy, 4.0);  // speed 8 x factor 0.5
  RunToRest(field);
  EXPECT_EQ(Board(field), (Rows{"...", "...", "1..", "2..", "3.."}));
  ExpectClipsOnCells(field);
  EXPECT_EQ(field.settled, 1);
}

TEST_F(GameFieldTest, ColumnsCloseOneGapPerShift) {
  struct Case {
    Rows start;
    std::vector<Rows> boards;  // every board passed through, the start included
  };
  const Case cases[] = {
      {{".....", "1.2.3"}, {{".....", "1.2.3"}, {".....", "12.3."}, {".....", "123.."}}},
      // Empty leftmost columns are a gap too: the whole board moves left by their number.
      {{"..1", "..1"}, {{"..1", "..1"}, {"1..", "1.."}}},
      {{"..1.2"}, {{"..1.2"}, {"1.2.."}, {"12..."}}},
  };
  for (const Case& c : cases) {
    SetBoard(field, c.start);
    field.settled = 0;
    field.Normalize();
    EXPECT_EQ(BoardsUntilRest(), c.boards) << c.start.back();
    ExpectClipsOnCells(field);
    EXPECT_EQ(field.settled, 1) << c.start.back();
  }
}

TEST_F(GameFieldTest, ASplitBoardClosesTowardTheMiddle) {
  field.splitBoard = true;
  SetBoard(field, {"1..2.3",
                   "1..2.3"});
  field.Normalize();
  RunToRest(field);
  EXPECT_EQ(Board(field), (Rows{"..123.", "..123."}));
  ExpectClipsOnCells(field);
  EXPECT_EQ(field.settled, 1);

  SetBoard(field, {"12.3.4"});
  field.settled = 0;
  field.Normalize();
  RunToRest(field);
  EXPECT_EQ(Board(field), (Rows{".1234."}));
  EXPECT_EQ(field.settled, 1);
}

TEST_F(GameFieldTest, OnSettledOnceForEveryRemoval) {
  struct Case {
    Rows start;
    int cell;
    Rows end;
  };
  const Case cases[] = {
      {{"2..", "113"}, 0 + 3, {"...", "23."}},         // a fall, then one column closes
      {{"00", "12"}, 0, {"..", "12"}},                 // nothing falls, no gap
      {{"0.1", "0.1"}, 0, {"1..", "1.."}},             // no fall, a shift only
  };
  for (const Case& c : cases) {
    SetBoard(field, c.start);
    field.settled = 0;
    field.Click(c.cell);
    ASSERT_TRUE(field.map.hasExplode) << c.start[0];
    RunToRest(field);
    EXPECT_EQ(Board(field), c.end) << c.start[0];
    EXPECT_EQ(field.settled, 1) << c.start[0];
  }
  field.splitBoard = true;
  for (const Case& c : {Case{{"1221", "1001"}, 5, {"1..1", "1221"}}, Case{{"0120", "0120"}, 1, {".020", ".020"}}}) {
    SetBoard(field, c.start);
    field.settled = 0;
    field.Click(c.cell);
    RunToRest(field);
    EXPECT_EQ(Board(field), c.end) << c.start[0];
    EXPECT_EQ(field.settled, 1) << c.start[0];
  }
}

TEST_F(GameFieldTest, TheFadeEndsOnItsExactUpdate) {
  SetBoard(field, {"001"});
  field.Click(0);
  ASSERT_TRUE(field.map.hasExplode);
  // 15 x 0.5 x 15 / 30 = 3.75 a step, truncated with the level: 3 a step, 253 reached on the 85th.
  field.Update(15);
  EXPECT_EQ(field.map.At(0)->clip->transparency, 3);
  for (int update = 2; update <= 84; ++update) field.Update(15);
  ASSERT_NE(field.map.At(0), nullptr);
  EXPECT_EQ(field.map.At(0)->clip->transparency, 252);
  EXPECT_TRUE(field.map.hasExplode);
  field.Update(15);
  EXPECT_FALSE(field.map.hasExplode);
  EXPECT_EQ(family.fadeLevel, 0);
  EXPECT_EQ(field.CountPieces(), 1);
  // Stars come while the pieces are more opaque than 80: 5 per piece on each such update.
  EXPECT_EQ(screen.stars, 2 * 5 * 26);
  EXPECT_EQ(screen.starAlphaStep, -40);
}

TEST_F(GameFieldTest, ClicksAndHoversWaitWhileTheBoardMoves) {
  SetBoard(field, {"1.",
                   "00",
                   "22"});
  EXPECT_EQ(field.Hover(4), 2);
  field.Click(2);
  field.Update(15);
  field.Click(4);  // still fading
  EXPECT_FALSE(field.map.At(4)->exploding);
  EXPECT_EQ(field.Hover(4), 0);
  EXPECT_TRUE(field.map.highlightShown);
  EXPECT_EQ(field.Hover(0), 0);  // another piece: the old highlight goes, nothing new is shown
  EXPECT_FALSE(field.map.highlightShown);
  while (field.map.hasExplode) field.Update(15);
  ASSERT_TRUE(field.map.hasNormalize);
  field.Click(4);  // falling
  EXPECT_FALSE(field.map.At(4)->exploding);
  // A hover off the board clears the highlight even now.
  field.map.Highlight(4);
  EXPECT_EQ(field.Hover(-1), 0);
  EXPECT_FALSE(field.map.highlightShown);
  // A lone piece is never removed.
  RunToRest(field);
  field.Click(2);
  EXPECT_FALSE(field.map.hasExplode);
}

TEST_F(GameFieldTest, SaveAndLoadRoundTrip) {
  tilebox::SeedRand(11);
  field.map.Resize(8, 6);
  field.map.cellSize = field.map.CellSize(580);
  field.NewGame();
  family.scores = 77;
  OConfig store;
  field.Save(store);
  EXPECT_EQ(store.GetInt("7.color", -2), field.map.At(7)->colour);

  SettleCountingField copy{family};
  copy.Attach(nullptr, nullptr, nullptr, 10, 10, 580, 580);
  family.scores = 0;
  ASSERT_TRUE(copy.Load(store));
  EXPECT_EQ(Board(copy), Board(field));
  EXPECT_EQ(family.scores, 77);
  RunToRest(copy);
  EXPECT_EQ(Board(copy), Board(field));
  ExpectClipsOnCells(copy);
}

TEST_F(GameFieldTest, ABoardSavedMidFallEndsAsTheOriginal) {
  // Saved while fading, while falling and while the columns close: each load ends on the same board.
  struct Case {
    Rows board;
    int cell;
    int stopAfter;
  };
  const Rows falls = {"3100", "2201", "1120", "0012"};
  const Rows shifts = {"3100", "3201", "3120", "3012"};
  for (const Case& c : {Case{falls, 8, 40}, Case{falls, 8, 100}, Case{shifts, 0, 95}}) {
    const int stopAfter = c.stopAfter;
    SetBoard(field, c.board);
    family.fadeLevel = 0;
    field.Click(c.cell);
    for (int i = 0; i < stopAfter && Busy(field); ++i) field.Update(15);
    ASSERT_TRUE(Busy(field)) << stopAfter;
    OConfig store;
    field.Save(store);
    const int savedLevel = family.fadeLevel;
    RunToRest(field);
    const Rows expected = Board(field);

    family.fadeLevel = savedLevel;
    SettleCountingField loaded{family};
    loaded.Attach(nullptr, nullptr, nullptr, 10, 10, 580, 580);
    ASSERT_TRUE(loaded.Load(store));
    RunToRest(loaded);
    EXPECT_EQ(Board(loaded), expected) << stopAfter;
    ExpectClipsOnCells(loaded);
    EXPECT_EQ(loaded.settled, 1) << stopAfter;
  }
}

TEST_F(GameFieldTest, ASaveWithABadValueIsRefused) {
  SetBoard(field, {"0011", "2233", "4455"});
  OConfig good;
  field.Save(good);
  struct Case {
    const char* key;
    int value;
  };
  for (const Case c : {Case{"5.color", 6}, Case{"5.color", 10}, Case{"5.color", -2}, Case{"0.endNormPos", 12},
                       Case{"0.startNormPos", -5}, Case{"width", 0}, Case{"width", 3}, Case{"height", 5},
                       Case{"size", 11}, Case{"width", 300}, Case{"scores", -1}, Case{"scores", 100'000'000},
                       Case{"scores", 2'147'483'000}}) {
    OConfig bad;
    bad.Parse(good.Serialize());
    bad.SetInt(c.key, c.value);
    if (std::string(c.key) == "height") bad.SetInt("size", 4 * 5);
    SettleCountingField loaded{family};
    loaded.Attach(nullptr, nullptr, nullptr, 10, 10, 580, 580);
    EXPECT_FALSE(loaded.Load(bad)) << c.key << " = " << c.value;
    EXPECT_EQ(loaded.CountPieces(), 0) << c.key;
  }
  OConfig empty;
  EXPECT_FALSE(field.Load(empty));
  EXPECT_EQ(field.CountPieces(), 12);  // no board stored: nothing changed
}

TEST_F(GameFieldTest, UnloadAndResizeTakeEveryPieceOffTheScreen) {
  SetBoard(field, {"01", "23"});
  EXPECT_EQ(screen.clips.size(), 4u);
  field.scaledBuilt = false;  // the pieces leave whether or not the pictures count as built
  field.Unload();
  EXPECT_TRUE(screen.clips.empty());
  EXPECT_EQ(field.CountPieces(), 0);
  // A board sized anew first takes the pieces' clips off the screen, then deletes them.
  SetBoard(field, {"01", "23"});
  ASSERT_TRUE(field.ResizeBoard(3, 3));
  EXPECT_TRUE(screen.clips.empty());
  EXPECT_EQ(field.map.size, 9u);
  EXPECT_FALSE(field.ResizeBoard(0, 3));
}

TEST_F(GameFieldTest, UndoRestoresTheBoardBeforeTheRemoval) {
  SetBoard(field, {"1..",
                   "002"});
  const Rows before = Board(field);
  field.Hover(3);
  field.Click(3);
  RunToRest(field);
  ASSERT_NE(Board(field), before);
  EXPECT_EQ(field.undo.Count(), 1u);
  field.Undo();
  EXPECT_EQ(Board(field), before);
  EXPECT_EQ(screen.clips.size(), 4u);
  field.NewGame();
  EXPECT_EQ(field.undo.Count(), 0u);
}

TEST_F(GameFieldTest, NewGameFillsEveryCellColumnByColumn) {
  field.map.Resize(4, 3);
  field.map.cellSize = field.map.CellSize(580);
  tilebox::SeedRand(5);
  int expected[12];
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 3; ++y) expected[x + y * 4] = tilebox::Rand() % 6;
  }
  tilebox::SeedRand(5);
  family.scores = 9;
  field.NewGame();
  EXPECT_EQ(family.scores, 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(field.map.At(i)->colour, expected[i]) << i;
  EXPECT_EQ(screen.clips.size(), 12u);
  ExpectClipsOnCells(field);
}

}  // namespace
}  // namespace collapse_test
