// Tests of OEngine: motion per tick, way-points, life, depth order, both redraws, the stack and input routing.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Controls.h"
#include "engine/Random.h"
#include "tests/engine/ScreenFixtures.h"

namespace {

using tilebox::testing::AddLooksControl;
using tilebox::testing::HeadlessScreenHost;
using tilebox::testing::LookColor;
using tilebox::testing::Looks;

// A screen that records its notifications.
class RecordingScreen : public OEngine {
 public:
  using OEngine::OEngine;
  void OnClick(OClipButton* b) override { clicks.push_back(b); }
  void OnChildClosed(OEngine* child, int result) override { closed.emplace_back(child, result); }
  void OnClipFinished(OClip*) override { log.push_back("finished"); }
  void OnClipWaypoint(OClip*, PointSpeed p) override { log.push_back("waypoint " + std::to_string(int(p.x))); }
  void OnClipPathDone(OClip*, PointSpeed p) override { log.push_back("screen path done " + std::to_string(int(p.x))); }

  std::vector<OClipButton*> clicks;
  std::vector<std::pair<OEngine*, int>> closed;
  std::vector<std::string> log;
};

// A clip that reports its notifications and its deletion into a shared log.
class LoggingClip : public OClip {
 public:
  explicit LoggingClip(std::vector<std::string>* out) : log(out) { tilebox::testing::LoadLooks(*this, 1, 2, 4, 4); }
  ~LoggingClip() override { log->push_back("deleted"); }
  void OnDie() override { log->push_back("die"); }
  void OnPathDone(PointSpeed) override { log->push_back("clip path done"); }
  void OnWaypointReached(PointSpeed) override { log->push_back("clip waypoint"); }
  std::vector<std::string>* log;
};

class EngineTest : public ::testing::Test {
 protected:
  OClip* AddBlock(OEngine& s, int w, int h, double x, double y, int look = 0) {
    auto clip = Looks(look + 1, 1, w, h);
    clip->SetFrame(0, look);
    clip->x = x;
    clip->y = y;
    OClip* raw = clip.release();
    s.AddClip(raw);
    return raw;
  }

  // The clip at (20, 20) on a dirty-redrawn screen over a block, shown or hidden; the screen is
  // shown and drawn whole.
  OClip* PlaceOverBlock(OEngine& screen, OClip* clip, bool hidden) {
    screen.redrawMode = kRedrawDirty;
    AddBlock(screen, 30, 30, 100, 100);
    clip->x = 20;
    clip->y = 20;
    clip->visible = !hidden;
    screen.AddClip(clip);
    screen.Show(nullptr);
    screen.RedrawAll();
    return clip;
  }

