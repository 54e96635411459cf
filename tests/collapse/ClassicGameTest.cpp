// Tests of the Classic mode and its bonus stage: the level table, start levels, rows and pushes, bonus kinds, level-end fill, stages, save and load.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <iterator>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "FakeScreen.h"
#include "engine/Bitmap.h"
#include "engine/Clip.h"
#include "engine/Config.h"
#include "engine/Random.h"
#include "games/collapse/BetweenLevelsGame.h"
#include "games/collapse/ClassicGame.h"
#include "games/collapse/CollapseGame.h"
#include "games/collapse/CollapseRows.h"
#include "games/collapse/CollectorGame.h"
#include "games/collapse/RemoverGame.h"
#include "games/collapse/RowPieces.h"
#include "games/collapse/levels/ClassicLevels.h"

namespace collapse_test {
namespace {

using Rows = std::vector<std::string>;
using SpaceCollapse::CBetweenLevelsGame;
using SpaceCollapse::CClassicCollapseGame;
using SpaceCollapse::ClassicLevel;
using SpaceCollapse::kRowsLeftX;
using SpaceCollapse::kRowsLeftY;

// A rule text of the given easy levels and Classic values.
std::string RuleText(const std::vector<ClassicLevel>& levels, const std::string& more = "") {
  std::string text = "CClassicCollapseGame.levelsCount = " + std::to_string(levels.size()) + "\n" +
                     "CClassicCollapseGame.BonusFragments = 5\nCClassicCollapseGame.delayShowBonusEffect = 40\n"
                     "CClassicCollapseGame.speedShowBonusEffect = 2.0\nCClassicCollapseGame.timeDoBonus5 = 500.7\n" +
                     more;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const ClassicLevel& l = levels[i];
    const std::pair<const char*, int> fields[] = {{"rowCount", l.rowCount},         {"rowBegin", l.rowBegin},
                                                  {"colors", l.colors},             {"timeRowBegin", l.timeRowBegin},
                                                  {"timeRowEnd", l.timeRowEnd},     {"bonusesCount", l.bonusesCount},
                                                  {"timeOnLevel", l.timeOnLevel}};
    for (const auto& [field, value] : fields)
      text += SpaceCollapse::ClassicLevelKey(0, int(i), field) + " = " + std::to_string(value) + "\n";
  }
  return text;
}

// Levels of 3 colours without bonus pieces: 2 rows each, 2 starting rows, rows of 600 ms to 400 ms.
const ClassicLevel kPlain{2, 2, 3, 600, 400, 0, 0};
const ClassicLevel kStage{0, 0, 3, 0, 0, 0, 20000};

class ClassicGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFamily(family);
    family.ruleReader = &rules;
    family.difficultyRecords[0].timeEndLevel = 30;
    family.caption = &caption;
    AttachWithPictures(game, &screen);
    tilebox::SeedRand(11);
  }
  void Start(const std::vector<ClassicLevel>& levels, unsigned w = 6, unsigned h = 5, int option = 0) {
    rules.text = RuleText(levels);
    game.SetStartLevel(option * 5 - 1);
    ASSERT_TRUE(game.Init(w, h));
  }
  // The board set to the rows with an empty next row; the score 0.
  void Play(const Rows& rows) {
    SetBoard(game, rows);
    game.nextRow.clear();
    game.nextRow.resize(game.map.width);
    family.scores = 0;
  }
  // Updates of 30 ms until the predicate holds; false after `limit` updates.
  template <typename F>
  bool RunUntil(F done, int limit = 20000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      game.Update(30);
    }
    return done();
  }
  Rows Marked() const { return MarkedRows(game); }
  // A copy of the game through a save, into a fresh mode object of the same family.
  std::unique_ptr<CClassicCollapseGame> Reloaded() {
    OConfig store;
    game.Save(store);
    auto loaded = std::make_unique<CClassicCollapseGame>(family);
    AttachWithPictures(*loaded, &screen);
    family.scores = -1;
    EXPECT_TRUE(loaded->Load(store));
    return loaded;
  }
  CGlobal family;
  SpaceCollapse::CRuleTextReader rules{""};
  FakeScreen screen;
  RecordingCaption caption;
  CClassicCollapseGame game{family};
};

