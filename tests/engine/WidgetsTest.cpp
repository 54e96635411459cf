// Tests of the level bar and the radio group: placement, values, clicks through a screen, hit widths.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Controls.h"
#include "engine/Engine.h"
#include "engine/ProgressBar.h"
#include "engine/RadioGroup.h"
#include "tests/engine/ScreenFixtures.h"

namespace {

using tilebox::testing::HeadlessScreenHost;
using tilebox::testing::Looks;

// A box counts as lit only if its state and its look agree: it is checked and also shows sequence
// 1. A box where just one of them changed reads as unlit.
std::vector<bool> Lit(const std::vector<OClipCheckBox*>& boxes) {
  std::vector<bool> out;
  for (const OClipCheckBox* b : boxes) out.push_back(b->checked && b->currentSequence == 1);
  return out;
}

// Builds the expected pattern for Lit: FirstLit(10, 4) is four true values and then six false. A
// lit above count is cut off at count.
std::vector<bool> FirstLit(std::size_t count, std::size_t lit) {
  std::vector<bool> out(count, false);
  for (std::size_t i = 0; i < lit && i < count; ++i) out[i] = true;
  return out;
}

class WidgetsTest : public ::testing::Test {
 protected:
  // Must be declared before screen, which takes the address of its window; members are also
  // destroyed in reverse order, so the window outlives the screen.
  HeadlessScreenHost env;
  OEngine screen{&env.window, 0, 0, 800, 600};
  // The template has two sequences because a checked box shows sequence 1; one sequence would
  // leave no look for it.
  std::unique_ptr<OClip> box = Looks(2, 1, 20, 16);
};

TEST_F(WidgetsTest, LevelBarValues) {
  struct Case {
    int set;
    int value;
    // A valid value v lights v + 1 boxes, up to all ten, so 9 and 10 look the same. Values outside
    // 0 to 10 are ignored: the bar keeps 4 and its five lit boxes.
    std::size_t lit;
  };
  // Each value is set after SetValue(4).
  const Case cases[] = {{0, 0, 1}, {3, 3, 4}, {9, 9, 10}, {10, 10, 10}, {11, 4, 5}, {-1, 4, 5}, {1 << 31, 4, 5}};
  for (const Case& c : cases) {
    // Built anew in each round, so its destructor has run for every case by the time the screen is
    // checked for leftover boxes.
    AProgressBar bar(&screen, 10, 100, 50, 0, -3, box.get());
    bar.SetValue(4);
    bar.SetValue(c.set);
    EXPECT_EQ(bar.value, c.value) << c.set;
    EXPECT_EQ(Lit(bar.boxes), FirstLit(10, c.lit)) << c.set;
  }
  EXPECT_TRUE(screen.clips.empty()) << "each bar took its boxes off the screen";
}

TEST_F(WidgetsTest, LevelBarPlacementAndClicks) {
  AProgressBar bar(&screen, 10, 100, 50, 7, -3, box.get());
  for (std::size_t i = 0; i < bar.boxes.size(); ++i) {
    // The gap also comes before the first box. With a gap of -3 and width 20, the boxes start at
    // 97, 114, 131 and 148, each overlapping the next by 3 pixels.
    EXPECT_EQ(bar.boxes[i]->x, 100 + (int(i) + 1) * -3 + int(i) * 20) << i;
    EXPECT_EQ(bar.boxes[i]->y, 50);
    EXPECT_EQ(bar.boxes[i]->z, 7);
  }
  EXPECT_EQ(bar.boxHeight, 16);
  ASSERT_EQ(screen.controls.size(), 10u);

  // A release over the fourth box reaches the box (which toggles) and then the bar.
  const int px = int(bar.boxes[3]->x) + 10, py = 55;
  // The fourth box covers x 148 to 167, its neighbours end at 150 and start at 165, so x 158 hits
  // that box alone.
  screen.OnLButtonDown(px, py);
  auto* hit = dynamic_cast<OClipCheckBox*>(screen.OnLButtonUp(px, py));
  ASSERT_NE(hit, nullptr);
  // The screen only returns the control that was hit; the test passes it on to the bar, which
  // takes the box's index 3 as its value.
  EXPECT_TRUE(bar.OnClick(hit));
  EXPECT_EQ(bar.value, 3);
  EXPECT_EQ(Lit(bar.boxes), FirstLit(10, 4));

  OClipCheckBox foreign;
  EXPECT_FALSE(bar.OnClick(&foreign));
  EXPECT_FALSE(bar.OnClick(nullptr));
}

TEST_F(WidgetsTest, RadioGroupStacksBoxesAndHitWidthsOfAnyLength) {
  std::vector<std::unique_ptr<OClip>> templates;
  std::vector<OClip*> list;
  for (int i = 0; i < 3; ++i) {
    templates.push_back(Looks(2, 1, 24, 20));
    list.push_back(templates.back().get());
  }
  const int widths[] = {100};
  ARadioGroup group(&screen, list, 40, 100, 3, 5, widths, true);
  ASSERT_EQ(group.boxes.size(), 3u);
  // The first box sits one box height below the given y, 100 + 20, and each further one 20 + 5
  // lower.
  EXPECT_EQ(group.boxes[0]->y, 120);
  EXPECT_EQ(group.boxes[1]->y, 145);
  EXPECT_EQ(group.boxes[2]->y, 170);
  EXPECT_EQ(group.boxes[0]->x, 40);
  EXPECT_EQ(group.boxes[0]->width, 100) << "the one hit width given";
  EXPECT_EQ(group.boxes[1]->width, 24) << "boxes beyond the hit widths keep their own";

  const int many[] = {50, 60, 70, 80, 90};
  ARadioGroup wide(&screen, list, 0, 0, 0, 0, many, true);
  EXPECT_EQ(wide.boxes[2]->width, 70) << "extra hit widths are ignored";

  // With the last argument false the boxes take x, y and z from their templates, so a distinct
  // position is set before the group is built.
  templates[1]->x = 300;
  templates[1]->y = 12;
  templates[1]->z = -4;
  ARadioGroup placed(&screen, list, 0, 0, 0, 0, {}, false);
  EXPECT_EQ(placed.boxes[1]->x, 300);
  EXPECT_EQ(placed.boxes[1]->y, 12);
  EXPECT_EQ(placed.boxes[1]->z, -4);
}

TEST_F(WidgetsTest, RadioGroupSelection) {
  std::vector<std::unique_ptr<OClip>> templates;
  std::vector<OClip*> list;
  for (int i = 0; i < 4; ++i) {
    templates.push_back(Looks(2, 1, 20, 20));
    list.push_back(templates.back().get());
  }
  ARadioGroup group(&screen, list, 0, 0, 0, 5, {}, true);
  // An index of 0 does not mean that box 0 is checked: before the first Select no box is.
  EXPECT_EQ(group.selected, 0);
  EXPECT_EQ(Lit(group.boxes), std::vector<bool>(4, false)) << "none is checked at first";

  struct Case {
    int index;
    int selected;
  };
  // The indexes 4 and -1 are out of range and leave the earlier selection 2 in place.
  const Case cases[] = {{2, 2}, {4, 2}, {-1, 2}, {0, 0}, {3, 3}};
  for (const Case& c : cases) {
    group.Select(c.index);
    EXPECT_EQ(group.selected, c.selected) << c.index;
    std::vector<bool> expected(4, false);
    expected[static_cast<std::size_t>(c.selected)] = true;
    EXPECT_EQ(Lit(group.boxes), expected) << c.index;
  }

  // A click on a checked box toggles it off; the group checks it again.
  OClipCheckBox* third = group.boxes[3];
  // Calls the box directly, without the screen, so the group learns of the click only through
  // OnClick below. Index 3 is still selected from the last case.
  third->OnLButtonUp(int(third->x) + 1, int(third->y) + 1);
  EXPECT_FALSE(third->checked);
  EXPECT_TRUE(group.OnClick(third));
  EXPECT_TRUE(third->checked);

  AProgressBar bar(&screen, 2, 0, 300, 0, 2, templates[0].get());
  // Both sets of boxes are on the same screen, so each owner must turn down a box that belongs to
  // the other.
  EXPECT_FALSE(group.OnClick(bar.boxes[0]));
  EXPECT_FALSE(bar.OnClick(group.boxes[0]));

  group.SetX(77);
  for (const OClipCheckBox* b : group.boxes) EXPECT_EQ(b->x, 77);
}

}  // namespace