  HeadlessScreenHost env;
};

TEST_F(EngineTest, FramesPerTickFollowTheTickPeriodUpToFive) {
  struct Case {
    int elapsed;
    double moved;  // with vx = 1 px per frame
  };
  const Case cases[] = {{29, 0}, {30, 1}, {59, 1}, {60, 2}, {150, 5}, {200, 5}, {1000, 5}};
  for (const Case& c : cases) {
    OEngine screen(&env.window, 0, 0, 800, 600);
    OClip* clip = AddBlock(screen, 4, 4, 100, 100);
    clip->vx = 1;
    clip->frameDelay = 100000;
    screen.Tick(c.elapsed);
    EXPECT_DOUBLE_EQ(clip->x, 100 + c.moved) << c.elapsed << " ms";
    EXPECT_EQ(clip->frameTime, c.elapsed) << "animation gets the real time";
  }
}

TEST_F(EngineTest, WaypointsAreSnappedAndNotifiedOnce) {
  struct Case {
    double targetX, targetY;
    std::vector<double> along;  // the moving coordinate after each tick
  };
  const Case cases[] = {
      {110, 100, {103, 106, 109, 110, 110}},  // to the right: snapped on the fourth frame
      {100, 110, {103, 106, 109, 110, 110}},  // straight below
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    RecordingScreen screen(&env.window, 0, 0, 800, 600);
    auto* clip = new LoggingClip(&log);
    clip->x = 100;
    clip->y = 100;
    clip->vx = 7;
    clip->vy = -2;
    clip->AddWaypoint(c.targetX, c.targetY, 0, 3, true);
    screen.AddClip(clip);
    const bool horizontal = c.targetY == 100;
    for (double expected : c.along) {
      screen.Tick(30);
      EXPECT_NEAR(horizontal ? clip->x : clip->y, expected, 1e-9);
      EXPECT_NEAR(horizontal ? clip->y : clip->x, 100, 1e-4) << "the other axis strays by about 1e-5 a frame";
    }
    EXPECT_DOUBLE_EQ(clip->x, c.targetX);
    EXPECT_DOUBLE_EQ(clip->y, c.targetY);
    EXPECT_EQ(log, (std::vector<std::string>{"clip path done"}));
    EXPECT_EQ(screen.log, (std::vector<std::string>{"screen path done " + std::to_string(int(c.targetX))}));
    EXPECT_EQ(clip->vx, 0);
    EXPECT_EQ(clip->vy, 0);
  }
}

TEST_F(EngineTest, IntermediateWaypointsNotifyBeforeThePathEnds) {
  std::vector<std::string> log;
  RecordingScreen screen(&env.window, 0, 0, 800, 600);
  auto* clip = new LoggingClip(&log);
  clip->AddWaypoint(5, 0, 0, 10, true);
  clip->AddWaypoint(7, 0, 0, 10, false);
  screen.AddClip(clip);
  screen.Tick(30);
  screen.Tick(30);
  EXPECT_EQ(log, (std::vector<std::string>{"clip waypoint", "clip path done"}));
  EXPECT_EQ(screen.log, (std::vector<std::string>{"waypoint 5", "screen path done 7"}));
}

TEST_F(EngineTest, AClipWhoseLifeEndsIsRemovedAndDeletedInTheSameTick) {
  std::vector<std::string> log;
  RecordingScreen screen(&env.window, 0, 0, 800, 600);
  auto* dying = new LoggingClip(&log);
  dying->life = 50;
  screen.AddClip(dying);
  OClip* next = AddBlock(screen, 4, 4, 0, 0);
  next->vx = 1;
  screen.Tick(30);
  EXPECT_TRUE(log.empty());
  screen.Tick(30);
  screen.log.insert(screen.log.end(), log.begin(), log.end());
  EXPECT_EQ(screen.log, (std::vector<std::string>{"finished", "die", "deleted"}));
  ASSERT_EQ(screen.clips.size(), 1u);
  EXPECT_DOUBLE_EQ(next->x, 2) << "the clip after the dead one still moved in that tick";
}

TEST_F(EngineTest, AddRemoveAndRemoveDeadKeepOrderAndOwnership) {
  OEngine screen(&env.window, 0, 0, 800, 600);
  screen.AddClip(nullptr);
  OClip empty;
  screen.AddClip(&empty);
  EXPECT_TRUE(screen.clips.empty()) << "null and empty clips are refused";

  OClip* a = AddBlock(screen, 4, 4, 0, 0);
  OClip* b = AddBlock(screen, 4, 4, 0, 0);
  OClip* c = AddBlock(screen, 4, 4, 0, 0);
  screen.RemoveClip(&empty, true);  // not in the list: left alone (it lives on the stack)
  EXPECT_EQ(screen.clips, (std::vector<OClip*>{a, b, c}));

  b->life = 0;
  screen.RemoveDead(true);
  EXPECT_EQ(screen.clips, (std::vector<OClip*>{a, c}));

  screen.RemoveClip(a, false);
  EXPECT_EQ(screen.clips, (std::vector<OClip*>{c}));
  delete a;
}

TEST_F(EngineTest, SortByDepthIsStableAndDrawsHigherDepthsBehind) {
  OEngine screen(&env.window, 0, 0, 100, 100);
  const double depths[] = {0, 5, 0, 5, -1};
  std::vector<OClip*> made;
  for (int i = 0; i < 5; ++i) {
    OClip* clip = AddBlock(screen, 10, 10, 20, 20, i);
    clip->z = depths[i];
    made.push_back(clip);
  }
  screen.SortByDepth();
  EXPECT_EQ(screen.clips, (std::vector<OClip*>{made[1], made[3], made[0], made[2], made[4]}));
  screen.Show(nullptr);
  screen.RedrawAll();
  EXPECT_EQ(screen.backBuffer->GetPixel(25, 25), LookColor(4, 0)) << "the lowest depth lies in front";
}

TEST_F(EngineTest, FullRedrawPresentsTheWholeBufferAtTheOrigin) {
  OEngine screen(&env.window, 40, 30, 200, 100);
  screen.backgroundColor = 0x123456;
  AddBlock(screen, 10, 10, 5.9, -0.5);  // positions truncate toward zero
  screen.Show(nullptr);
  screen.RedrawAll();
  EXPECT_EQ(env.host.PixelAt(40 + 5, 30 + 0), LookColor(0, 0));
  EXPECT_EQ(env.host.PixelAt(40 + 4, 30 + 0), 0x123456);
  EXPECT_EQ(env.host.PixelAt(40 + 14, 30 + 9), LookColor(0, 0));
  EXPECT_EQ(env.host.PixelAt(40 + 15, 30 + 0), 0x123456);
  EXPECT_EQ(env.host.PixelAt(40 + 199, 30 + 99), 0x123456);
}

// The presented frame after a dirty redraw equals the one of a full redraw of the same state,
// through moves, hiding, transparency, frame changes, removals and clips leaving the screen.
TEST_F(EngineTest, DirtyRedrawMatchesAFullRedraw) {
  tilebox::SeedRand(7);
  OEngine screen(&env.window, 0, 0, 160, 120);
  screen.backgroundColor = 0x203040;
  screen.redrawMode = kRedrawDirty;
  // A backdrop over much of the screen with a clip under it: where it covers a changed rectangle
  // it hides that clip and the background, and where it moves off, turns translucent or hides,
  // they show again.
  AddBlock(screen, 40, 40, 30, 30, 2);
  AddBlock(screen, 120, 90, 20, 15, 1);
  std::vector<OClip*> made;
  for (int i = 0; i < 24; ++i) {
    OClip* clip = AddBlock(screen, 8 + i % 5 * 3, 6 + i % 4 * 4, tilebox::Rand() % 160, tilebox::Rand() % 120, i % 3);
    made.push_back(clip);
  }
  // A translucent clip of two layers below the others: a layer drawn twice would show.
  OBitmap extra(5, 3);
  extra.fillColor = 0xFF00FF;
  extra.Fill(nullptr);
  extra.offsetX = 2;
  extra.offsetY = 2;
  extra.level = 100;
  made[0]->layers.push_back(&extra);
  made[0]->SetTransparency(100);

  screen.Show(nullptr);
  screen.RedrawAll();
  for (int step = 0; step < 40; ++step) {
    for (int n = 0; n < 4; ++n) {
      OClip* clip = screen.clips[static_cast<std::size_t>(tilebox::Rand()) % screen.clips.size()];
      switch (tilebox::Rand() % 5) {
        case 0:
          clip->x += tilebox::Rand() % 41 - 20;
          clip->y += tilebox::Rand() % 41 - 20;
          break;
        case 1:
          clip->visible = !clip->visible;
          break;
        case 2:
          clip->SetTransparency(tilebox::Rand() % 3 == 0 ? 0 : tilebox::Rand() % 256);
          break;
        case 3:
          clip->SetFrame(0, tilebox::Rand() % 3);
          break;
        default:
          if (clip != made[0] && screen.clips.size() > 8) screen.RemoveClip(clip, true);
          break;
      }
    }
    screen.RedrawDirty();
    const std::vector<std::uint32_t> dirty = env.host.Frame();
    screen.RedrawAll();
    const std::vector<std::uint32_t> all = env.host.Frame();
    std::size_t first = 0;
    while (first < dirty.size() && dirty[first] == all[first]) ++first;
    ASSERT_EQ(first, dirty.size()) << "step " << step << " pixel " << first % 800 << "," << first / 800;
  }
}

// A picture moving into a line of trembling letters: what is repainted and presented is little
// more than the places the clips left and took, not the bounds of both, and shows as a full redraw.
TEST_F(EngineTest, APictureMovingIntoALineOfTextRepaintsLittleMoreThanWhatMoved) {
  OEngine screen(&env.window, 0, 0, 300, 200);
  screen.redrawMode = kRedrawDirty;
  std::vector<OClip*> moving{AddBlock(screen, 100, 60, 20, 20)};
  for (int i = 0; i < 6; ++i) moving.push_back(AddBlock(screen, 10, 10, 118 + 8 * i, 78, 1 + i % 2));
  screen.Show(nullptr);
  screen.RedrawAll();
  std::vector<bool> changed(300 * 200);
  const auto mark = [&changed](const OClip* c) {
    for (int y = int(c->y); y < int(c->y) + c->height; ++y) {
      for (int x = int(c->x); x < int(c->x) + c->width; ++x) changed[std::size_t(y) * 300 + std::size_t(x)] = true;
    }
  };
  for (OClip* c : moving) {
    mark(c);
    c->x += c == moving[0] ? 2 : 1;
    c->y += c == moving[0] ? 2 : 0;
    mark(c);
  }
  const auto needed = std::count(changed.begin(), changed.end(), true);
  const std::int64_t before = env.host.PresentedPixels();
  screen.RedrawDirty();
  const std::int64_t presented = env.host.PresentedPixels() - before;
  EXPECT_GE(presented, needed);
  EXPECT_LE(presented, needed + 512) << "needed " << needed;
  const std::vector<std::uint32_t> dirty = env.host.Frame();
  screen.RedrawAll();
  EXPECT_EQ(dirty, env.host.Frame());
}

// A translucent clip of two layers under two separate changes: each rectangle repaints only
// its own part of it, so no part is blended twice.
TEST_F(EngineTest, ALayeredClipIsRepaintedOnlyInsideEachDirtyRectangle) {
  OEngine screen(&env.window, 0, 0, 200, 100);
  OClip* wide = AddBlock(screen, 120, 20, 10, 10);
  OBitmap second(100, 10);
  second.fillColor = 0x00FF00;
  second.Fill(nullptr);
  second.offsetX = 10;
  second.level = 128;
  wide->layers.push_back(&second);
  wide->SetTransparency(128);
  OClip* a = AddBlock(screen, 10, 10, 20, 12, 1);
  OClip* b = AddBlock(screen, 10, 10, 100, 12, 1);
  screen.Show(nullptr);
  screen.RedrawAll();
  a->SetFrame(0, 0);
  b->SetFrame(0, 0);
  screen.RedrawDirty();
  const std::vector<std::uint32_t> dirty = env.host.Frame();
  screen.RedrawAll();
  EXPECT_EQ(dirty, env.host.Frame());
}

TEST_F(EngineTest, DirtyRedrawCopiesNothingWhenNothingChanged) {
  OEngine screen(&env.window, 0, 0, 200, 200);
  OClip* clip = AddBlock(screen, 10, 10, 20, 20);
  AddBlock(screen, 10, 10, 60, 20);
  screen.Show(nullptr);
  screen.RedrawAll();
  screen.RedrawDirty();
  const int before = env.host.PresentCount();
  screen.RedrawDirty();
  EXPECT_EQ(env.host.PresentCount(), before);

  clip->x += 3;
  screen.RedrawDirty();
  EXPECT_EQ(env.host.PresentCount(), before + 1) << "old and new place overlap: one merged rectangle";

  clip->forceRedraw = true;
  screen.RedrawDirty();
  screen.RedrawDirty();
  EXPECT_EQ(env.host.PresentCount(), before + 3) << "a forced clip is repainted every time";
}

// Ticks of a dirty-rectangle screen present only what changes on screen: at rest, and while a
// hidden clip moves or changes its look, nothing; while a clip moves, fades or animates, every tick.
TEST_F(EngineTest, TicksPresentOnlyWhatChangesOnScreen) {
  struct Case {
    const char* what;
    bool hidden;                       // the clip is hidden from the start
    void (*change)(OClip*, int tick);  // what happens to the clip before each tick
    int presents;                      // over 10 ticks
  };
  const Case cases[] = {
      {"at rest", false, [](OClip*, int) {}, 0},
      {"a hidden clip trembles", true, [](OClip* c, int t) { c->x += t % 2 ? 2 : -2; }, 0},
      {"a hidden clip changes its look", true, [](OClip* c, int t) { c->SetFrame(0, (t + 1) % 2); }, 0},
      {"a hidden clip fades", true, [](OClip* c, int t) { c->SetTransparency(t * 20); }, 0},
      {"a clip moves", false, [](OClip* c, int) { c->vx = 1; }, 10},
      {"a clip fades", false, [](OClip* c, int t) { c->SetTransparency(t * 20 + 10); }, 10},
      {"a clip changes its look", false, [](OClip* c, int t) { c->SetFrame(0, (t + 1) % 2); }, 10},
      {"a clip is hidden once", false, [](OClip* c, int t) { c->visible = t < 5; }, 1},
      {"a hidden clip is shown once", true, [](OClip* c, int t) { c->visible = t >= 5; }, 1},
  };
  for (const Case& c : cases) {
    OEngine screen(&env.window, 0, 0, 200, 200);
    OClip* clip = PlaceOverBlock(screen, Looks(2, 1, 10, 10).release(), c.hidden);
    const int before = env.host.PresentCount();
    for (int tick = 0; tick < 10; ++tick) {
      c.change(clip, tick);
      screen.Tick(30);
    }
    EXPECT_EQ(env.host.PresentCount() - before, c.presents) << c.what;
  }
}

// A clip standing still (shown or hidden) rests: the walks leave it alone. Whatever is done to
// it then takes effect as on a clip never at rest: it moves, follows a path, dies, steps its
// frames, shows, hides, and the screen shows the same as a full redraw.
TEST_F(EngineTest, AClipAtRestWakesToEveryChange) {
  struct Case {
    const char* what;
    bool hidden;                 // the clip is hidden while it rests
    void (*change)(OClip*);      // done to the resting clip
    bool (*happened)(const OClip*, const OEngine&);  // after five more ticks
  };
  const Case cases[] = {
      {"given a speed", false, [](OClip* c) { c->vx = 2; }, [](const OClip* c, const OEngine&) { return c->x == 30; }},
      {"given a speed while hidden", true, [](OClip* c) { c->vy = 3; },
       [](const OClip* c, const OEngine&) { return c->y == 35; }},
      {"given a way-point", false, [](OClip* c) { c->AddWaypoint(24, 20, 0, 1, true); },
       [](const OClip* c, const OEngine&) { return c->x == 24 && c->path.empty(); }},
      {"moved by hand", false, [](OClip* c) { c->x += 7; }, [](const OClip* c, const OEngine&) { return c->x == 27; }},
      {"shown", true, [](OClip* c) { c->visible = true; }, [](const OClip* c, const OEngine&) { return c->drawnVisible; }},
      {"hidden", false, [](OClip* c) { c->visible = false; },
       [](const OClip* c, const OEngine&) { return !c->drawnVisible; }},
      {"given a life", false, [](OClip* c) { c->life = 60; },
       [](const OClip* c, const OEngine& s) { return !s.ContainsClip(c); }},
      {"set going again", false, [](OClip* c) { c->stopped = false; },
       [](const OClip* c, const OEngine&) { return c->currentFrame != 0; }},
      {"given another frame", false, [](OClip* c) { c->SetFrame(2, -1); },
       [](const OClip* c, const OEngine&) { return c->currentFrame == 2; }},
  };
  for (const Case& c : cases) {
    OEngine screen(&env.window, 0, 0, 200, 200);
    OClip* clip = Looks(1, 3, 10, 10).release();
    clip->frameDelay = 30;
    clip->stopped = true;
    PlaceOverBlock(screen, clip, c.hidden);
    for (int tick = 0; tick < 3; ++tick) screen.Tick(30);
    ASSERT_NE(clip->resting, 0) << c.what;
    c.change(clip);
    for (int tick = 0; tick < 5; ++tick) screen.Tick(30);
    EXPECT_TRUE(c.happened(clip, screen)) << c.what;
    const std::vector<std::uint32_t> dirty = env.host.Frame();
    screen.RedrawAll();
    EXPECT_EQ(dirty, env.host.Frame()) << c.what;
  }
}

TEST_F(EngineTest, DirtyRectanglesStayInsideTheBackBuffer) {
  OEngine screen(&env.window, 0, 0, 100, 80);
  OClip* left = AddBlock(screen, 30, 30, -20, -10);
  OClip* gone = AddBlock(screen, 30, 30, 500, 500);
  screen.Show(nullptr);
  screen.RedrawAll();
  screen.RemoveClip(gone, true);
  left->x = 90;
  screen.InvalidateClip(left);
  for (const RECT& r : screen.dirtyRects) {
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, 100);
    EXPECT_LE(r.bottom, 80);
    EXPECT_LT(r.left, r.right);
  }
  screen.RedrawDirty();
  EXPECT_TRUE(screen.dirtyRects.empty());
  EXPECT_EQ(screen.backBuffer->GetPixel(95, 5), LookColor(0, 0));
}