TEST(ClassicLevelsTest, TheGeneratorRefusesATableThatCannotBePlayedAsWritten) {
  const std::string board = "CClassicCollapseGame.easy.w = 6\nCClassicCollapseGame.easy.h = 5\n"
                            "CClassicCollapseGame.medium.w = 6\nCClassicCollapseGame.medium.h = 5\n"
                            "CClassicCollapseGame.hard.w = 6\nCClassicCollapseGame.hard.h = 5\n";
  auto all = [](ClassicLevel level) {
    // The same level at the five start levels and a stage at index 1, for every difficulty.
    std::string text;
    for (int d = 0; d < 3; ++d) {
      for (int i = 0; i < 25; ++i) {
        const ClassicLevel l = i == 1 ? kStage : level;
        const std::pair<const char*, int> fields[] = {{"rowCount", l.rowCount},     {"rowBegin", l.rowBegin},
                                                      {"colors", l.colors},         {"timeRowBegin", l.timeRowBegin},
                                                      {"timeRowEnd", l.timeRowEnd}, {"bonusesCount", l.bonusesCount},
                                                      {"timeOnLevel", l.timeOnLevel}};
        for (const auto& [field, value] : fields)
          text += SpaceCollapse::ClassicLevelKey(d, i, field) + " = " + std::to_string(value) + "\n";
      }
    }
    return text;
  };
  const struct {
    std::string text;
    const char* fault;  // the start of the fault, empty: accepted
  } cases[] = {
      {board + "CClassicCollapseGame.levelsCount = 25\n" + all(kPlain), ""},
      {board + "CClassicCollapseGame.levelsCount = 0\n" + all(kPlain), "CClassicCollapseGame.levelsCount"},
      {board + "CClassicCollapseGame.levelsCount = 501\n" + all(kPlain), "CClassicCollapseGame.levelsCount"},
      {"CClassicCollapseGame.levelsCount = 25\n" + all(kPlain), "CClassicCollapseGame.easy.w/h"},
      {board + "CClassicCollapseGame.levelsCount = 25\n" + all({2, 2, 0, 600, 400, 0, 0}), "CClassicCollapseGame.easy.level0.colors"},
      {board + "CClassicCollapseGame.levelsCount = 25\n" + all({2, 2, 6, 600, 400, 0, 0}), "CClassicCollapseGame.easy.level0.colors"},
      {board + "CClassicCollapseGame.levelsCount = 25\n" + all({2, 2, 3, 600, 400, 5, 0}), "CClassicCollapseGame.easy.level0.colors"},
      {board + "CClassicCollapseGame.levelsCount = 25\n" + all({2, 2, 5, 600, 400, 8, 0}), "CClassicCollapseGame.easy.level0.bonusesCount"},
      {board + "CClassicCollapseGame.levelsCount = 25\n" + all({2, 5, 3, 600, 400, 0, 0}), "CClassicCollapseGame.easy.level0.rowBegin"},
      {board + "CClassicCollapseGame.levelsCount = 25\n" + all({0, 2, 3, 600, 400, 0, 0}), "CClassicCollapseGame.easy.level0.rowCount"},
      {board + "CClassicCollapseGame.levelsCount = 25\n" + all({2, 2, 3, 600, 5, 0, 0}), "CClassicCollapseGame.easy.level0.timeRow"},
      {board + "CClassicCollapseGame.levelsCount = 25\n" + all(kStage), "CClassicCollapseGame.easy.level0."},
      {board + "CClassicCollapseGame.levelsCount = 25\n" + all(kPlain) + "CClassicCollapseGame.hard.level1.timeOnLevel = 0\n",
       "CClassicCollapseGame.hard.level1.timeOnLevel"},
  };
  for (const auto& c : cases) {
    OConfig rules;
    rules.LoadFromText(c.text.c_str());
    const std::string fault = SpaceCollapse::ClassicTableFault(rules);
    if (std::string(c.fault).empty()) {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << fault << " / " << c.fault;
    }
  }
  // The shipped table.
  std::ifstream in(std::string(TILEBOX_SOURCE_DIR) + "/data/cfg/tumbletile.txt");
  OConfig shipped;
  ASSERT_EQ(shipped.Parse(std::string((std::istreambuf_iterator<char>(in)), {})), 0);
  EXPECT_EQ(SpaceCollapse::ClassicTableFault(shipped), "");
  for (int d = 0; d < 3; ++d) {
    const auto r = SpaceCollapse::ReadClassicRules(shipped, d);
    ASSERT_GE(r.levels.size(), 25u);
    int stages = 0;
    for (const auto& level : r.levels) {
      if (!level.IsBonusStage()) continue;
      ++stages;
      EXPECT_GE(level.timeOnLevel, 15000);
      EXPECT_LE(level.timeOnLevel + 2 * SpaceCollapse::kStagePhaseMs, 30000 + 2 * SpaceCollapse::kStagePhaseMs);
    }
    EXPECT_GE(stages, 4);
  }
}

TEST(ClassicLevelsTest, BadTableValuesArePlayedInRange) {
  const struct {
    ClassicLevel in;
    ClassicLevel out;
  } cases[] = {
      {{0, 2, 3, 600, 400, 0, 0}, {1, 2, 3, 600, 400, 0, 0}},     // a normal level brings a row
      {{2, 9, 0, 600, 400, 0, 0}, {2, 4, 1, 600, 400, 0, 0}},     // rows below the height, a colour
      {{2, 2, 9, 0, 3, 9, 0}, {2, 2, 6, 6, 6, 7, 0}},             // row times of at least w ms
      {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0}},             // a stage keeps its zeros
  };
  for (const auto& c : cases) {
    const ClassicLevel p = SpaceCollapse::PlayableLevel(c.in, 6, 5);
    EXPECT_EQ(p.rowCount, c.out.rowCount);
    EXPECT_EQ(p.rowBegin, c.out.rowBegin);
    EXPECT_EQ(p.colors, c.out.colors);
    EXPECT_EQ(p.timeRowBegin, c.out.timeRowBegin);
    EXPECT_EQ(p.timeRowEnd, c.out.timeRowEnd);
    EXPECT_EQ(p.bonusesCount, c.out.bonusesCount);
  }
}

TEST(ClassicLevelsTest, TheBonusChanceNeverWrapsOnSparseBoards) {
  const struct {
    int h, empty, begin, end, level, difficulty, chance;
  } cases[] = {
      {10, 0, 0, 50, 0, 0, 50},  {10, 0, 0, 50, 0, 1, 40},  {10, 0, 0, 50, 0, 2, 30},  // full board
      {10, 0, 0, 50, 7, 0, 57},                                                          // the level widens it
      {10, 8, 0, 50, 0, 0, 10},  {10, 8, 0, 50, 0, 1, 0},   {10, 8, 0, 50, 0, 2, 0},   // sparse: floored at 0
      {10, 10, 0, 50, 0, 0, 0},  {10, 0, 60, 20, 0, 0, 0},  {10, 0, 60, 20, 0, 2, 0},  // no span: no bonus
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SpaceCollapse::ClassicBonusChance(c.h, c.empty, c.begin, c.end, c.level, c.difficulty), c.chance)
        << c.empty << " " << c.begin << " " << c.end << " " << c.difficulty;
  }
}

