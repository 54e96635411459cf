// The animated rotating-rows field: sprites on their quarters, clicks, hover and hint frames, fades, falls and stars.
#include <gtest/gtest.h>

#include "grush/FakeScreen.h"
#include "grush/FieldFixture.h"
#include "grush/TurnFixture.h"

namespace SpaceGRush {
namespace {

using grush_test::SetCell;

struct ScreenAndArt {
  grush_test::FakeScreen screen;
  grush_test::TestPictures art;
};

struct VisualFixture : ScreenAndArt, grush_test::LinkedFields<RVisualField> {
  VisualFixture() : LinkedFields(&screen, &art.pictures) { next.originY = 539; }
  int VisibleFrames() const {
    int n = 0;
    for (int i = 0; i < kRows; ++i) n += main.FrameSprite(i)->visible ? 1 : 0;
    return n;
  }
};

TEST(RVisualField, SpritesStandOnTheirQuartersWithTheirColoursPicture) {
  auto* f = new VisualFixture;
  f->Empty(kShift);
  SetCell(f->main, 2, 11, "1.3.");
  SetCell(f->next, 0, 0, "2222");
  f->next.visibleElems = 1;
  f->Ready(2);
  EXPECT_EQ(f->screen.clips.size(), std::size_t(kFieldText + kRows + kRowText));
  const OClip* top = f->main.QuarterSprite(2, 11, 0);
  const OClip* bottom = f->main.QuarterSprite(2, 11, 2);
  EXPECT_EQ(top->x, 19 + 84);
  EXPECT_EQ(top->y, 19 + 462);
  EXPECT_EQ(bottom->y, 19 + 462 + 20);
  EXPECT_EQ(f->main.QuarterSprite(2, 11, 1)->x, 19 + 84 + 20);
  EXPECT_TRUE(top->visible);
  EXPECT_FALSE(f->main.QuarterSprite(2, 11, 1)->visible);
  EXPECT_EQ(top->currentSequence, 4);     // colour 1: picture choice 0
  EXPECT_EQ(bottom->currentSequence, 5);  // colour 3: picture choice 2
  EXPECT_EQ(top->z, -8);
  // The next row shows only what has been revealed.
  EXPECT_TRUE(f->next.QuarterSprite(0, 0, 0)->visible);
  EXPECT_EQ(f->next.QuarterSprite(0, 0, 0)->y, 539);
  EXPECT_FALSE(f->next.QuarterSprite(0, 0, 1)->visible);
  f->main.SetSpritesHidden(true);
  EXPECT_EQ(top->z, 100000);
  f->main.SetSpritesHidden(false);
  EXPECT_EQ(top->z, -8);
  delete f;  // the fields take every sprite off the screen
}

TEST(RVisualField, ClicksRotateTheCellUnderThePointAndFramesFollowTheMouse) {
  VisualFixture f;
  f.Empty(kStrip);
  SetCell(f.main, 0, 11, "1234");
  SetCell(f.main, 1, 11, "4321");
  SetCell(f.main, 2, 11, "1.3.");
  f.Ready(2);
  EXPECT_FALSE(f.main.ClickAt(10, 300, true));        // left of the board
  EXPECT_FALSE(f.main.ClickAt(19 + 504, 300, true));  // right of it
  EXPECT_FALSE(f.main.ClickAt(100, 100, true));       // an empty cell
  ASSERT_TRUE(f.main.ClickAt(19 + 84 + 41, 19 + 462 + 41, true));
  EXPECT_EQ(grush_test::Cell(f.main, 2, 11), ".1.3");
  EXPECT_EQ(f.main.state, kIdle);  // nothing started: the cell is framed
  EXPECT_EQ(f.VisibleFrames(), 1);
  EXPECT_EQ(f.main.FrameSprite(0)->x, 19 + 84 - 5);
  EXPECT_EQ(f.main.FrameSprite(0)->y, 19 + 462 - 5);

  f.main.OnHover(100, 100);
  EXPECT_EQ(f.VisibleFrames(), 0);
  f.main.OnHover(25, 19 + 470);
  EXPECT_EQ(f.VisibleFrames(), 1);
  EXPECT_EQ(f.main.FrameSprite(0)->x, 19 - 5);
  f.main.ShowFrame(1, -1);  // a column hint frames the whole column
  EXPECT_EQ(f.VisibleFrames(), 12);
  EXPECT_EQ(f.main.FrameSprite(11)->y, 19 + 462 - 5);
  f.main.HideFrames();
  EXPECT_EQ(f.VisibleFrames(), 0);

  // The hint frames what the move search finds: here two cells that fit side by side, a column.
  f.Empty(kStrip);
  SetCell(f.main, 0, 11, "1...");
  SetCell(f.main, 1, 11, "2...");
  f.Ready(1);
  f.main.ShowHint();
  EXPECT_EQ(f.VisibleFrames(), 12);
  EXPECT_EQ(f.main.FrameSprite(5)->x, 19 - 5);
  f.main.HideFrames();
  f.main.state = kFall;  // not while a turn runs
  f.main.ShowHint();
  f.main.OnHover(25, 19 + 470);
  EXPECT_EQ(f.VisibleFrames(), 0);
}

TEST(RVisualField, DestroyedQuartersFadeWithStarsAndTheRestFalls) {
  for (const bool explosions : {true, false}) {
    SCOPED_TRACE(explosions);
    VisualFixture f;
    f.screen.explosions = explosions;
    f.Empty(kStrip);
    SetCell(f.main, 0, 11, "3434");
    SetCell(f.main, 0, 10, "1111");
    SetCell(f.main, 0, 9, "2222");
    SetCell(f.main, 0, 8, "3.3.");
    SetCell(f.main, 1, 11, "1323");
    f.Ready(1);
    ASSERT_TRUE(f.main.RotateByPlayer(0, 10, true));
    f.main.Tick(30);
    EXPECT_EQ(f.main.fadeLevel, 30);
    EXPECT_EQ(f.main.QuarterSprite(0, 10, 0)->transparency, 30);
    EXPECT_EQ(f.main.QuarterSprite(0, 9, 0)->transparency, 0);
    while (f.main.state == kDestroy) f.main.Tick(30);
    EXPECT_EQ(!f.screen.stars.empty(), explosions);
    ASSERT_EQ(f.main.state, kFall);
    EXPECT_FALSE(f.main.QuarterSprite(0, 10, 0)->visible);
    f.main.Tick(30);
    EXPECT_GT(f.main.offset, 0);
    EXPECT_EQ(f.main.QuarterSprite(0, 9, 2)->y, 19 + 42 * 9 + 20 + f.main.offset);
    EXPECT_EQ(f.main.QuarterSprite(0, 11, 0)->y, 19 + 42 * 11);  // the base does not move
    for (int i = 0; i < 500 && f.main.state != kIdle; ++i) f.main.Tick(30);
    EXPECT_EQ(f.main.score, 72);
    EXPECT_EQ(grush_test::Cell(f.main, 0, 10), "3.3.");
    EXPECT_EQ(f.main.QuarterSprite(0, 10, 0)->y, 19 + 420);
    EXPECT_TRUE(f.main.QuarterSprite(0, 10, 0)->visible);
  }
}

}  // namespace
}  // namespace SpaceGRush
