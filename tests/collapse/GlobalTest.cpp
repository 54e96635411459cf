// Tests of the family state: the rule file read with every key and with none, its failure, the captions.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/Config.h"
#include "engine/KeyedFile.h"
#include "games/collapse/Global.h"
#include "games/collapse/RuleLimits.h"
#include "platform/Host.h"
#include "support/ScratchFolder.h"
#include "FakeScreen.h"

namespace {

using SpaceCollapse::CGlobal;
using collapse_test::RecordingCaption;

// The position in this table is the mode number handed to family.Board(m, d), and it must agree
// with kCollapse and kClassic, which the last test compares with the same index. Reordering the
// names would build keys for one mode and check the board of another.
const char* const kModes[] = {"CollectorGame", "CollapseGame", "RemoverGame", "TurnGame", "CClassicCollapseGame"};
// The position is the difficulty number that Record, Board and ReadCollapseRowTiming take.
const char* const kWords[] = {"easy", "medium", "hard"};

// Each lookup in an empty store falls back to its default. A board without keys gets -1 for both
// sides, which stands for no board rather than for a size.
TEST(GlobalTest, AnEmptyRuleTextGivesTheDefaults) {
  CGlobal family;
  OConfig rules;
  family.ReadRules(rules);
  EXPECT_DOUBLE_EQ(family.kvmin, 0.5);
  EXPECT_DOUBLE_EQ(family.kvmax, 1.5);
  // The factor starts at kvmax - kvmin, here 1.5 - 0.5. The mean of the two would be 1.0 as well;
  // the next test tells them apart, with 2.0 - 0.25 = 1.75.
  EXPECT_DOUBLE_EQ(family.speedFactor, 1.0);
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(family.Record(d).alphaStep, 15);
    EXPECT_EQ(family.Record(d).timeEndLevel, 209);
    EXPECT_DOUBLE_EQ(family.Record(d).speed, 8.0);
    for (int m = 0; m < 5; ++m) {
      EXPECT_EQ(family.Board(m, d).w, -1);
      EXPECT_EQ(family.Board(m, d).h, -1);
    }
  }
  EXPECT_EQ(family.pieceDepth, 5);
  EXPECT_TRUE(family.soundOn);
  // The addresses are compared, so CurrentRecord must hand out the easy record itself before any
  // SelectRecord, not a copy with equal values.
  EXPECT_EQ(&family.CurrentRecord(), &family.Record(0));
}

// The values are spread so that a mix-up of mode, difficulty or side shows: widths are 10 + 3m + d
// and heights 5 + 3m + d. TurnGame.hard (m = 3, d = 2), for example, must come back as 21 x 16,
// and no two boards share a width.
TEST(GlobalTest, EveryKeyOfTheRuleTextIsRead) {
  std::string text = "kvmin = 0.25\nkvmax = 2.0\n";
  for (int d = 0; d < 3; ++d) {
    const std::string word = kWords[d];
    text += word + ".alphaStep = " + std::to_string(20 + d) + "\n";
    text += word + ".speed = " + std::to_string(6 + d) + "\n";
    text += word + ".timeEndLevel = " + std::to_string(300 + d) + "\n";
    for (int m = 0; m < 5; ++m) {
      text += std::string(kModes[m]) + "." + word + ".w = " + std::to_string(10 + m * 3 + d) + "\n";
      text += std::string(kModes[m]) + "." + word + ".h = " + std::to_string(5 + m * 3 + d) + "\n";
    }
  }
  OConfig rules;
  ASSERT_EQ(rules.Parse(text), 0);
  CGlobal family;
  family.ReadRules(rules);
  EXPECT_DOUBLE_EQ(family.kvmin, 0.25);
  EXPECT_DOUBLE_EQ(family.kvmax, 2.0);
  EXPECT_DOUBLE_EQ(family.speedFactor, 1.75);
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(family.Record(d).alphaStep, 20 + d);
    EXPECT_DOUBLE_EQ(family.Record(d).speed, 6.0 + d);
    EXPECT_EQ(family.Record(d).timeEndLevel, 300 + d);
    for (int m = 0; m < 5; ++m) {
      EXPECT_EQ(family.Board(m, d).w, 10 + m * 3 + d) << kModes[m] << " " << kWords[d];
      EXPECT_EQ(family.Board(m, d).h, 5 + m * 3 + d) << kModes[m] << " " << kWords[d];
    }
  }
  family.SelectRecord(2);
  EXPECT_EQ(family.CurrentRecord().alphaStep, 22);
  // A number with no record behind it selects the easy one (step 20) and does not keep the hard
  // one chosen before (step 22).
  family.SelectRecord(7);
  EXPECT_EQ(family.CurrentRecord().alphaStep, 20);
}

