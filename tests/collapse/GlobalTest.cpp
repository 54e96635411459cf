// Tests of the family state: the rule file read with every key and with none, its failure, the captions.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/Config.h"
#include "engine/KeyedFile.h"
#include "games/collapse/Global.h"
#include "platform/Host.h"
#include "support/ScratchFolder.h"
#include "FakeScreen.h"

namespace {

using SpaceCollapse::CGlobal;
using collapse_test::RecordingCaption;

const char* const kModes[] = {"CollectorGame", "CollapseGame", "RemoverGame", "TurnGame", "CClassicCollapseGame"};
const char* const kWords[] = {"easy", "medium", "hard"};

TEST(GlobalTest, AnEmptyRuleTextGivesTheDefaults) {
  CGlobal family;
  OConfig rules;
  family.ReadRules(rules);
  EXPECT_DOUBLE_EQ(family.kvmin, 0.5);
  EXPECT_DOUBLE_EQ(family.kvmax, 1.5);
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
  EXPECT_EQ(&family.CurrentRecord(), &family.Record(0));
}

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
  family.SelectRecord(7);
  EXPECT_EQ(family.CurrentRecord().alphaStep, 20);
}

TEST(GlobalTest, TheRuleFileIsReadFromTheWorkingFolderOrEndsTheProgram) {
  tilebox::test::ScratchFolder folder;
  OConfig rules;
  EXPECT_FALSE(SpaceCollapse::LoadRuleFile(rules));

  int exitCode = -1;
  platform::SetFatalExitHook([&](int code) {
    exitCode = code;
    throw std::runtime_error("exit");
  });
  EXPECT_THROW(SpaceCollapse::LoadRuleFileOrExit(rules), std::runtime_error);
  EXPECT_EQ(exitCode, 0);
  platform::SetFatalExitHook(nullptr);

  std::filesystem::create_directory("cfg");
  ASSERT_TRUE(SaveKeyedFile("cfg/tumbletile.cfg", "CollectorGame.easy.w = 12\n",
                            tilebox::KeyOf(tilebox::KeyGroup::kCollapseRules), 8));
  ASSERT_TRUE(SpaceCollapse::LoadRuleFile(rules));
  EXPECT_EQ(rules.GetInt("CollectorGame.easy.w", -1), 12);
  // A file sealed with another key fails its checksum.
  ASSERT_TRUE(SaveKeyedFile("cfg/tumbletile.cfg", "kvmin = 1\n", tilebox::KeyOf(tilebox::KeyGroup::kHelp), 8));
  EXPECT_FALSE(SpaceCollapse::LoadRuleFile(rules));
}

TEST(GlobalTest, CaptionsShowTheirTextOnlyWhenACaptionExists) {
  CGlobal family;
  family.ShowTimeCaption();  // no caption: nothing happens
  family.HideCaption();
  RecordingCaption caption;
  family.caption = &caption;
  family.ShowTimeCaption();
  EXPECT_EQ(caption.shown, "time@600,302");
  family.ShowLinesCaption();
  EXPECT_EQ(caption.shown, "lines@600,310");
  family.ShowCompScoreCaption();
  EXPECT_EQ(caption.shown, "comp score@600,300");
  family.ShowForThisBlockCaption();
  EXPECT_EQ(caption.shown, "for this\nblock@600,240");
  family.HideCaption();
  EXPECT_EQ(caption.shown, "hidden");
}

}  // namespace

namespace {

// The rule file the program ships: boards that fit the area, fades and movements that end.
TEST(GlobalTest, TheShippedRulesPlayEveryMode) {
  std::ifstream in(std::string(TILEBOX_SOURCE_DIR) + "/data/cfg/tumbletile.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(text.empty());
  OConfig rules;
  ASSERT_EQ(rules.Parse(text), 0);
  CGlobal family;
  family.ReadRules(rules);
  for (int m = 0; m < 5; ++m) {
    for (int d = 0; d < 3; ++d) {
      const auto board = family.Board(m, d);
      SCOPED_TRACE(std::string(kModes[m]) + "." + kWords[d]);
      ASSERT_GT(board.w, 0);
      ASSERT_GT(board.h, 0);
      EXPECT_LE(board.h, board.w);  // the 580 x 580 area at a cell of 580 / w
      const bool rowsPushIn = m == SpaceCollapse::kCollapse || m == SpaceCollapse::kClassic;
      EXPECT_LE(board.h, rowsPushIn ? board.w - 2 : board.w);
      const double cell = 580.0 / board.w;
      EXPECT_GE(cell, 20.0);
      // A column shift moves by whole speed steps and must not jump a cell.
      EXPECT_LT(family.Record(d).speed, cell);
    }
  }
  for (int d = 0; d < 3; ++d) {
    // Every game runs at kvmin: a 30 ms tick is 30 x kvmin ms of game time, and the fade must grow.
    EXPECT_GE(family.Record(d).alphaStep * family.kvmin * (30 * family.kvmin) / 30.0, 1.0);
    EXPECT_GE(family.Record(d).speed * family.kvmin, 1.0);
  }
}

}  // namespace