TEST_F(ClassicGameTest, ATableOfNoLevelsOrOfZeroValuesPlaysOnWithoutStopping) {
  for (const char* text : {"CClassicCollapseGame.levelsCount = 0\n",
                           "CClassicCollapseGame.levelsCount = 2\nCClassicCollapseGame.easy.level0.rowCount = 0\n"
                           "CClassicCollapseGame.easy.level0.rowBegin = 99\n"}) {
    SCOPED_TRACE(text);
    rules.text = text;
    family.difficultyRecords[0].timeEndLevel = 0;
    game.SetStartLevel(SpaceCollapse::ClassicStartLevel(5));
    ASSERT_TRUE(game.Init(6, 5));
    int levelsBegun = 0;
    bool wasPending = false;
    for (int i = 0; i < 20000; ++i) {
      game.Update(30);
      levelsBegun += wasPending && !game.nextLevelPending ? 1 : 0;
      wasPending = game.nextLevelPending;
      if (game.finished) {
        ASSERT_TRUE(game.Init(6, 5));
      }
    }
    EXPECT_GT(levelsBegun, 2);
    EXPECT_LT(game.currentLevel, game.rules.levelsCount);
  }
}

TEST_F(ClassicGameTest, TheStartLevelOptionStartsItsLevelWithItsLabel) {
  std::vector<ClassicLevel> levels(25, kPlain);
  const int expected[] = {0, 4, 9, 14, 19, 24};
  for (int option = 0; option < 6; ++option) {
    Start(levels, 6, 5, option);
    EXPECT_EQ(game.currentLevel, expected[option]);
    EXPECT_EQ(SpaceCollapse::ClassicStartLevel(option), expected[option]);
    EXPECT_NE(screen.Shown(SpaceCollapse::ClassicLevelLabel(expected[option])), nullptr) << option;
  }
  EXPECT_EQ(SpaceCollapse::ClassicLevelLabel(24), "Level 25 ");
  // A start level beyond a short table starts at its last level; a second Init starts at the first.
  Start(std::vector<ClassicLevel>(3, kPlain), 6, 5, 5);
  EXPECT_EQ(game.currentLevel, 2);
  ASSERT_TRUE(game.Init(6, 5));
  EXPECT_EQ(game.currentLevel, 0);
  EXPECT_EQ(caption.shown, "lines@600,310");
  EXPECT_EQ(game.CountPieces(), 12);  // the level's two starting rows, filled once
}

TEST_F(ClassicGameTest, RowsArriveUntilTheLevelEndsThenTheFillPaysAndTheNextLevelBegins) {
  Start({kPlain, {3, 1, 3, 600, 300, 0, 0}});
  EXPECT_EQ(game.timeStep, 100);
  EXPECT_EQ(game.timeFragStep, 100);
  ASSERT_NE(screen.NumberAt(kRowsLeftX, kRowsLeftY), nullptr);
  EXPECT_EQ(screen.NumberAt(kRowsLeftX, kRowsLeftY)->value, 2);
  Play({"......", "......", "......", "012012", "120120"});
  ASSERT_TRUE(RunUntil([&] { return game.rowAdded == 1; }));
  EXPECT_EQ(game.timeBuildLine, 500);
  EXPECT_EQ(game.timeFragStep, 83);
  EXPECT_EQ(screen.NumberAt(kRowsLeftX, kRowsLeftY)->value, 1);
  ASSERT_TRUE(RunUntil([&] { return game.endLevelEffect; }));
  EXPECT_EQ(game.currentLevel, 1);
  ASSERT_NE(screen.Shown("Level complete"), nullptr);
  // The fill: every empty cell a filler block of 2 points; the top row of filler is not paid as a
  // row, the player's blocks stand in the first cell of the row after it.
  const int empty = int(game.map.size) - game.CountPieces();
  ASSERT_EQ(empty, 6);
  ASSERT_TRUE(RunUntil([&] { return game.nextLevelPending; }));
  EXPECT_EQ(family.scores, 2 * empty);
  EXPECT_EQ(screen.FloatingCount(), 0);
  EXPECT_TRUE(game.map.hasExplode);
  ASSERT_TRUE(RunUntil([&] { return !game.nextLevelPending; }));
  EXPECT_EQ(game.currentLevel, 1);
  EXPECT_EQ(game.CountPieces(), 6);
  EXPECT_EQ(game.rowCount, 3);
  EXPECT_EQ(family.scores, 2 * empty);  // the score carries over
  EXPECT_NE(screen.Shown("Level 2 "), nullptr);
  EXPECT_EQ(screen.Shown("Level complete"), nullptr);
}

