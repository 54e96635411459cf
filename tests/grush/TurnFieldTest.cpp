// The rotating-rows turn states: chains, scoring and its doublings, reveals, row pushes and the end of a game.
#include <gtest/gtest.h>

#include <climits>

#include "grush/TurnFixture.h"

namespace SpaceGRush {
namespace {

using grush_test::Cell;
using grush_test::SetCell;

// Column 0: a base, a cell of four 1s (rotated, destroyed), four 2s above that fall into its place and
// form a second group: 8 quarters in one chain.
void TwoDestroyChain(RField& f, const char* besideBase) {
  SetCell(f, 0, 11, "3434");
  SetCell(f, 0, 10, "1111");
  SetCell(f, 0, 9, "2222");
  SetCell(f, 1, 11, besideBase);
}

TEST(RTurnField, AChainScoresOnceOnItsTotalWithItsDoublings) {
  const struct {
    const char* what;
    const char* besideBase;  // keeps colours 1 and 2 in the field, or not
    int score;
  } cases[] = {{"8 quarters", "1323", 72}, {"8 quarters, two colours gone", "3434", 144}};
  for (const auto& c : cases) {
    grush_test::TurnFixture t;
    t.Empty(kStrip);
    TwoDestroyChain(t.main, c.besideBase);
    t.Ready(1);
    ASSERT_TRUE(t.main.RotateByPlayer(0, 10, true));
    EXPECT_EQ(t.main.state, kDestroy);
    ASSERT_TRUE(t.RunTurn());
    EXPECT_EQ(t.main.score, c.score) << c.what;
    EXPECT_EQ(t.main.settles, 1) << c.what;
    EXPECT_EQ(Cell(t.main, 0, 11), "3434");
    EXPECT_TRUE(t.main.Empty(0, 10));
  }
  // Two columns lost in one turn double twice: columns 1 and 2 go in one group of 8.
  grush_test::TurnFixture t;
  t.Empty(kStrip);
  SetCell(t.main, 0, 11, "1343");
  SetCell(t.main, 1, 11, "1111");
  SetCell(t.main, 2, 11, "1111");
  t.Ready(2);
  ASSERT_TRUE(t.main.RotateByPlayer(1, 11, false));
  ASSERT_TRUE(t.RunTurn());
  EXPECT_EQ(t.main.lastColumn, 0);
  EXPECT_EQ(t.main.score, 72 * 4);
  EXPECT_EQ(std::count(t.main.sounds.begin(), t.main.sounds.end(), 3), 2);
}

TEST(RTurnField, TheScoreStopsAtWhatTheCounterShows) {
  grush_test::TurnFixture t;
  t.Empty(kStrip);
  TwoDestroyChain(t.main, "3434");  // 72 points, doubled twice
  t.Ready(1);
  t.main.score = kMaxScore - 100;
  ASSERT_TRUE(t.main.RotateByPlayer(0, 10, true));
  ASSERT_TRUE(t.RunTurn());
  EXPECT_EQ(t.main.score, kMaxScore);
}

TEST(RTurnField, ARotationThatStartsNothingEndsTheTurnAtOnce) {
  grush_test::TurnFixture t;
  t.Empty(kShift);
  SetCell(t.main, 0, 11, "1234");
  SetCell(t.main, 1, 11, "4321");
  t.Ready(1);
  t.main.StartRecording();
  EXPECT_FALSE(t.main.RotateByPlayer(5, 5, true));  // an empty cell
  ASSERT_TRUE(t.main.RotateByPlayer(0, 11, true));
  EXPECT_EQ(t.main.state, kIdle);
  EXPECT_FALSE(t.main.revealPending);
  EXPECT_EQ(t.main.frames.back(), std::make_pair(0, 11));
  for (int i = 0; i < 20; ++i) t.main.Tick(30);
  EXPECT_EQ(t.main.settles, 0);
  EXPECT_EQ(t.next.visibleElems, 0);
  EXPECT_EQ(t.main.score, 0);
  EXPECT_EQ(t.family.current.events.size(), 1u);  // the rotation is recorded all the same
}

TEST(RTurnField, ShiftKindRevealsPerTurnAndPushesAFullRowThatScoresNothing) {
  grush_test::TurnFixture t;
  t.Empty(kShift);
  t.family.rules.elemsToAdd = 3;
  TwoDestroyChain(t.main, "1323");
  // The next row: under column 0 four 3s that join the base's bottom once pushed in.
  SetCell(t.next, 0, 0, "3333");
  SetCell(t.next, 1, 0, "2121");
  t.Ready(1);
  t.main.StartRecording();
  ASSERT_EQ(t.family.current.rows.size(), 1u);
  t.next.visibleElems = 5;
  ASSERT_TRUE(t.main.RotateByPlayer(0, 10, true));
  EXPECT_TRUE(t.main.revealPending);
  // The settle reveals 3 more; the row (8 quarters for 2 columns) is full after 3, so the 4th asks for the push.
  while (t.main.state != kSettle) t.main.Tick(30);
  t.main.Tick(30);
  EXPECT_EQ(t.main.score, 72);
  EXPECT_EQ(t.next.visibleElems, 8);
  EXPECT_FALSE(t.main.pushPending);
  ASSERT_TRUE(t.main.RotateByPlayer(1, 11, true));  // an idle rotation; the next one with an effect pushes
  t.main.Tick(30);
  ASSERT_TRUE(t.main.RotateByPlayer(1, 11, false));
  ASSERT_TRUE(t.main.RotateByPlayer(1, 11, false));  // "1323" turned back and once more: still nothing
  EXPECT_EQ(t.main.state, kIdle);

  // A second chain: its settle finds the row full and pushes.
  SetCell(t.main, 0, 10, "1111");
  SetCell(t.main, 0, 9, "2222");
  ASSERT_TRUE(t.main.RotateByPlayer(0, 10, true));
  while (t.main.state != kSettle) t.main.Tick(30);
  t.main.Tick(30);
  EXPECT_EQ(t.main.score, 144);
  EXPECT_TRUE(t.main.pushPending);
  // While the push waits, a player's rotation is refused.
  EXPECT_FALSE(t.main.RotateByPlayer(1, 11, true));
  t.main.Tick(30);
  EXPECT_EQ(t.main.state, kPushIn);
  ASSERT_TRUE(t.RunTurn());
  // The new bottom row made a group of 5 with the base: removed, but the turn scored nothing.
  EXPECT_EQ(t.main.score, 144);
  EXPECT_EQ(Cell(t.main, 0, 11), "34.4");  // the base lost its bottom quarter and fell
  EXPECT_EQ(Cell(t.main, 1, 11), "2121");
  EXPECT_EQ(Cell(t.main, 1, 10), "3231");  // "1323" turned three times, then pushed up
  EXPECT_EQ(t.next.visibleElems, 0);
  EXPECT_EQ(t.family.current.rows.size(), 2u);
  EXPECT_NE(std::count(t.main.sounds.begin(), t.main.sounds.end(), 2), 0);
}

TEST(RTurnField, TimeKindRevealsByTheWidthOfTheFieldAndPushes) {
  for (const auto& [lastColumn, interval] : {std::pair{0, 100}, {11, 1000}}) {
    grush_test::TurnFixture t;
    t.Empty(kTime);
    for (int c = 0; c <= lastColumn; ++c) SetCell(t.main, c, 11, c % 2 ? "1234" : "3412");
    t.Ready(lastColumn);
    t.main.StartRecording();
    while (t.next.visibleElems == 0) t.main.Tick(30);
    EXPECT_EQ(t.main.clock, (interval + 29) / 30 * 30) << lastColumn;
    EXPECT_EQ(t.family.current.events.back().event, kEventTimeMark);
    EXPECT_EQ(t.family.current.events.back().time, t.main.clock);
  }
  // One column: 4 quarters reveal, the fifth interval pushes the row in.
  grush_test::TurnFixture t;
  t.Empty(kTime);
  SetCell(t.main, 0, 11, "1234");
  SetCell(t.next, 0, 0, "4321");
  t.Ready(0);
  t.main.StartRecording();
  while (t.main.state == kIdle) t.main.Tick(30);
  EXPECT_EQ(t.main.state, kPushIn);
  EXPECT_EQ(t.family.current.events.size(), 5u);
  ASSERT_TRUE(t.RunTurn());
  EXPECT_EQ(Cell(t.main, 0, 11), "4321");
  EXPECT_EQ(Cell(t.main, 0, 10), "1234");
}

TEST(RTurnField, APushIntoAnEmptyFieldEntersAtOnceAndOneOntoRowZeroEndsTheGame) {
  grush_test::TurnFixture t;
  t.Empty(kTime);
  SetCell(t.next, 0, 0, "4321");
  t.Ready(0);
  t.main.pushPending = true;
  t.main.Tick(30);
  EXPECT_EQ(t.main.state, kRowOut);
  ASSERT_TRUE(t.RunTurn());
  EXPECT_EQ(Cell(t.main, 0, 11), "4321");

  SetCell(t.main, 0, 0, "1...");
  t.main.pushPending = true;
  t.main.Tick(30);
  EXPECT_TRUE(t.main.gameOver);
  EXPECT_EQ(t.main.state, kIdle);
  EXPECT_EQ(Cell(t.main, 0, 0), "1...");
}

TEST(RTurnField, AGameEndedByAPushIsKeptEnded) {
  // Shift: a turn clears column 0, column 1 (12 cells high) slides into its place, and the settle
  // asks for the push of the full next row, which meets row 0.
  grush_test::TurnFixture t;
  t.Empty(kShift);
  SetCell(t.main, 0, 11, "1111");
  for (int r = 0; r < kRows; ++r) SetCell(t.main, 1, r, "1234");
  t.next.visibleElems = kRowText;
  t.Ready(1);
  t.main.Save(t.family.settledStore);  // as the new game keeps it
  t.next.Save(t.family.settledStore);
  ASSERT_TRUE(t.main.RotateByPlayer(0, 11, true));
  ASSERT_TRUE(t.RunTurn());
  ASSERT_TRUE(t.main.gameOver);
  // The game as a save made now would bring it back: it ends at its first tick.
  grush_test::TurnFixture resumed;
  resumed.family.kind = kShift;
  ASSERT_TRUE(resumed.main.Load(t.family.settledStore));
  ASSERT_TRUE(resumed.next.Load(t.family.settledStore));
  EXPECT_EQ(resumed.main.QuarterText(), t.main.QuarterText());
  resumed.main.Tick(30);
  EXPECT_TRUE(resumed.main.gameOver);
}

TEST(RTurnField, ClocksAndIntervalsStayInRange) {
  // A saved clock no game writes is refused; a day of play is the most a clock holds.
  for (const auto& [saved, taken] : {std::pair{INT_MAX, false}, {-1, false}, {kMaxClock + 1, false}, {kMaxClock, true}}) {
    grush_test::TurnFixture t;
    t.Empty(kStrip);
    SetCell(t.main, 0, 11, "1234");
    OConfig store;
    t.main.Save(store);
    store.SetInt("gamefield.record_timer", saved);
    EXPECT_EQ(t.main.Load(store), taken) << saved;
    if (!taken) continue;
    t.main.Tick(30);
    EXPECT_EQ(t.main.clock, kMaxClock);
  }
  // A long reveal interval is computed without overflow.
  grush_test::TurnFixture t;
  t.family.rules.addTimeMin = 100;
  t.family.rules.addTimeMax = 2'000'000'000;
  t.Empty(kTime);
  SetCell(t.main, 0, 11, "1234");
  t.Ready(5);
  EXPECT_EQ(t.main.addInterval, int(100 + (2'000'000'000LL - 100) * 5 / 11));
}

TEST(RTurnField, ASettleWithNoMoveLeftEndsTheGame) {
  grush_test::TurnFixture t;
  t.Empty(kStrip);
  SetCell(t.main, 0, 11, "2121");
  SetCell(t.main, 0, 10, "1111");
  t.Ready(0);
  ASSERT_TRUE(t.main.RotateByPlayer(0, 10, true));
  ASSERT_TRUE(t.RunTurn());
  EXPECT_EQ(t.main.score, 20);
  EXPECT_TRUE(t.main.gameOver);
}

TEST(RTurnField, RulesThatWouldHangAreRefused) {
  const struct {
    const char* what;
    void (*spoil)(RRuleValues&);
  } cases[] = {
      {"ColorCount 0", [](RRuleValues& r) { r.colorCount = 0; }},
      {"ColorCount 1", [](RRuleValues& r) { r.colorCount = 1; }},
      {"ColorCount 5", [](RRuleValues& r) { r.colorCount = 5; }},
      {"MaxNear 0", [](RRuleValues& r) { r.maxNear = 0; }},
      {"StartLineCount 13", [](RRuleValues& r) { r.startLineCount = 13; }},
      {"ElemsToAdd 0", [](RRuleValues& r) { r.elemsToAdd = 0; }},
      {"AddTimeMin 0", [](RRuleValues& r) { r.addTimeMin = 0; }},
      {"AddTimeMax below AddTimeMin", [](RRuleValues& r) { r.addTimeMax = r.addTimeMin - 1; }},
  };
  EXPECT_EQ(RuleFault(RRuleValues{}), "");
  for (const auto& c : cases) {
    grush_test::TurnFixture t;
    c.spoil(t.family.rules);
    t.main.colourCount = t.family.rules.colorCount;
    t.main.maxNear = t.family.rules.maxNear;
    EXPECT_NE(RuleFault(t.family.rules), "") << c.what;
    EXPECT_FALSE(t.main.NewField()) << c.what;
    EXPECT_EQ(t.main.TopmostRow(), -1) << c.what;
  }
}

}  // namespace
}  // namespace SpaceGRush