// The steps depend on their order: loading has to fail while the scratch folder holds no rule
// file, then succeed once one is written, and fail again when that file is overwritten under
// another key.
TEST(GlobalTest, TheRuleFileIsReadFromTheWorkingFolderOrEndsTheProgram) {
  tilebox::test::ScratchFolder folder;
  OConfig rules;
  EXPECT_FALSE(SpaceCollapse::LoadRuleFile(rules));

  int exitCode = -1;
  // Throwing from the hook carries control out of ReadRulesOrExit, so the test process survives
  // the fatal exit and can look at the code.
  platform::SetFatalExitHook([&](int code) {
    exitCode = code;
    throw std::runtime_error("exit");
  });
  CGlobal family;
  SpaceCollapse::CRuleFileReader fileReader;
  family.ruleReader = &fileReader;
  EXPECT_THROW(family.ReadRulesOrExit(rules), std::runtime_error);
  EXPECT_EQ(exitCode, 1);
  // The hook refers to the local exitCode, so it has to be taken off before that variable goes out
  // of scope.
  platform::SetFatalExitHook(nullptr);

  std::filesystem::create_directory("cfg");
  ASSERT_TRUE(SaveKeyedFile("cfg/tumbletile.cfg", "CollectorGame.easy.w = 12\n",
                            tilebox::KeyOf(tilebox::KeyGroup::kCollapseRules), 8));
  ASSERT_TRUE(SpaceCollapse::LoadRuleFile(rules));
  EXPECT_EQ(rules.GetInt("CollectorGame.easy.w", -1), 12);
  // A fresh store shows that ReadRulesOrExit fills it through the family's reader; the value
  // cannot be left over from the load above.
  OConfig again;
  family.ReadRulesOrExit(again);
  EXPECT_EQ(again.GetInt("CollectorGame.easy.w", -1), 12);
  // Tests hand the family a rule text instead.
  SpaceCollapse::CRuleTextReader textReader("RemoverGame.delayShowBonusEffect = 40\n");
  family.ruleReader = &textReader;
  OConfig text;
  family.ReadRulesOrExit(text);
  // ReadRulesOrExit has filled the store from the reader; ReadRules then carries its values into
  // the family's fields.
  family.ReadRules(text);
  EXPECT_EQ(family.removerDelayShowBonusEffect, 40);
  // A file sealed with another key fails its checksum.
  ASSERT_TRUE(SaveKeyedFile("cfg/tumbletile.cfg", "kvmin = 1\n", tilebox::KeyOf(tilebox::KeyGroup::kHelp), 8));
  EXPECT_FALSE(SpaceCollapse::LoadRuleFile(rules));
}

TEST(GlobalTest, TheCollapseRowTimingIsReadAgainForTheDifficulty) {
  CGlobal family;
  SpaceCollapse::CRuleTextReader reader(
      "CollapseGame.medium.timeBuildLine = 7000\nCollapseGame.medium.timeBuildLineStep = 400\n"
      "CollapseGame.hard.timeBuildLine = 5000\n");
  family.ruleReader = &reader;
  struct Case {
    int difficulty, time, step;
  };
  // Easy has neither key and gets the defaults 300 and 200. Hard sets only the time, and its step
  // must return to the default 200 instead of keeping the 400 that the medium read left behind.
  for (const Case c : {Case{0, 300, 200}, Case{1, 7000, 400}, Case{2, 5000, 200}}) {
    family.ReadCollapseRowTiming(c.difficulty);
    EXPECT_EQ(family.timeBuildLine, c.time) << c.difficulty;
    EXPECT_EQ(family.timeBuildLineStep, c.step) << c.difficulty;
  }
  // The rule file gone since the start: the rule file's message and exit code 1.
  tilebox::test::ScratchFolder folder;
  SpaceCollapse::CRuleFileReader fileReader;
  // Swapping the reader is enough to change the outcome, because the row timing goes back to the
  // reader on each call instead of using rules kept from an earlier one.
  family.ruleReader = &fileReader;
  int exitCode = -1;
  platform::SetFatalExitHook([&](int code) {
    exitCode = code;
    throw std::runtime_error("exit");
  });
  EXPECT_THROW(family.ReadCollapseRowTiming(1), std::runtime_error);
  platform::SetFatalExitHook(nullptr);
  EXPECT_EQ(exitCode, 1);
}