TEST_F(EngineTest, ShowAndCloseMaintainTheScreenStack) {
  RecordingScreen below(&env.window, 0, 0, 800, 600);
  RecordingScreen above(&env.window, 100, 100, 200, 100);
  auto* button = AddLooksControl<OClipButton>(above, 3, 1, 20, 20, 10, 10);

  OEngine* current = nullptr;
  below.Show(&current);
  EXPECT_EQ(current, &below);
  EXPECT_EQ(below.parent, nullptr);

  env.host.SetCursorPos(115, 115);  // over the button, in window coordinates
  above.Show(&current);
  EXPECT_EQ(current, &above);
  EXPECT_EQ(above.parent, &below);
  EXPECT_TRUE(below.skipRedraw);
  EXPECT_EQ(button->currentSequence, 2) << "the control under the cursor shows its hover look at once";

  below.Tick(30);
  EXPECT_FALSE(below.skipRedraw) << "the skip is used up by one tick";

  above.Close(1);
  EXPECT_EQ(current, &below);
  EXPECT_EQ(below.closed, (std::vector<std::pair<OEngine*, int>>{{&above, 1}}));
  EXPECT_EQ(above.parent, nullptr);
  EXPECT_EQ(above.holder, nullptr);
  EXPECT_TRUE(above.skipRedraw);
  EXPECT_EQ(above.backBuffer, nullptr);

  OEngine loose(&env.window, 0, 0, 10, 10);
  loose.Show(nullptr);
  EXPECT_NE(loose.backBuffer, nullptr);
  loose.Close(0);
  EXPECT_EQ(loose.backBuffer, nullptr);
  EXPECT_FALSE(loose.skipRedraw) << "without a holder Close only deletes the back buffer";
  EXPECT_EQ(current, &below);
}