TEST_F(ClassicGameTest, AfterTheLastLevelTheTableStartsAgainAndTheFillPaysAsTheLastLevel) {
  Start({kPlain, kPlain}, 6, 5, 0);
  game.currentLevel = 1;
  Play({"......", "......", "......", "......", "......"});
  game.rowAdded = 1;
  ASSERT_TRUE(RunUntil([&] { return game.endLevelEffect; }));
  EXPECT_EQ(game.currentLevel, 0);
  ASSERT_TRUE(RunUntil([&] { return game.nextLevelPending; }));
  // 24 cells of filler above the pushed row: rows 0-2 are paid as the first cell of the row after
  // each fills (row 3's next row is the player's), 2 levels x 100 each, not 0.
  EXPECT_EQ(family.scores, 2 * 24 + 3 * 200);
  EXPECT_EQ(screen.FloatingCount(), 3);
  ASSERT_TRUE(RunUntil([&] { return !game.nextLevelPending; }));
  EXPECT_NE(screen.Shown("Level 1 "), nullptr);
}

TEST_F(ClassicGameTest, AFailedPushEndsTheGameAndANewGameStartsAtZero) {
  Start({kPlain});
  Play({"0.....", "1.....", "2.....", "0.....", "1....."});
  family.scores = 40;
  ASSERT_TRUE(RunUntil([&] { return game.finished; }));
  EXPECT_EQ(game.currentLevel, 0);
  EXPECT_EQ(SpaceCollapse::CCollapseGame::GameOverCode(), 2);
  game.NewGame();
  EXPECT_EQ(family.scores, 0);
}

TEST_F(ClassicGameTest, GroupsOfThreeScoreAndAClearedBoardPaysByTheLevel) {
  Start({kPlain, kPlain});
  Play({"......", "......", "......", "00....", "111..."});
  EXPECT_EQ(game.Hover(18), 2);  // a pair shows no highlight
  EXPECT_FALSE(game.map.At(18)->highlighted);
  EXPECT_FALSE(game.map.At(19)->highlighted);
  game.Click(18);
  EXPECT_FALSE(game.map.hasExplode);
  EXPECT_EQ(game.Hover(24), 3);
  game.Click(24);
  EXPECT_EQ(family.scores, 6);
  RunToRest(game);
  // Clearing the board on the first level shows a floating 0; on the second it pays 1 x 5 x 100.
  Play({"......", "......", "......", "......", "000..."});
  game.Click(24);
  EXPECT_EQ(family.scores, 6);
  ASSERT_EQ(screen.FloatingCount(), 1);
  EXPECT_EQ(screen.numbers.rbegin()->second.value, 0);
  RunToRest(game);
  game.currentLevel = 1;
  Play({"......", "......", "......", "......", "00000."});
  game.Click(24);
  EXPECT_EQ(family.scores, 25 + 500);  // a group of 5 scores its square
}

TEST_F(ClassicGameTest, EachBonusKindMarksItsReachAndScoresTwoAMarkedBlock) {
  Start({kPlain});
  const struct {
    Rows board;
    int cell;
    Rows marked;
    int score;
  } cases[] = {
      // 10: the 5 x 5 square with every group reaching into it.
      {{"0.....", "0.....", "01....", "01a...", "0123.4"}, 20,
       {"x.....", "x.....", "xx....", "xxx...", "xxxx.."}, 2 * 11},
      // 11-14 and 16 clear colours 2, 0, 1, 3 and 4.
      {{"......", "......", "......", "2.20..", "b21043"}, 24, {"......", "......", "......", "x.x...", "xx...."}, 2 * 3},
      {{"......", "......", "......", "2.20..", "c21043"}, 24, {"......", "......", "......", "...x..", "x..x.."}, 2 * 2},
      {{"......", "......", "......", "1.20..", "d21043"}, 24, {"......", "......", "......", "x.....", "x.x..."}, 2 * 2},
      {{"......", "......", "......", "3.20..", "e21043"}, 24, {"......", "......", "......", "x.....", "x....x"}, 2 * 2},
      {{"......", "......", "......", "4.20..", "g21043"}, 24, {"......", "......", "......", "x.....", "x...x."}, 2 * 2},
      // 15: the groups of its neighbours, itself not one of their members, removed at once.
      {{"......", "......", "......", "00....", "0f00.."}, 25, {"......", "......", "......", "xx....", "x.xx.."}, 2 * 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.board[4]);
    Play(c.board);
    game.Click(c.cell);
    EXPECT_EQ(Marked(), c.marked);
    EXPECT_EQ(family.scores, c.score);
    EXPECT_TRUE(game.map.hasExplode);
    RunToRest(game);
  }
}

TEST_F(ClassicGameTest, ABonusPreviewShowsItsReachAndGoesBeforeABlockIsHovered) {
  Start({kPlain});
  Play({"......", "......", "......", "2220..", "b21043"});
  EXPECT_EQ(game.Hover(24), 0);
  EXPECT_TRUE(game.previewShown);
  EXPECT_TRUE(game.map.At(18)->highlighted);
  EXPECT_TRUE(game.map.At(25)->highlighted);
  EXPECT_FALSE(game.map.At(21)->highlighted);
  // Over the group of the 2s the preview goes first, then the group shows (its four pieces).
  EXPECT_EQ(game.Hover(19), 4);
  EXPECT_FALSE(game.previewShown);
  EXPECT_TRUE(game.map.At(19)->highlighted);
  EXPECT_TRUE(game.map.At(25)->highlighted);
  EXPECT_FALSE(game.map.At(24)->highlighted);
}

