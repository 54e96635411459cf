// Tests of the family's sounds: which event of which mode plays which of the sounds 11 to 19.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "FakeScreen.h"
#include "engine/Random.h"
#include "games/collapse/BetweenLevelsGame.h"
#include "games/collapse/ClassicGame.h"
#include "games/collapse/CollapseGame.h"
#include "games/collapse/CollectorGame.h"
#include "games/collapse/RemoverGame.h"
#include "games/collapse/TurnGame.h"
#include "games/collapse/levels/ClassicLevels.h"

namespace collapse_test {
namespace {

using Rows = std::vector<std::string>;

// One Classic level of three colours: 4 rows to come, one starting row, groups of 4 or more scored
// as their square with a floating number.
std::string ClassicRules() {
  std::string text =
      "CClassicCollapseGame.levelsCount = 1\nCClassicCollapseGame.BonusFragments = 4\n"
      "CClassicCollapseGame.delayShowBonusEffect = 40\nCClassicCollapseGame.speedShowBonusEffect = 2.0\n";
  const std::pair<const char*, int> fields[] = {{"rowCount", 4},        {"rowBegin", 1},      {"colors", 3},
                                                {"timeRowBegin", 600}, {"timeRowEnd", 400}, {"bonusesCount", 0}};
  for (const auto& [field, value] : fields) text += SpaceCollapse::ClassicLevelKey(0, 0, field) + " = " + std::to_string(value) + "\n";
  return text;
}

class SoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFamily(family);
    family.soundPlayer = &sound;
    family.caption = &caption;
    family.ruleReader = &rules;
    family.collapseBonusFragments = 3;
    family.timeBuildLine = 600;
    family.timeBuildLineStep = 100;
    family.difficultyRecords[0].timeEndLevel = 30;
    for (CGameField* field : std::initializer_list<CGameField*>{&collector, &collapse, &remover, &turn, &classic, &stage})
      AttachWithPictures(*field, &screen);
    tilebox::SeedRand(5);
  }
  void TearDown() override { family.caption = nullptr; }
  // The field started on a board of the rows, the sounds of the start forgotten.
  void Begin(CGameField& field, const Rows& rows) {
    ASSERT_TRUE(field.Init(unsigned(rows[0].size()), unsigned(rows.size())));
    field.NewGame();
    SetBoard(field, rows);
    sound.Clear();
  }
  void BeginClassic(const Rows& rows) {
    ASSERT_TRUE(classic.Init(unsigned(rows[0].size()), unsigned(rows.size())));
    SetBoard(classic, rows);
    classic.nextRow.clear();
    classic.nextRow.resize(classic.map.width);
    classic.rowLength = 0;
    classic.timePassed = 0;
    sound.Clear();
  }
  // The stage in play on a board of the rows.
  void BeginStage(const Rows& rows) {
    ASSERT_TRUE(stage.StartBonus(unsigned(rows[0].size()), unsigned(rows.size()), 3, 40, 2.0, 4, 20000));
    stage.Update(SpaceCollapse::kStagePhaseMs + 1);
    SetBoard(stage, rows);
    sound.Clear();
  }
  CGlobal family;
  RecordingSound sound;
  RecordingCaption caption;
  SpaceCollapse::CRuleTextReader rules{ClassicRules()};
  FakeScreen screen;
  SpaceCollapse::CCollectorGame collector{family};
  SpaceCollapse::CCollapseGame collapse{family};
  SpaceCollapse::CRemoverGame remover{family};
  SpaceCollapse::CTurnGame turn{family};
  SpaceCollapse::CClassicCollapseGame classic{family};
  SpaceCollapse::CBetweenLevelsGame stage{family};
};