// Clicks through the screen's release rule: a press on the button, a press elsewhere, releases.
TEST_F(EngineTest, ButtonClickRules) {
  struct Step {
    bool down;  // press or release
    bool onButton;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int clicks;
  };
  const Case cases[] = {
      {"press and release on it", {{true, true}, {false, true}}, 1},
      {"press elsewhere, release on it", {{true, false}, {false, true}}, 0},
      {"press on it, release elsewhere", {{true, true}, {false, false}}, 0},
      // A press belongs to the control it went down on: a click uses it up, and a press that
      // never saw its release here is forgotten at the next press.
      {"clicked, then press elsewhere and release on it", {{true, true}, {false, true}, {true, false}, {false, true}}, 1},
      {"released elsewhere clears pressed", {{true, true}, {false, false}, {true, false}, {false, true}}, 0},
      {"no release, then press elsewhere and release on it", {{true, true}, {true, false}, {false, true}}, 0},
  };
  for (const Case& c : cases) {
    RecordingScreen screen(&env.window, 50, 50, 300, 300);
    AddLooksControl<OClipButton>(screen, 3, 1, 40, 20, 100, 100);
    for (const Step& s : c.steps) {
      const int px = s.onButton ? 50 + 120 : 50 + 10;
      const int py = s.onButton ? 50 + 110 : 50 + 10;
      if (s.down) {
        screen.OnLButtonDown(px, py);
      } else {
        screen.OnLButtonUp(px, py);
      }
    }
    EXPECT_EQ(static_cast<int>(screen.clicks.size()), c.clicks) << c.name;
  }
}