// Rule values that would size a board beyond the area, overflow its cell count, or leave a fade or
// a fall that never ends: each is named by the check, and the values around them pass.
TEST(GlobalTest, RuleValuesOutsideTheirRangesAreNamed) {
  // Pairs sit on both sides of a limit: 116 columns pass and 117 do not, even with one row; a
  // speed of 2 at kvmin 0.5 moves 1 a step and passes, a speed of 1 moves 0.5 and is named. 65536
  // x 65537 is 2^32 + 65536, which would wrap to a harmless-looking 65536 in 32 bits. One name
  // comes back even when several values fail: at kvmin 0.05 the default step of 15 is too small
  // for every difficulty, and easy is reported.
  const struct {
    const char* text;
    const char* named;  // empty: accepted
  } cases[] = {
      {"", ""},
      {"CollectorGame.easy.w = 116\nCollectorGame.easy.h = 116\nkvmin = 4\nkvmax = 0.05\n", ""},
      {"CollectorGame.easy.w = 100000\n", ""},  // no height: no board, the mode does not start
      {"easy.alphaStep = 4\nhard.speed = 2\neasy.timeEndLevel = 60000\n", ""},
      {"CollectorGame.easy.w = 100000\nCollectorGame.easy.h = 100000\n", "CollectorGame.easy.w/h"},
      {"CollectorGame.easy.w = 65536\nCollectorGame.easy.h = 65537\n", "CollectorGame.easy.w/h"},
      {"CollectorGame.easy.w = 2000\nCollectorGame.easy.h = 2000\n", "CollectorGame.easy.w/h"},
      {"RemoverGame.hard.w = 117\nRemoverGame.hard.h = 1\n", "RemoverGame.hard.w/h"},
      {"TurnGame.medium.w = 10\nTurnGame.medium.h = 11\n", "TurnGame.medium.w/h"},
      {"CClassicCollapseGame.hard.w = 0\nCClassicCollapseGame.hard.h = 0\n", "CClassicCollapseGame.hard.w/h"},
      {"CollapseGame.easy.w = -2\nCollapseGame.easy.h = 5\n", "CollapseGame.easy.w/h"},
      {"kvmin = 1e999\n", "kvmin"},
      {"kvmin = nan\n", "kvmin"},
      {"kvmin = 0\n", "kvmin"},
      {"kvmin = 5\n", "kvmin"},
      {"kvmax = -1\n", "kvmax"},
      {"medium.speed = 0\n", "medium.speed"},
      {"easy.speed = 581\n", "easy.speed"},
      {"hard.alphaStep = 0\n", "hard.alphaStep"},
      {"hard.alphaStep = 254\n", "hard.alphaStep"},
      {"easy.timeEndLevel = 0\n", "easy.timeEndLevel"},
      {"medium.timeEndLevel = 2147483647\n", "medium.timeEndLevel"},
      // At kvmin 0.5 a 30 ms tick is 15 ms of game time: a step of 3 grows the fade by 0.75, that is 0.
      {"medium.alphaStep = 3\n", "medium.alphaStep with kvmin"},
      {"kvmin = 0.05\n", "easy.alphaStep with kvmin"},
      {"hard.speed = 1\n", "hard.speed with kvmin"},
      {"RemoverGame.delayShowBonusEffect = 40\nRemoverGame.speedShowBonusEffect = 2.0\n", ""},
      {"RemoverGame.delayShowBonusEffect = -1\n", "RemoverGame.delayShowBonusEffect"},
      {"RemoverGame.speedShowBonusEffect = 1e999\n", "RemoverGame.speedShowBonusEffect"},
      {"CollapseGame.BonusFragments = 5\nCollapseGame.Probability.end = 60\n", ""},
      {"CollapseGame.BonusFragments = -1\n", "CollapseGame.BonusFragments"},
      {"CollapseGame.delayShowBonusEffect = 60001\n", "CollapseGame.delayShowBonusEffect"},
      {"CollapseGame.speedShowBonusEffect = -2\n", "CollapseGame.speedShowBonusEffect"},
      {"CollapseGame.Probability.begin = -5\n", "CollapseGame.Probability.begin"},
      {"CollapseGame.Probability.end = 1001\n", "CollapseGame.Probability.end"},
      {"CClassicCollapseGame.levelsCount = 500\nCClassicCollapseGame.timeDoBonus5 = 1500.5\n", ""},
      {"CClassicCollapseGame.levelsCount = 501\n", "CClassicCollapseGame.levelsCount"},
      {"CClassicCollapseGame.BonusFragments = -1\n", "CClassicCollapseGame.BonusFragments"},
      {"CClassicCollapseGame.delayShowBonusEffect = 60001\n", "CClassicCollapseGame.delayShowBonusEffect"},
      {"CClassicCollapseGame.speedShowBonusEffect = 1e999\n", "CClassicCollapseGame.speedShowBonusEffect"},
      {"CClassicCollapseGame.timeDoBonus5 = -1\n", "CClassicCollapseGame.timeDoBonus5"},
      {"CClassicCollapseGame.Probability.end = 1001\n", "CClassicCollapseGame.Probability.end"},
  };
  for (const auto& c : cases) {
    OConfig rules;
    rules.LoadFromText(c.text);
    CGlobal family;
    // ReadRules takes bad values as they are; refusing them is left to the separate check that
    // follows, which looks at the family and not at the text.
    family.ReadRules(rules);
    EXPECT_EQ(SpaceCollapse::RuleValueOutOfRange(family), c.named) << c.text;
  }
}

