// Tests of AClipNum and AStar: digits of a value, rolling and resting, moves, and the star's transparency steps.
#include "engine/ClipNum.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/Star.h"
#include "tests/engine/ScreenFixtures.h"

namespace {

using tilebox::testing::HeadlessScreenHost;
using tilebox::testing::Looks;

// Builds number displays on a headless screen and checks the sequence, frame and position of their
// digit clips, then the transparency of stars. A display puts its digits into screen.clips and
// takes them out when destroyed, so each test reads it while it is in scope. Stars are added by
// hand and stepped by the screen's Tick until it drops them.
constexpr int kFrames = 3;  // per digit sequence; the last is the digit at rest

// The screen is built on env.window, so env has to stay declared before it: members are built in
// this order and destroyed in reverse.
class ClipNumTest : public ::testing::Test {
 protected:
  std::vector<int> Shown(const AClipNum& n) const {
    std::vector<int> out;
    for (const OClip* d : n.digits) out.push_back(d->currentSequence);
    return out;
  }

  HeadlessScreenHost env;
  OEngine screen{&env.window, 0, 0, 800, 600};
  std::unique_ptr<OClip> digit = Looks(10, kFrames, 12, 16);
};

TEST_F(ClipNumTest, DigitsOfTheValueFromTheRight) {
  struct Case {
    int places, value;
    std::vector<int> shown;
  };
  // A value too long for its places loses its front digits: 12345 in 3 places shows 345. A shorter
  // one is padded with zeros.
  const Case cases[] = {
      {5, 42, {0, 0, 0, 4, 2}},
      {3, 12345, {3, 4, 5}},
      {4, 0, {0, 0, 0, 0}},
      {1, 7, {7}},
  };
  for (const Case& c : cases) {
    AClipNum num(&screen, digit.get(), c.value, c.places, 20.7, 30, 2, -5);
    EXPECT_EQ(Shown(num), c.shown) << c.value;
    // Five places give 5 x 14 - 2 = 68, as no gap follows the last digit; the pen's start at 20
    // instead of 20.7 leaves 67.3.
    EXPECT_NEAR(num.width, c.places * 14 - 2 - 0.7, 1e-9) << "the pen starts at int(x)";
    EXPECT_EQ(num.height, 16);
    for (std::size_t i = 0; i < num.digits.size(); ++i) {
      EXPECT_EQ(num.digits[i]->currentFrame, 0);
      EXPECT_FALSE(num.digits[i]->stopped);
      EXPECT_DOUBLE_EQ(num.digits[i]->x, 20.7 + double(i) * 14);
      EXPECT_EQ(num.digits[i]->z, -5);
    }
    EXPECT_EQ(screen.clips.size(), static_cast<std::size_t>(c.places));
  }
  EXPECT_TRUE(screen.clips.empty()) << "each display took its digits off the screen";
}

TEST_F(ClipNumTest, AnimatedValuesRollAndLeadingPlacesRest) {
  AClipNum num(&screen, digit.get(), 0, 5, 0, 0, 0, 0);
  num.SetValue(42, true);
  EXPECT_EQ(Shown(num), (std::vector<int>{0, 0, 0, 4, 2}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(num.digits[static_cast<std::size_t>(i)]->stopped) << i;
    EXPECT_EQ(num.digits[static_cast<std::size_t>(i)]->currentFrame, kFrames - 1) << i;
  }
  for (int i = 3; i < 5; ++i) {
    EXPECT_FALSE(num.digits[static_cast<std::size_t>(i)]->stopped) << i;
    EXPECT_LT(num.digits[static_cast<std::size_t>(i)]->currentFrame, kFrames - 1) << "rolls from below the last frame";
  }

  num.Roll(false);
  for (const OClip* d : num.digits) {
    EXPECT_TRUE(d->stopped);
    EXPECT_EQ(d->currentFrame, kFrames - 1);
  }
  EXPECT_EQ(Shown(num), (std::vector<int>{0, 0, 0, 4, 2}));
  // Unlike an animated SetValue, this sets the leading zeros rolling too.
  num.Roll(true);
  for (const OClip* d : num.digits) {
    EXPECT_FALSE(d->stopped);
    EXPECT_LT(d->currentFrame, kFrames - 1);
  }
}

TEST_F(ClipNumTest, MovesVisibilityAndVelocity) {
  AClipNum num(&screen, digit.get(), 123, 3, 50, 60, 1, 0);
  // Digit 1 starts at 50 + 12 + 1 = 63 and is pushed to 70; the move by 10 carries it to 80, not
  // back into its row.
  num.digits[1]->x += 7;  // wherever the digits are, they move by the difference
  num.MoveTo(60, 60, 0);
  EXPECT_EQ(num.digits[0]->x, 60);
  EXPECT_EQ(num.digits[1]->x, 50 + 13 + 7 + 10);
  EXPECT_EQ(num.x, 60);

  num.SetVisible(false);
  for (const OClip* d : num.digits) EXPECT_FALSE(d->visible);
  num.vy = -2;
  num.ApplyVelocity();
  for (const OClip* d : num.digits) EXPECT_EQ(d->vy, -2);
  num.SetTransparency(90);
  for (const OClip* d : num.digits) EXPECT_EQ(d->transparency, 90);

  AClipNum empty(&screen, nullptr, 5, 2, 0, 0, 0, 0);
  EXPECT_EQ(empty.digits.size(), 2u) << "digits of an empty prototype are kept (and deleted) by the display";
}

TEST_F(ClipNumTest, StarTransparencySteps) {
  struct Case {
    int start, step;
    int steps;  // until the star is gone (0: still alive after 60)
    std::vector<int> first;
  };
  // From 70 the star reaches 10, stops at 0 instead of -5 and turns round; 17 steps of 15 bring it
  // to 255 at step 22, and step 23 removes it. From 250 the first step would give 265, so it goes
  // at once.
  const Case cases[] = {
      {70, -15, 23, {55, 40, 25, 10, 0, 15, 30}},
      {250, 15, 1, {}},
      {100, 0, 0, {100, 100, 100}},
  };
  std::unique_ptr<OClip> spark = Looks(2, 4, 6, 6);
  for (const Case& c : cases) {
    auto* star = new AStar(spark.get(), c.step, c.start, true);
    screen.AddClip(star);
    std::vector<int> seen;
    int steps = 0;
    while (screen.ContainsClip(star) && steps < 60) {
      screen.Tick(30);
      ++steps;
      // The tick may have removed the star, so it is looked up again before it is read.
      if (screen.ContainsClip(star)) {
        seen.push_back(star->transparency);
        EXPECT_LT(star->currentFrame, 4);
        // The frame drawn, whichever the last jump showed, has the star's transparency.
        EXPECT_EQ(star->layers[0]->level, star->transparency);
      }
    }
    if (c.steps == 0) {
      EXPECT_TRUE(screen.ContainsClip(star));
      EXPECT_EQ(star->life, -1);
      screen.RemoveClip(star, true);
    } else {
      EXPECT_EQ(steps, c.steps) << c.start << "/" << c.step;
      if (!seen.empty()) {
        EXPECT_EQ(seen.back(), 255);
      }
    }
    seen.resize(std::min(seen.size(), c.first.size()));
    EXPECT_EQ(seen, c.first) << c.start << "/" << c.step;
  }

  AStar fresh(spark.get(), 0, -1, false);
  fresh.Animate(10);
  EXPECT_EQ(fresh.transparency, 30) << "a star never given a transparency starts at 30";
}

}  // namespace