// A screen whose buttons go away when clicked, as a family's launchers do.
class DeletingScreen : public OEngine {
 public:
  using OEngine::OEngine;
  void OnClick(OClipButton* b) override {
    ++clicks;
    RemoveControl(b, true);
  }
  int clicks = 0;
};

TEST_F(EngineTest, AButtonMayBeDeletedByItsOwnClick) {
  DeletingScreen screen(&env.window, 0, 0, 300, 300);
  AddLooksControl<OClipButton>(screen, 3, 1, 40, 20);
  screen.OnLButtonDown(5, 5);
  EXPECT_NE(screen.OnLButtonUp(5, 5), nullptr);  // under the sanitizer: nothing touches it after
  EXPECT_EQ(screen.clicks, 1);
  EXPECT_TRUE(screen.controls.empty());
}

TEST_F(EngineTest, ButtonLooksWhilePressedAndReleased) {
  RecordingScreen screen(&env.window, 0, 0, 300, 300);
  auto* button = AddLooksControl<OClipButton>(screen, 3, 1, 40, 20);
  auto* single = AddLooksControl<OClipButton>(screen, 1, 2, 40, 20, 100, 0);

  screen.OnLButtonDown(5, 5);
  EXPECT_EQ(button->currentSequence, 1);
  screen.OnMouseMove(6, 6);
  EXPECT_EQ(button->currentSequence, 1) << "held over a pressed button: pressed look";
  EXPECT_EQ(screen.OnLButtonUp(6, 6), button);
  EXPECT_EQ(button->currentSequence, 2) << "released inside: hover look";
  EXPECT_EQ(screen.clicks, (std::vector<OClipButton*>{button}));
  screen.OnMouseMove(250, 250);
  EXPECT_EQ(button->currentSequence, 0);

  single->SetFrame(1, -1);
  screen.OnLButtonDown(105, 5);
  EXPECT_TRUE(single->pressed);
  EXPECT_EQ(single->currentFrame, 0) << "a single-look button shows frame 0 of its sequence";
  EXPECT_EQ(single->layers[0], single->frames[0]);
}