TEST_F(SoundsTest, EachEventPlaysTheSoundsItsModeNames) {
  const struct {
    const char* event;
    std::function<void()> act;
    std::vector<int> sounds;  // in the order played
  } cases[] = {
      // The field: 11 a group explodes, 13 a falling piece lands, 12 a group under the cursor.
      {"a group explodes", [&] { Begin(collector, {"1.", "00"}); collector.Click(2); }, {11}},
      {"a lone piece is clicked", [&] { Begin(collector, {"1.", "00"}); collector.Click(0); }, {}},
      {"a piece lands", [&] { Begin(collector, {"1.", "00"}); collector.Click(2); sound.Clear(); RunToRest(collector); }, {13}},
      {"a group is hovered", [&] { Begin(collector, {"1.", "00"}); collector.Hover(2); }, {12}},
      // Collapse: 14 a next-row piece, 15 a push, 18 first when fewer than 3 rows stay empty, 19 the
      // bomb, 11 the other kinds, 17 a floating number.
      {"next-row pieces arrive", [&] { Begin(collapse, {"...", "...", "...", "...", "012"}); collapse.Update(400); }, {14, 14}},
      {"a row is pushed", [&] { Begin(collapse, {"...", "...", "...", "...", "...", "...", "012"}); collapse.Update(600); sound.Clear(); collapse.Update(200); }, {15}},
      {"a push nears the top", [&] { Begin(collapse, {"...", "...", "012", "120", "201"}); collapse.Update(600); sound.Clear(); collapse.Update(200); }, {18, 15}},
      {"a pair in Collapse", [&] { Begin(collapse, {"...", "001", "122"}); collapse.Click(3); }, {11}},
      {"a scored group with its number", [&] { Begin(collapse, {"...", "000", "122"}); collapse.Click(3); }, {17, 11}},
      {"the bomb", [&] { Begin(collapse, {"......", "012..1", "1e0..2"}); collapse.Click(13); }, {19}},
      {"the row bonus", [&] { Begin(collapse, {"......", "012..1", "1a0..2"}); collapse.Click(13); }, {11}},
      {"a bonus preview", [&] { Begin(collapse, {"......", "012..1", "1a0..2"}); collapse.Hover(13); }, {12}},
      // Classic: 14 a row piece, 16 three rows left, 19 the bomb and the neighbours, 11 the colour
      // clears, 17 a floating number, never during the level-end fill.
      {"a Classic row piece", [&] { BeginClassic({"......", "......", "012012"}); classic.Update(100); }, {14}},
      {"three Classic rows left",
       [&] {
         BeginClassic({"......", "......", "......", "......", "......", "......", "012012"});
         classic.Update(600);
         sound.Clear();
         classic.Update(100);
       },
       {16}},
      {"a Classic pair", [&] { BeginClassic({"......", "001...", "122..."}); classic.Click(6); }, {}},
      {"a Classic group of 3", [&] { BeginClassic({"......", "000...", "122..."}); classic.Click(6); }, {11}},
      {"a Classic group of 4", [&] { BeginClassic({"......", "0000..", "1221.."}); classic.Click(6); }, {17, 11}},
      {"a hovered Classic group of 3", [&] { BeginClassic({"......", "000...", "122..."}); classic.Hover(6); }, {12}},
      {"a hovered Classic pair", [&] { BeginClassic({"......", "001...", "122..."}); classic.Hover(6); }, {}},
      {"the Classic bomb", [&] { BeginClassic({"......", "012..1", "1a0..2"}); classic.Click(13); }, {19}},
      {"a Classic colour clear", [&] { BeginClassic({"......", "012..1", "1b0..0"}); classic.Click(13); }, {11}},
      {"the level-end fill",
       [&] {
         BeginClassic({"......", "......", "......", "......", "012012"});
         classic.rowAdded = classic.rowCount;
         classic.rowLength = int(classic.map.width);
         classic.endLevelEffect = true;
         for (int i = 0; i < 2000 && !classic.nextLevelPending; ++i) classic.Update(30);
         ASSERT_TRUE(classic.nextLevelPending);
         ASSERT_GT(family.scores, 24 * 2);  // rows of filler were paid with their numbers
       },
       {11}},
      // The bonus stage: groups of 3 or more, 17 with a number from its square-scoring size.
      {"a stage group of 3", [&] { BeginStage({"000", "121"}); stage.Click(0); }, {11}},
      {"a stage group of 4", [&] { BeginStage({"0000", "1212"}); stage.Click(0); }, {17, 11}},
      {"a hovered stage group", [&] { BeginStage({"000", "121"}); stage.Hover(0); }, {12}},
      // Turn: 12 for a group inside the window only.
      {"a Turn pair hovered", [&] { Begin(turn, {"001", "122"}); turn.Hover(0); }, {12}},
      {"a Turn group outside the window", [&] { Begin(turn, {"000", "122"}); turn.Hover(0); }, {}},
      // Remover: the clear bonus's number.
      {"the Remover's clear bonus", [&] { Begin(remover, {"000", "000", "000"}); remover.Click(0); sound.Clear(); RunToRest(remover); remover.Update(15); }, {17}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    sound.Clear();
    c.act();
    EXPECT_EQ(sound.played, c.sounds);
    EXPECT_TRUE(sound.refused.empty());
  }
}

TEST_F(SoundsTest, NothingPlaysWithTheSoundOff) {
  family.soundOn = false;
  Begin(collapse, {"...", "000", "122"});
  collapse.Hover(3);
  collapse.Click(3);
  RunToRest(collapse);
  collapse.Update(1000);
  EXPECT_TRUE(sound.played.empty());
}

}  // namespace
}  // namespace collapse_test