TEST_F(ClassicGameTest, NextRowsBringEveryBonusKindTheLevelAllowsAndTheCyclingBlock) {
  rules.text = RuleText({{500, 1, 5, 6000, 6000, 7, 0}}, "CClassicCollapseGame.Probability.end = 1000\n");
  ASSERT_TRUE(game.Init(6, 5));
  std::set<int> kinds;
  int cycling = 0;
  for (int row = 0; row < 400 && !game.finished; ++row) {
    game.Update(6000);  // a complete row, not yet pushed
    for (const auto& piece : game.nextRow) {
      if (piece == nullptr) continue;
      if (piece->colour >= 10) kinds.insert(piece->colour);
      cycling += piece->colourCycling ? 1 : 0;
    }
    SpaceCollapse::ClearRowPieces(&screen, game.nextRow);
    game.rowLength = 0;
    game.timePassed = 0;
  }
  EXPECT_EQ(kinds, (std::set<int>{10, 11, 12, 13, 14, 16}));
  EXPECT_GT(cycling, 0);
}

TEST_F(ClassicGameTest, EachBonusKindShowsThePictureItsNameGives) {
  // The bonus table: b0-b5, cb0-cb3, b6, b7, cb4; each picture a colour of its own.
  PictureTable table(13);
  game.Attach(&screen, nullptr, table.entries.data(), 10, 10, 580, 580);
  Start({kPlain}, 7, 2);
  OConfig store;
  game.Save(store);
  // 10 b4, 11-14 cb0-cb3, 15 b5, 16 cb4.
  const int entryOfKind[7] = {4, 6, 7, 8, 9, 5, 12};
  for (int i = 0; i < 14; ++i) store.SetInt((std::to_string(i) + ".color").c_str(), i < 7 ? -1 : 10 + i - 7);
  ASSERT_TRUE(game.Load(store));
  for (int k = 0; k < 7; ++k) {
    const auto& clip = *game.map.At(7 + k)->clip;
    ASSERT_FALSE(clip.frames.empty()) << "kind " << 10 + k;
    EXPECT_EQ(clip.frames[0]->GetPixel(1, 1), PictureTable::ColourOf(entryOfKind[k])) << "kind " << 10 + k;
  }
}

TEST_F(ClassicGameTest, TheCyclingBlockRunsThroughTheLevelsColoursAlsoInTheBoard) {
  Start({kPlain});
  Play({"......", "......", "......", "......", "1....."});
  game.nextRow[0] = game.CreatePiece(0);
  game.nextRow[0]->colourCycling = true;
  game.map.At(24)->colourCycling = true;
  game.timeFragStep = 1 << 30;  // no row piece arrives meanwhile
  std::vector<int> row, board;
  for (int i = 0; i < 4; ++i) {
    row.push_back(game.nextRow[0]->colour);
    board.push_back(game.map.At(24)->colour);
    game.Update(501);  // the period of 500.7 ms, truncated
  }
  EXPECT_EQ(row, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(board, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_TRUE(screen.clips.count(game.map.At(24)->clip.get()));
}

TEST_F(ClassicGameTest, AStageAsTheFirstLevelKeepsTheScoreForTheLevelsAfterIt) {
  Start({kStage, kPlain});
  ASSERT_TRUE(game.stageRunning);
  EXPECT_EQ(screen.NumberAt(kRowsLeftX, kRowsLeftY), nullptr);  // no rows-left display during a stage
  ASSERT_TRUE(RunUntil([&] { return !game.stage.introPhase; }));
  // Clear the stage's board at once: its points doubled, then the next level keeps them.
  game.stage.ClearBoard();
  game.stage.PlaceNewPiece(0, 0);
  game.stage.PlaceNewPiece(1, 0);
  game.stage.PlaceNewPiece(2, 0);
  game.Click(0);
  EXPECT_EQ(family.scores, 6);
  ASSERT_TRUE(RunUntil([&] { return !game.stageRunning && game.rowCount == 2; }));
  EXPECT_EQ(game.currentLevel, 1);
  EXPECT_EQ(family.scores, 12);
  EXPECT_EQ(game.CountPieces(), 12);
}

class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFamily(family);
    family.caption = &caption;
    AttachWithPictures(stage, &screen);
    tilebox::SeedRand(3);
  }
  void Begin(unsigned w, unsigned h, int colours, int ms) {
    family.scores = 100;
    ASSERT_TRUE(stage.StartBonus(w, h, colours, 40, 2.0, 5, ms));
    stage.Update(SpaceCollapse::kStagePhaseMs + 1);
    ASSERT_FALSE(stage.introPhase);
  }
  void Finish() {
    for (int i = 0; i < 100000 && !stage.IsOver(); ++i) stage.Update(30);
    ASSERT_TRUE(stage.IsOver());
  }
  CGlobal family;
  FakeScreen screen;
  RecordingCaption caption;
  CBetweenLevelsGame stage{family};
};

TEST_F(StageTest, TheBlockPatternsFillEveryCell) {
  for (unsigned w = 10; w <= 16; ++w) {
    for (unsigned h : {1u, 9u, 10u, 14u}) {
      for (int colours : {1, 3, 5}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + ", " + std::to_string(colours));
        Begin(w, h, colours, 20000);
        EXPECT_EQ(stage.CountPieces(), int(w * h));
        for (const auto& piece : stage.map.cells) EXPECT_LT(piece->colour, colours);
      }
    }
  }
}