// The file is sealed with the right key and can be read, so the exit comes from the range check on
// the board size and not from a failed load.
TEST(GlobalTest, ARuleValueOutOfRangeEndsTheProgramAsAMissingFileDoes) {
  tilebox::test::ScratchFolder folder;
  std::filesystem::create_directory("cfg");
  ASSERT_TRUE(SaveKeyedFile("cfg/tumbletile.cfg", "CollectorGame.easy.w = 100000\nCollectorGame.easy.h = 100000\n",
                            tilebox::KeyOf(tilebox::KeyGroup::kCollapseRules), 8));
  int exitCode = -1;
  platform::SetFatalExitHook([&](int code) {
    exitCode = code;
    throw std::runtime_error("exit");
  });
  EXPECT_THROW(SpaceCollapse::ReadRuleFileAtStart(), std::runtime_error);
  platform::SetFatalExitHook(nullptr);
  EXPECT_EQ(exitCode, 1);
  OConfig none;
  // collapseGlobal is shared by the whole test process, so an empty store puts its defaults back
  // for the tests that run after this one.
  SpaceCollapse::collapseGlobal.ReadRules(none);
}

// The sum is held between 0 and 99999999, the same top that a saved score may have. A negative
// score is pulled up to 0 even when nothing is added. The last case adds up to 4294967294, more
// than an int holds, and must still give the top instead of wrapping.
TEST(GlobalTest, PointsKeepAScoreBetweenZeroAndTheCounter) {
  EXPECT_EQ(SpaceCollapse::AddPoints(10, 5), 15);
  EXPECT_EQ(SpaceCollapse::AddPoints(0, -5), 0);
  EXPECT_EQ(SpaceCollapse::AddPoints(-5, 0), 0);
  EXPECT_EQ(SpaceCollapse::AddPoints(99999990, 100), 99999999);
  EXPECT_EQ(SpaceCollapse::AddPoints(2147483647, 2147483647), 99999999);
}

TEST(GlobalTest, CaptionsShowTheirTextOnlyWhenACaptionExists) {
  CGlobal family;
  // With no caption set, both showing and hiding must return without touching the null pointer.
  family.ShowTimeCaption();  // no caption: nothing happens
  family.HideCaption();
  RecordingCaption caption;
  family.caption = &caption;
  family.ShowTimeCaption();
  EXPECT_EQ(caption.shown, "time@600,302");
  family.ShowLinesCaption();
  EXPECT_EQ(caption.shown, "lines@600,310");
  family.ShowCompScoreCaption();
  EXPECT_EQ(caption.shown, "comp score@600," + std::to_string(SpaceCollapse::kCompScoreCaptionY));
  family.ShowForThisBlockCaption();
  // Both lines travel as one string with a line break in it. The caption starts at y 240, 62
  // pixels above the place where FakeScreen's PanelShown looks for the number.
  EXPECT_EQ(caption.shown, "for this\nblock@600,240");
  family.HideCaption();
  EXPECT_EQ(caption.shown, "hidden");
}

}  // namespace

