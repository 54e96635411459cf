// The rotating-rows recorder: recording, save and load with their checks, playback timing and replays of recorded games.
#include <gtest/gtest.h>

#include <climits>

#include "engine/Random.h"
#include "games/grush/model/Recorder.h"
#include "grush/TurnFixture.h"

namespace SpaceGRush {
namespace {

RRecorder SampleRecording() {
  RRecorder rec;
  RField field;
  tilebox::SeedRand(5);
  field.NewField();
  rec.TakeSnapshot(field);
  RField next;
  next.isNextRow = true;
  next.NewField();
  rec.AddRow(next);
  rec.AddRow(next);
  rec.AddMove(3, 11, true, 1200);
  rec.AddTimeMark(1500);
  rec.AddMove(11, 0, false, 4100);
  rec.gameKind = kTime;
  rec.level = 2;
  return rec;
}

TEST(RRecorder, SaveAndLoadRoundTrip) {
  const RRecorder rec = SampleRecording();
  OConfig store;
  rec.Save(store, "demo2");
  // Through the text, as the demo file and the state file hold it.
  OConfig text;
  ASSERT_EQ(text.Parse(store.Serialize()), 0);
  RRecorder back;
  ASSERT_TRUE(back.Load(text, "demo2"));
  EXPECT_EQ(back.startField, rec.startField);
  EXPECT_EQ(back.rows, rec.rows);
  ASSERT_EQ(back.events.size(), 3u);
  EXPECT_EQ(back.events[0].column, 3);
  EXPECT_EQ(back.events[0].clockwise, 1);
  EXPECT_EQ(back.events[1].event, kEventTimeMark);
  EXPECT_EQ(back.events[2].time, 4100);
  EXPECT_EQ(back.gameKind, kTime);
  EXPECT_EQ(back.level, 2);
  back.Rewind();
  EXPECT_FALSE(back.atEnd);
  EXPECT_EQ(back.eventTime, 1200);
  EXPECT_EQ(back.NextMoveTime(), 4100);  // the time mark in between is passed over
  back.Next();
  back.Next();
  EXPECT_EQ(back.NextMoveTime(), INT_MAX);
  EXPECT_EQ(back.NextMoveColumn(), -1);
  back.Next();
  EXPECT_TRUE(back.atEnd);
}

TEST(RRecorder, LoadRefusesRecordingsThatCannotBePlayed) {
  const RRecorder rec = SampleRecording();
  const struct {
    const char* what;
    const char* key;
    int number;
    std::string text;
  } cases[] = {
      {"more events than keys", "demo2.data_count", 4, ""},
      {"a huge event count", "demo2.data_count", 1 << 30, ""},
      {"more rows than keys", "demo2.row_data_count", 3, ""},
      {"a negative count", "demo2.row_data_count", -1, ""},
      {"an unknown event type", "demo2.data1.event", 1, ""},
      {"a column outside the field", "demo2.data0.c", 12, ""},
      {"a row outside the field", "demo2.data2.r", -1, ""},
      {"a time no game reaches", "demo2.data2.time", INT_MAX, ""},
      {"a time a day and a millisecond on", "demo2.data1.time", kMaxClock + 1, ""},
      {"a negative time", "demo2.data0.time", -1, ""},
      {"an unknown kind", "demo2.game_kind", 3, ""},
      {"an unknown level", "demo2.level", -1, ""},
      {"a colour code above 5 in the field", "demo2.field_data", 0, std::string(576, char(6))},
      {"a zero byte in a row", "demo2.row_data1", 0, std::string(47, char(1)) + char(0)},
  };
  for (const auto& c : cases) {
    OConfig store;
    rec.Save(store, "demo2");
    if (c.text.empty()) {
      store.SetInt(c.key, c.number);
    } else {
      store.SetString(c.key, c.text);
    }
    RRecorder target = SampleRecording();
    target.events.pop_back();
    EXPECT_FALSE(target.Load(store, "demo2")) << c.what;
    EXPECT_EQ(target.events.size(), 2u) << c.what;  // nothing changed
  }
  OConfig store;
  rec.Save(store, "demo2");
  RRecorder target;
  EXPECT_FALSE(target.Load(store, "demo1"));  // no such stem
  EXPECT_FALSE(target.Load(store, "demo"));

  // A short field is padded with empty quarters, a long row is cut.
  store.SetString("demo2.field_data", std::string(10, char(2)));
  store.SetString("demo2.row_data0", std::string(60, char(3)));
  ASSERT_TRUE(target.Load(store, "demo2"));
  EXPECT_EQ(target.startField, std::string(10, char(2)) + std::string(566, char(1)));
  EXPECT_EQ(target.rows[0], std::string(48, char(3)));
}

TEST(RRecorder, ARecordingStopsKeepingEventsAtItsBound) {
  RRecorder rec;
  for (int i = 0; i < kMaxRecordedEvents; ++i) rec.AddMove(0, 0, true, i);
  EXPECT_FALSE(rec.Overflowed());
  rec.AddTimeMark(kMaxRecordedEvents);
  EXPECT_TRUE(rec.Overflowed());
  EXPECT_FALSE(rec.HasEvents());
  RRecorder copy;
  rec.CopyTo(copy);
  EXPECT_TRUE(copy.Overflowed());
  // Saved and continued after a restart, it stays overflowed: nothing is appended to what is left.
  OConfig store;
  rec.Save(store, "replay_data");
  RRecorder continued;
  ASSERT_TRUE(continued.Load(store, "replay_data"));
  EXPECT_TRUE(continued.Overflowed());
  continued.AddMove(1, 1, true, 5);
  EXPECT_FALSE(continued.HasEvents());
  rec.Clear();
  EXPECT_FALSE(rec.Overflowed());
}

TEST(RRecorder, PlaybackTimingFollowsTheSpeedOption) {
  RFamily family;
  const struct {
    int speed, lead, idle, highlight, factor;
  } cases[] = {{0, 750, 750, 250, 1}, {2, 450, 450, 150, 3}, {4, 150, 150, 50, 5}};
  for (const auto& c : cases) {
    family.SetSpeed(c.speed);
    EXPECT_EQ(family.timing.lead, c.lead);
    EXPECT_EQ(family.timing.idle, c.idle);
    EXPECT_EQ(family.timing.minHighlight, c.highlight);
    EXPECT_EQ(family.speedFactor, c.factor);
  }
}

// A plain player: every `pace` ms (once a long pause) the first rotation that starts a turn, else a
// turn of the hinted cell.
void PlayGame(grush_test::TurnFixture& t, int moves, int pace) {
  int wait = pace;
  for (int made = 0; made < moves && !t.main.gameOver;) {
    t.main.Tick(30);
    t.next.Tick(30);
    if (!t.main.AcceptsRotation() || (wait -= 30) > 0) continue;
    wait = made == 3 ? 20000 : pace;
    bool done = false;
    for (int c = 0; c < kColumns && !done; ++c) {
      for (int r = 0; r < kRows && !done; ++r) {
        RTurnField trial = t.main;
        trial.family = nullptr;
        trial.nextRow = nullptr;
        if (trial.RotateAt(c, r, (c + r) % 2 == 0) && trial.state != kIdle)
          done = t.main.RotateByPlayer(c, r, (c + r) % 2 == 0);
      }
    }
    // Nothing starts at once: turn the hinted cell or one of its neighbours, in turn.
    if (!done && t.main.FindMove()) {
      const int column = t.main.hintColumn + (made % 3 == 1 ? 1 : 0);
      const int row = t.main.hintRow < 0 ? 11 - made % 4 : std::max(0, t.main.hintRow - made % 2);
      t.main.RotateByPlayer(std::min(column, 11), row, true);
    }
    ++made;
  }
  t.RunTurn();
}

TEST(RRecorder, ARecordedGameReplaysToTheSameSettles) {
  for (const int kind : {kStrip, kShift, kTime}) {
    SCOPED_TRACE(kind);
    grush_test::TurnFixture t;
    t.family.kind = kind;
    t.family.rules.startLineCount = 8;
    t.family.rules.colorCount = 3;
    t.family.rules.addTimeMin = 200;
    t.family.rules.elemsToAdd = 3;  // a few row pushes in the Shift and Time kinds
    t.main.colourCount = t.next.colourCount = 3;
    tilebox::SeedRand(77u + unsigned(kind));
    t.main.NewField();
    t.next.NewField();
    t.main.StartRecording();
    PlayGame(t, 120, 1500);
    const std::vector<std::string> recorded = t.main.trace;
    ASSERT_GT(recorded.size(), 10u);
    EXPECT_EQ(t.family.current.rows.size() > 1, kind != kStrip);  // rows entered, except in Strip

    for (const int speed : {0, 4}) {
      t.family.SetSpeed(speed);
      t.main.trace.clear();
      t.main.StartPlayback();
      ASSERT_TRUE(t.main.playback);
      int longestWait = 0, idle = 0;
      for (int i = 0; i < 200000 && !t.family.current.atEnd; ++i) {
        t.main.Tick(30);
        t.next.Tick(30);
        idle = t.main.state == kPlaybackHint ? idle + 30 : 0;
        longestWait = std::max(longestWait, idle);
      }
      ASSERT_TRUE(t.RunTurn());
      EXPECT_EQ(t.main.trace.size(), recorded.size()) << "speed " << speed;
      const auto differ = std::mismatch(recorded.begin(), recorded.end(), t.main.trace.begin(), t.main.trace.end());
      EXPECT_TRUE(differ.first == recorded.end()) << "speed " << speed << ": settle "
                                                  << differ.first - recorded.begin() << " differs";
      // The 20-second pause waits no longer than the lead time and idle allowance.
      EXPECT_LE(longestWait, t.family.timing.lead + t.family.timing.idle + 30);
    }
  }
}

}  // namespace
}  // namespace SpaceGRush