TEST_F(StageTest, TheIntroKeepsTheScoreAndTheTimerCountsWholeSeconds) {
  family.scores = 700;
  ASSERT_TRUE(stage.StartBonus(12, 10, 3, 40, 2.0, 5, 20000));
  EXPECT_EQ(stage.keptScore, 700);  // kept from the start: a save in the intro keeps it
  EXPECT_EQ(family.scores, 0);
  EXPECT_NE(screen.Shown("if you clear\nthe board in\nseveral seconds\nyou will get\nthe bonus\nharry up!!!"), nullptr);
  EXPECT_EQ(stage.CountPieces(), 0);
  EXPECT_EQ(screen.NumberAt(690.0, 302.0), nullptr);  // no timer during the intro
  stage.Update(SpaceCollapse::kStagePhaseMs);
  EXPECT_TRUE(stage.introPhase);
  stage.Update(1);
  EXPECT_EQ(stage.CountPieces(), 120);
  EXPECT_EQ(caption.shown, "time@600,302");
  stage.Update(30);
  ASSERT_NE(screen.NumberAt(690.0, 302.0), nullptr);
  EXPECT_EQ(screen.NumberAt(690.0, 302.0)->value, 19);
}

TEST_F(StageTest, ClearedInTimeDoublesFailedKeepsAndNoGroupsEndsAtOnce) {
  const struct {
    Rows board;
    int timeLeftAtClear;  // the time left when the last group goes
    int score;            // the final score with the 100 kept
    bool failed;
  } cases[] = {
      {{"000"}, 1, 100 + 12, false},   // cleared with 1 ms left: doubled
      {{"000"}, 0, 100 + 6, true},     // cleared at 0 ms left: a failure
      {{"0001"}, 5000, 100 + 6, true}, // a lone block left: explodes at once, a failure
      {{"00011"}, 5000, 100 + 6, true},  // only a pair left, which no click takes: the same
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.board[0]);
    Begin(4, 1, 3, 20000);
    SetBoard(stage, c.board);
    stage.Click(0);
    EXPECT_EQ(family.scores, 6);
    // The fade and fall alone, the stage's clock standing.
    for (int i = 0; i < 10000 && Busy(stage); ++i) stage.CGameField::Update(15);
    stage.timeLeft = c.timeLeftAtClear;
    stage.Update(0);
    EXPECT_TRUE(stage.endPhase);
    EXPECT_EQ(screen.Shown("You have failed\nto get the bonus") != nullptr, c.failed);
    Finish();
    EXPECT_EQ(family.scores, c.score);
    EXPECT_EQ(stage.timeLeft, -1);
    // The kept score is added once.
    for (int i = 0; i < 200; ++i) stage.Update(30);
    EXPECT_EQ(family.scores, c.score);
  }
}

TEST_F(StageTest, TheDemoClicksOnlyGroupsOfThreeAndABoardOfPairsEndsItAtOnce) {
  Begin(4, 2, 3, 20000);
  stage.StartAutoPlay();
  // A group of three among pairs: the demo takes it, not the pair nearer the corner.
  SetBoard(stage, {"0001", "2233"});
  family.counters.stageDemoMove = 1300;
  stage.Update(1);
  EXPECT_EQ(MarkedRows(stage), (Rows{"xxx.", "...."}));
  EXPECT_FALSE(stage.endPhase);
  for (int i = 0; i < 10000 && Busy(stage); ++i) stage.CGameField::Update(15);
  // Pairs alone: nothing a click takes is left, so the stage fails at once, the demo's too.
  SetBoard(stage, {"0011", "2233"});
  EXPECT_EQ(stage.ChooseDemoCell(nullptr), -1);
  stage.Update(1);
  EXPECT_TRUE(stage.endPhase);
  EXPECT_NE(screen.Shown("You have failed\nto get the bonus"), nullptr);
  EXPECT_EQ(MarkedRows(stage), (Rows{"xxxx", "xxxx"}));
}