TEST_F(EngineTest, TabMovesTheFocusOnAndAButtonTakesOnlyItsHoverLook) {
  OEngine screen(&env.window, 0, 0, 300, 300);
  auto* edit = AddLooksControl<OClipEdit>(screen, 3, 1, 100, 20);
  auto* button = AddLooksControl<OClipButton>(screen, 3, 1, 40, 20, 0, 50);
  edit->SetFocus(true);

  screen.OnKeyDown(9, 0);
  EXPECT_FALSE(edit->focused);
  EXPECT_FALSE(button->focused);
  EXPECT_TRUE(button->highlighted);
  EXPECT_EQ(button->currentSequence, 2);
  screen.OnKeyDown(9, 0);
  EXPECT_FALSE(edit->focused);
  EXPECT_TRUE(button->highlighted) << "no control holds the focus: the second Tab does nothing";
}

TEST_F(EngineTest, PasteTypesAtMostAHundredCharactersIntoTheFocusedField) {
  std::string clipboard;
  for (int i = 0; i < 150; ++i) clipboard += static_cast<char>('a' + i % 26);
  struct Case {
    int key, modifiers, maxLength;
    std::size_t typed;
  };
  const Case cases[] = {
      {86, kModCtrl, 255, 100},  // Ctrl+V
      {45, kModShift, 255, 100},  // Shift+Insert
      {96, kModShift, 255, 100},  // Shift and the keypad's 0
      {86, kModCtrl, 50, 50},    // the field keeps its own maximum
      {86, 0, 255, 0},           // V alone is no paste
  };
  for (const Case& c : cases) {
    OEngine screen(&env.window, 0, 0, 300, 300);
    auto* edit = AddLooksControl<OClipEdit>(screen, 1, 1, 100, 20);
    edit->maxLength = c.maxLength;
    auto* other = AddLooksControl<OClipEdit>(screen, 1, 1, 100, 20);
    edit->SetFocus(true);
    env.host.SetClipboardText(clipboard);
    screen.OnKeyDown(c.key, c.modifiers);
    EXPECT_EQ(edit->text, clipboard.substr(0, c.typed)) << c.key << "/" << c.modifiers;
    EXPECT_TRUE(other->text.empty()) << "only focused fields are typed into";
  }
  OEngine screen(&env.window, 0, 0, 300, 300);
  auto* edit = AddLooksControl<OClipEdit>(screen, 1, 1, 100, 20);
  edit->SetFocus(true);
  env.host.SetClipboardText("");
  screen.OnKeyDown(86, kModCtrl);
  EXPECT_TRUE(edit->text.empty());
}

TEST_F(EngineTest, InputReachesOnlyVisibleControlsRelativeToTheOrigin) {
  OEngine screen(&env.window, 200, 100, 300, 300);
  auto* shown = AddLooksControl<OClipButton>(screen, 3, 1, 20, 20);
  auto* hidden = AddLooksControl<OClipButton>(screen, 3, 1, 20, 20);
  hidden->visible = false;
  EXPECT_EQ(screen.OnMouseMove(210, 110), shown);
  EXPECT_EQ(screen.OnMouseMove(10, 10), nullptr);
  EXPECT_EQ(screen.OnLButtonDown(220, 120), shown) << "edges are inside";
  EXPECT_FALSE(hidden->pressed);
  EXPECT_TRUE(screen.leftButtonDown);

  screen.RemoveControl(shown, true);
  EXPECT_EQ(screen.controls, (std::vector<OClipControl*>{hidden}));
  EXPECT_EQ(screen.clips.size(), 1u);
}

}  // namespace
