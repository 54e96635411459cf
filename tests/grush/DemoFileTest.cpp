// The shipped demo file: one bot game per kind, each ending at its last event, replayed through the animated field at three speeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Config.h"
#include "engine/KeyedFile.h"
#include "grush/FakeScreen.h"
#include "grush/ShippedRules.h"
#include "tools/generator/Build.h"
#include "tools/generator/GrushDemos.h"

namespace SpaceGRush {
namespace {

using tilebox::generator::GrushDemoFile;

// The animated field with the settle trace of its turns.
class TracingField : public RVisualField {
 public:
  using RVisualField::RVisualField;
  // One entry per recorded settle, in the order they happen, so that it can be compared index by
  // index with the settles the generator kept.
  std::vector<std::string> trace;

 protected:
  // Settles flagged settleFromTimeMark leave no entry; counting them would shift every later index
  // against the recorded list.
  void OnSettle() override {
    if (!settleFromTimeMark) trace.push_back(SettledState());
  }
};

// Builds the demo file once for the whole suite, and the tests share it through static pointers
// that they only read from.
class DemoFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The rules come first because the demo games are made from them.
    rules_ = new std::string(ShippedRules());
    demos_ = new GrushDemoFile(tilebox::generator::MakeGrushDemos(*rules_));
  }
  static void TearDownTestSuite() {
    delete demos_;
    delete rules_;
  }
  static GrushDemoFile* demos_;
  static std::string* rules_;
};
GrushDemoFile* DemoFile::demos_ = nullptr;
std::string* DemoFile::rules_ = nullptr;

TEST_F(DemoFile, EachKindHasAGameThatEndsInAGameOverRightAfterItsLastEvent) {
  // An assertion rather than an expectation, since the loop indexes games by kind.
  ASSERT_EQ(demos_->games.size(), 3u);
  for (int kind = 0; kind < kKindCount; ++kind) {
    const auto& g = demos_->games[std::size_t(kind)];
    SCOPED_TRACE(kind);
    EXPECT_EQ(g.kind, kind);
    // In milliseconds: a game lasts between 1.5 and 4 minutes, with at most 10 seconds from its
    // last event to its end.
    EXPECT_GE(g.lengthMs, 90000);
    EXPECT_LE(g.lengthMs, 240000);
    EXPECT_LE(g.lengthMs - g.lastEventMs, 10000);
    EXPECT_GT(g.destroyingTurns, 10);
    // Holds in both directions: a kStrip game pushes no rows, and a game of another kind pushes at
    // least one.
    EXPECT_EQ(g.rowsPushed > 0, kind != kStrip);
  }
  // The same bytes on every build.
  EXPECT_EQ(tilebox::generator::MakeGrushDemos(*rules_).sealed, demos_->sealed);
}

TEST_F(DemoFile, EveryRecordingReplaysThroughTheAnimatedFieldAtAnySpeed) {
  std::string text;
  ASSERT_TRUE(tilebox::UnsealBytes(demos_->sealed.data(), demos_->sealed.size(), text, tilebox::KeyOf(tilebox::KeyGroup::kGrush), 8));
  OConfig demoStore;
  ASSERT_EQ(demoStore.Parse(text), 0);
  OConfig ruleStore;
  ASSERT_EQ(ruleStore.Parse(*rules_), 0);
  for (int kind = 0; kind < kKindCount; ++kind) {
    // Screen, pictures, family and fields are made anew for each speed, so no state carries over
    // from one playback to the next.
    for (const int speed : {0, 2, 4}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + ", speed " + std::to_string(speed));
      grush_test::FakeScreen screen;
      grush_test::TestPictures art;
      RFamily family;
      ASSERT_TRUE(family.current.Load(demoStore, ("demo" + std::to_string(kind)).c_str()));
      // Kind and difficulty are taken from the recording before the rules are loaded, because the
      // rule values are looked up by both.
      family.kind = family.current.gameKind;
      family.difficulty = family.current.level;
      family.rules = LoadRuleValues(ruleStore, family.kind, family.difficulty);
      family.SetSpeed(speed);
      TracingField main(&screen, &art.pictures);
      TracingField next(&screen, &art.pictures);
      next.originY = 539;
      main.Link(&family, &next);
      ApplyFieldSettings(main);
      main.StartPlayback();
      // The cap ends a playback that never reaches its game over: 40000 ticks of 30 make 1200000,
      // five times the 240000 allowed for a recorded length. The expectation after the loop then
      // fails.
      for (int i = 0; i < 40000 && !main.gameOver; ++i) {
        main.Tick(30);
        next.Tick(30);
      }
      EXPECT_TRUE(main.gameOver);
      EXPECT_TRUE(family.current.atEnd);
      const auto& recorded = demos_->games[std::size_t(kind)].settles;
      // The sizes must match before the entries are compared by index. The first differing settle
      // ends the test, so the message names the place where the playback parted from the
      // recording.
      ASSERT_EQ(main.trace.size(), recorded.size());
      for (std::size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(main.trace[i], recorded[i]) << "settle " << i;
    }
  }
}

// An empty string from CheckGrushRules means the rules are accepted; otherwise it holds the fault.
// Each case alters one key of the shipped rules, so the fault can only come from that key.
TEST(CheckGrushRules, RefusesValuesThatCannotBePlayed) {
  const std::string shipped = ShippedRules();
  EXPECT_EQ(tilebox::generator::CheckGrushRules(shipped), "");
  const struct {
    const char* key;
    const char* value;  // null: the key is left out
  } cases[] = {
      {"Game0.Novice.ColorCount", "0"},    {"Game0.Expert.ColorCount", "1"},    {"Game1.Master.ColorCount", "5"},
      {"Game2.Novice.MaxNear", "0"},       {"Game2.Novice.MaxNear", "4"},       {"Game0.Master.ColorDestroy", "5"},
      {"Game1.Novice.StartLineCount", "12"}, {"Game1.Expert.ElemsToAdd", "0"},
      {"Game2.Expert.AddTimeMin", "0"},    {"Game2.Master.AddTimeMax", "50"},   {"Game2.Master.AddTimeMax", nullptr},
  };
  for (const auto& c : cases) {
    OConfig store;
    ASSERT_EQ(store.Parse(shipped), 0);
    std::string text;
    // Writes the parsed rules out again line by line, swapping in the case's value or dropping the
    // line when that value is null.
    for (const auto& [key, value] : store.Values()) {
      if (key != c.key) {
        text += key + " = " + value + "\n";
      } else if (c.value != nullptr) {
        text += key + " = " + c.value + "\n";
      }
    }
    const std::string fault = tilebox::generator::CheckGrushRules(text);
    // The first 12 characters are the kind and difficulty, such as "Game0.Novice" from
    // "Game0.Novice.ColorCount"; the fault has to name these, not the full key. An empty fault
    // does not contain them, so a wrongly accepted value fails here too.
    EXPECT_NE(fault.find(std::string(c.key).substr(0, 12)), std::string::npos) << c.key << " = " << (c.value ? c.value : "missing") << ": " << fault;
  }
}

}  // namespace
}  // namespace SpaceGRush