namespace {

// The rule file the program ships: boards that fit the area, fades and movements that end.
TEST(GlobalTest, TheShippedRulesPlayEveryMode) {
  // This is the plain text of the rules, read from the source tree, so no key or working folder is
  // involved.
  std::ifstream in(std::string(TILEBOX_SOURCE_DIR) + "/data/cfg/tumbletile.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // A file that cannot be opened yields an empty text, which would parse without complaint and
  // leave the defaults to be checked instead.
  ASSERT_FALSE(text.empty());
  OConfig rules;
  ASSERT_EQ(rules.Parse(text), 0);
  CGlobal family;
  family.ReadRules(rules);
  EXPECT_EQ(SpaceCollapse::RuleValueOutOfRange(family), "");
  for (int m = 0; m < 5; ++m) {
    for (int d = 0; d < 3; ++d) {
      const auto board = family.Board(m, d);
      SCOPED_TRACE(std::string(kModes[m]) + "." + kWords[d]);
      // A missing key leaves -1 here. The test has to stop at that point, since the width is a
      // divisor below.
      ASSERT_GT(board.w, 0);
      ASSERT_GT(board.h, 0);
      EXPECT_LE(board.h, board.w);  // the 580 x 580 area at a cell of 580 / w
      const bool rowsPushIn = m == SpaceCollapse::kCollapse || m == SpaceCollapse::kClassic;
      // Modes whose rows push in keep at least two cell heights of the area free: a board 12 wide
      // may have 10 rows at most.
      EXPECT_LE(board.h, rowsPushIn ? board.w - 2 : board.w);
      const double cell = 580.0 / board.w;
      // A cell of 20 pixels or more means at most 29 columns, as 580 / 29 = 20.
      EXPECT_GE(cell, 20.0);
      // A column shift moves by whole speed steps and must not jump a cell.
      EXPECT_LT(family.Record(d).speed, cell);
    }
  }
  for (int d = 0; d < 3; ++d) {
    // Every game runs at kvmin: a 30 ms tick is 30 x kvmin ms of game time, and the fade must grow.
    EXPECT_GE(family.Record(d).alphaStep * family.kvmin * (30 * family.kvmin) / 30.0, 1.0);
    // A piece moves by speed x factor a step, so speed 8 at 0.5 gives 4 pixels; the slowest game
    // must still move a whole pixel.
    EXPECT_GE(family.Record(d).speed * family.kvmin, 1.0);
  }
  // Collapse rows: every piece of a row takes a millisecond or more, and the row time falls in steps.
  SpaceCollapse::CRuleTextReader reader(text);
  family.ruleReader = &reader;
  for (int d = 0; d < 3; ++d) {
    family.ReadCollapseRowTiming(d);
    SCOPED_TRACE(kWords[d]);
    // A third of the row time, in whole milliseconds, is shared among the pieces of one row, so it
    // must be no smaller than the number of columns.
    EXPECT_GE(family.timeBuildLine / 3, family.Board(SpaceCollapse::kCollapse, d).w);
    EXPECT_GT(family.timeBuildLineStep, 0);
    // One step takes away less than a third of the starting time, so the first shortening still
    // leaves more than two thirds of it.
    EXPECT_LT(family.timeBuildLineStep, family.timeBuildLine / 3);
  }
  EXPECT_LE(rules.GetInt("CollapseGame.Probability.begin", 0), rules.GetInt("CollapseGame.Probability.end", 0));
  // The Remover's bonus number rises and fades away.
  EXPECT_GT(family.removerDelayShowBonusEffect, 0);
  // The rise is scaled by the speed factor as well, 2.0 at 0.5 giving 1 pixel a frame, so the
  // product has to stay above zero and not just the rule value.
  EXPECT_GT(family.removerSpeedShowBonusEffect * family.kvmin, 0.0);
}

}  // namespace