TEST(SmallestGroupTest, PairsEndAndFeedOnlyTheModesWhoseClickTakesThem) {
  // A board of pairs: a game on for the modes that remove pairs, and no demo cell for those that
  // remove three or more.
  CGlobal family;
  ResetFamily(family);
  SpaceCollapse::CCollectorGame collector{family};
  SpaceCollapse::CRemoverGame remover{family};
  SpaceCollapse::CCollapseGame collapse{family};
  CClassicCollapseGame classic{family};
  CBetweenLevelsGame stage{family};
  const struct {
    const char* mode;
    SpaceCollapse::CGameField& field;
    bool pairsTaken;
  } cases[] = {{"Collector", collector, true}, {"Remover", remover, true}, {"Collapse", collapse, true},
               {"Classic", classic, false},    {"bonus stage", stage, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    AttachBare(c.field);
    SetBoard(c.field, {"0110", "2332"});
    int size = 0;
    EXPECT_EQ(c.field.CGameField::IsOver(), !c.pairsTaken);
    EXPECT_EQ(c.field.ChooseDemoCell(&size), c.pairsTaken ? 6 : -1);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(SpaceCollapse::DemoCell(c.field, 10), c.pairsTaken ? 6 : -1);
    // With a group of three the pair nearer the corner is passed over by every mode.
    SetBoard(c.field, {"0111", "2332"});
    EXPECT_FALSE(c.field.CGameField::IsOver());
    EXPECT_EQ(c.field.ChooseDemoCell(&size), 3);
  }
}

TEST_F(StageTest, ATimerThatRunsOutShowsZeroAndAStuckFloatingFlagDoesNotHoldTheStage) {
  Begin(12, 10, 3, 100);
  stage.Update(130);
  EXPECT_TRUE(stage.endPhase);
  EXPECT_EQ(screen.NumberAt(690.0, 302.0)->value, 0);
  stage.floating.active = true;  // as a pause leaves it: no number is left
  stage.floating.numbers.clear();
  stage.map.hasExplode = false;
  stage.Update(SpaceCollapse::kStagePhaseMs + 1);
  EXPECT_TRUE(stage.IsOver());
  // A fade step that truncates to 0 (1 x 0.5) still fades a number out.
  family.difficultyRecords[0].alphaStep = 1;
  SpaceCollapse::CFloatingScores floating;
  floating.Show(stage, 10, 0, {0, 1.0});
  int timer = 0;
  for (int i = 0; i < 300; ++i) floating.Fade(stage, 1, timer, {0, 1.0});
  EXPECT_FALSE(floating.Shown());
}

// Save and load in every phase of a Classic game.
TEST_F(ClassicGameTest, EveryPhaseComesBackFromASave) {
  // Row building: the next row's pieces and times.
  Start({kPlain, kPlain, kStage});
  game.Update(250);
  ASSERT_EQ(game.rowLength, 2);
  family.scores = 55;
  auto loaded = Reloaded();
  EXPECT_EQ(family.scores, 55);
  EXPECT_EQ(loaded->rowLength, 2);
  EXPECT_EQ(loaded->nextRow[1]->colour, game.nextRow[1]->colour);
  EXPECT_EQ(loaded->timePassed, 250);
  EXPECT_EQ(loaded->rowCount, 2);
  EXPECT_EQ(caption.shown, "lines@600,310");
  EXPECT_EQ(Board(*loaded), Board(game));

  // Mid-fall: the board settles as it would have.
  Play({"......", "......", "000...", "111...", "222..."});
  game.Click(24);
  RunUntil([&] { return !game.map.hasExplode; });
  ASSERT_TRUE(game.map.hasNormalize);
  family.scores = 6;
  loaded = Reloaded();
  RunToRest(*loaded);
  RunToRest(game);
  EXPECT_EQ(Board(*loaded), Board(game));

  // The level-end fill: the filler is not saved, the next level follows a short explosion.
  Play({"......", "......", "......", "......", "012012"});
  game.rowAdded = 1;
  ASSERT_TRUE(RunUntil([&] { return game.endLevelEffect && game.CountPieces() > 12; }));
  loaded = Reloaded();
  EXPECT_TRUE(loaded->nextLevelPending);
  for (const auto& piece : loaded->map.cells) EXPECT_TRUE(piece == nullptr || piece->colour != 5);
  EXPECT_EQ(loaded->currentLevel, 1);
  for (int i = 0; i < 2000 && loaded->nextLevelPending; ++i) loaded->Update(30);
  EXPECT_EQ(loaded->rowAdded, 0);
  EXPECT_EQ(loaded->CountPieces(), 12);  // the next level's own starting rows

  // The explosion after the fill: still the end of the level.
  ASSERT_TRUE(RunUntil([&] { return game.nextLevelPending; }));
  ASSERT_TRUE(game.map.hasExplode);
  loaded = Reloaded();
  EXPECT_TRUE(loaded->nextLevelPending);
  for (int i = 0; i < 2000 && loaded->nextLevelPending; ++i) loaded->Update(30);
  EXPECT_EQ(loaded->currentLevel, 1);
  EXPECT_EQ(loaded->CountPieces(), 12);

  // The stage's intro and its play: the stage starts afresh with the score from before it.
  ASSERT_TRUE(RunUntil([&] { return !game.nextLevelPending; }));
  game.rowAdded = game.rowCount - 1;
  ASSERT_TRUE(RunUntil([&] { return game.stageRunning; }));
  const int before = game.stage.keptScore;
  ASSERT_GT(before, 0);
  loaded = Reloaded();
  EXPECT_TRUE(loaded->stageRunning);
  EXPECT_TRUE(loaded->stage.introPhase);
  EXPECT_EQ(loaded->stage.keptScore, before);
  ASSERT_TRUE(RunUntil([&] { return !game.stage.introPhase; }));
  game.stage.Click(game.stage.ChooseDemoCell(nullptr));
  ASSERT_GT(family.scores, 0);
  loaded = Reloaded();
  EXPECT_TRUE(loaded->stage.introPhase);
  EXPECT_EQ(family.scores, 0);
  EXPECT_EQ(loaded->stage.keptScore, before);
}

TEST_F(ClassicGameTest, ASixColourLevelKeepsItsFifthColourOutsideTheLevelEnd) {
  Start({{2, 2, 6, 600, 400, 0, 0}});
  Play({"......", "......", "......", "555555", "012345"});
  auto loaded = Reloaded();
  EXPECT_EQ(Board(*loaded), (Rows{"......", "......", "......", "555555", "012345"}));
  EXPECT_EQ(game.CountPieces(), 12);  // saving never touches the board
}

TEST_F(ClassicGameTest, EachRejectedSaveKeyStartsANewGame) {
  Start({kPlain, kPlain});
  game.Update(250);
  OConfig good;
  game.Save(good);
  const struct {
    const char* key;
    int value;
  } cases[] = {
      {"timeBuildLine", -1}, {"timeFragStep", 0},   {"timePassed", -1},    {"rowLength", 7},
      {"rowLength", -1},     {"currentLevel", -1},  {"currentLevel", 2},   {"rowCount", -1},
      {"rowAdded", -1},      {"isEndLevelEffect", 2}, {"n1.color", 9},     {"0.color", 42},
      {"width", 200},        {"size", 7},
      // Row steps that would take the rows still to come (2 of 600 ms) below 1 ms or past the int.
      {"timeStep", 300},     {"timeStep", -2147483647 - 1}, {"timeStep", 2147483647},
      // A hole in the built part of the row.
      {"n0.color", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
    OConfig store = good;
    store.SetInt(c.key, c.value);
    CClassicCollapseGame loaded{family};
    AttachWithPictures(loaded, &screen);
    EXPECT_FALSE(loaded.Load(store));
    EXPECT_EQ(loaded.CountPieces(), 0);
  }
}

TEST_F(ClassicGameTest, EveryPieceOfALoadedGameIsOnTheScreenAlsoInTheLevelsAfterAStage) {
  // A stage first, then a level whose rows bring bonus kinds 10-14 often.
  const ClassicLevel bonusLevel{3, 1, 5, 600, 600, 5, 0};
  rules.text = RuleText({kStage, bonusLevel, kPlain}, "CClassicCollapseGame.Probability.end = 1000\n");
  game.SetStartLevel(-1);
  ASSERT_TRUE(game.Init(6, 5));
  ASSERT_TRUE(game.stageRunning);
  // Loaded on screens of their own, each game shows exactly its own pieces and markers.
  auto loadOn = [&](FakeScreen& on, CClassicCollapseGame& from) {
    OConfig store;
    from.Save(store);
    auto loaded = std::make_unique<CClassicCollapseGame>(family);
    AttachWithPictures(*loaded, &on);
    EXPECT_TRUE(loaded->Load(store));
    return loaded;
  };
  FakeScreen afterStage;
  auto loaded = loadOn(afterStage, game);
  ASSERT_TRUE(loaded->stageRunning);
  // The stage runs out, the next level begins and its rows bring a bonus piece.
  auto bonusInRow = [&] {
    for (const auto& piece : loaded->nextRow) {
      if (piece != nullptr && piece->colour >= 10) return true;
    }
    return false;
  };
  for (int i = 0; i < 20000 && !(bonusInRow() && !loaded->stageRunning); ++i) loaded->Update(30);
  ASSERT_TRUE(bonusInRow());
  {
    SCOPED_TRACE("the level after the stage");
    ExpectEveryPieceOnScreen(afterStage, *loaded, &loaded->nextRow);
    EXPECT_EQ(afterStage.markers.size(), 2u);
  }
  {
    SCOPED_TRACE("a normal level mid-row, its bonus piece included");
    FakeScreen midRow;
    auto midRowGame = loadOn(midRow, *loaded);
    ASSERT_GT(midRowGame->rowLength, 0);
    ExpectEveryPieceOnScreen(midRow, *midRowGame, &midRowGame->nextRow);
    EXPECT_EQ(midRow.markers.size(), 2u);
  }
  {
    SCOPED_TRACE("the level-end fill");
    loaded->rowAdded = loaded->rowCount - 1;
    for (int i = 0; i < 20000 && !(loaded->endLevelEffect && loaded->CountPieces() > 12); ++i) loaded->Update(30);
    ASSERT_TRUE(loaded->endLevelEffect);
    FakeScreen fill;
    auto fillGame = loadOn(fill, *loaded);
    ASSERT_TRUE(fillGame->nextLevelPending);
    ExpectEveryPieceOnScreen(fill, *fillGame, &fillGame->nextRow);
    EXPECT_EQ(fill.markers.size(), 2u);
  }
}

TEST_F(ClassicGameTest, TheFillTimerAndTheNextRowFadeRunForTheProgram) {
  Start({kPlain, kPlain});
  Play({"......", "......", "......", "......", "012012"});
  game.rowAdded = 1;
  // What the fill timer holds from the last level's end is not thrown away at this one's.
  family.counters.classicFill = 20;
  ASSERT_TRUE(RunUntil([&] { return game.endLevelEffect; }));
  EXPECT_EQ(family.counters.classicFill, 20);
  const int before = game.CountPieces();
  game.Update(15);  // 20 + 15 passes the period of 30 ms
  EXPECT_EQ(game.CountPieces(), before + 1);
  // Nor is the next row's fade level when everything explodes.
  game.nextRow[0] = game.CreatePiece(0);
  family.counters.classicRowFade = 100;
  game.ExplodeAll();
  EXPECT_EQ(family.counters.classicRowFade, 100);
}

TEST_F(ClassicGameTest, BonusPiecesOfOneKindSideBySideLightAsAGroupWithoutAPreview) {
  Start({kPlain});
  Play({"......", "......", "......", "b.....", "b21043"});
  EXPECT_EQ(game.Hover(24), 0);
  EXPECT_FALSE(game.previewShown);
  EXPECT_TRUE(game.map.At(18)->highlighted);
  EXPECT_TRUE(game.map.At(24)->highlighted);
  EXPECT_FALSE(game.map.At(25)->highlighted);  // a block of colour 2, which the kind would clear
  // A lone bonus piece shows its preview.
  Play({"......", "......", "......", "......", "b21043"});
  game.Hover(24);
  EXPECT_TRUE(game.previewShown);
  EXPECT_TRUE(game.map.At(25)->highlighted);
}

TEST_F(ClassicGameTest, TheDemoPlaysFromTheFirstLevelThroughStages) {
  Start({kPlain, kStage, kPlain}, 6, 5, 0);
  game.currentLevel = 2;
  game.Unload();
  ASSERT_TRUE(game.Init(6, 5));
  game.StartAutoPlay();
  EXPECT_EQ(game.currentLevel, 0);
  bool stageSeen = false;
  for (int i = 0; i < 40000 && !(stageSeen && game.currentLevel == 2); ++i) {
    game.Update(30);
    stageSeen = stageSeen || game.stageRunning;
    if (game.finished) break;
  }
  EXPECT_TRUE(stageSeen);
}

}  // namespace
}  // namespace collapse_test
