// SpaceGRush::RTurnField: the field with its turn states, timed reveals, row pushes, scoring, recording and playback.
#include "games/grush/model/TurnField.h"

#include <algorithm>
#include <cstdint>

namespace SpaceGRush {

namespace {

// Runs the field as a state machine: Tick advances the clock and calls the handler of the current
// state. A rotation leads through destroy, fall and slide for as long as one of them starts
// another, and ends in Settle, which scores the turn and then reveals quarters, asks for a row
// push or looks for the next move. A push moves the rows up, fades the next row out and the bottom
// row in, and settles again. Playback runs the same handlers with events from the family's
// recording in place of the player's. This constant is the distance a quarter travels per cell.
constexpr double kCell = 42.0;

}  // namespace

// Both fields point at the family's own rule values, so the family must outlive them and a change
// to its rules reaches both at once. The next row gets no next row itself.
void RTurnField::Link(RFamily* familyOfField, RTurnField* next) {
  family = familyOfField;
  if (family != nullptr) rules = &family->rules;
  nextRow = next;
  if (next != nullptr) {
    next->family = familyOfField;
    next->rules = rules;
    next->isNextRow = true;
    next->nextRow = nullptr;
  }
}

double RTurnField::FadeStep(int ms) const {
  if (instantSteps) return 255.0;
  const int f = family != nullptr ? family->speedFactor : 1;
  return ((f - 1) * 0.2125 + 0.15) * ms;
}

// At factor 1 a tick of 30 ms moves 2.25, so a cell takes 19 ticks; at factor 3 it moves 8.625.
double RTurnField::MoveStep(int ms) const {
  if (instantSteps) return kCell;
  const int f = family != nullptr ? family->speedFactor : 1;
  return ((f - 1) * 0.10625 + 0.075) * ms;
}

// Goes in a straight line from AddTimeMin at column 0 to AddTimeMax at column 11, so a narrower
// field gets shorter intervals. With 100 and 1000, last column 5 gives 100 + 900 x 5 / 11 = 509.
int RTurnField::IntervalFor(int column) const {
  // In 64 bits: the product outgrows an int for intervals above about 195,000,000 ms.
  const std::int64_t span = std::int64_t(rules->addTimeMax) - rules->addTimeMin;
  return int(rules->addTimeMin + span * column / 11);
}

// The rules are tested before the draw because values that fail may keep it from ending; the field
// is then emptied here instead. The clock is not reset: StartRecording and StartPlayback do that.
bool RTurnField::NewField() {
  const bool playable = RuleFault(*rules).empty();
  const bool made = playable && RField::NewField();
  if (!playable) {
    std::fill(&quarters[0][0][0], &quarters[0][0][0] + kFieldText, std::int8_t(0));
    visibleElems = 0;
    lastColumn = kColumns - 1;
  }
  refreshSprites = false;
  score = 0;
  turnDestroyed = 0;
  settledColourCount = ColourCount();
  recording = false;
  playback = false;
  std::fill(std::begin(revealed), std::end(revealed), false);
  state = kIdle;
  pushPending = false;
  revealPending = false;
  timeAccumulator = 0;
  gameOver = false;
  settledLastColumn = lastColumn;
  HideFrames();
  skipScoring = false;
  settleFromTimeMark = false;
  addInterval = rules->addTimeMax;
  return made;
}

void RTurnField::Save(OConfig& store) {
  RField::Save(store);
  const std::string name = Name();
  store.SetInt((name + ".record_timer").c_str(), clock);
  store.SetInt((name + ".score").c_str(), score);
  // A settle that asked for a row push keeps it: the game saved then goes on with the push (or
  // ends, when row 0 is taken) instead of taking a turn first.
  if (!isNextRow) store.SetInt((name + ".push_pending").c_str(), pushPending ? 1 : 0);
  // A finished game keeps its ending: a Time field without a move looks like a new one, which plays on.
  if (!isNextRow) store.SetInt((name + ".game_over").c_str(), gameOver ? 1 : 0);
}

bool RTurnField::Load(OConfig& store) {
  if (!RField::Load(store)) return false;
  settledLastColumn = lastColumn;
  addInterval = IntervalFor(lastColumn);
  const std::string name = Name();
  if (!isNextRow) {
    const int savedScore = store.GetInt((name + ".score").c_str(), 0);
    const int savedClock = store.GetInt((name + ".record_timer").c_str(), 0);
    if (savedScore < 0 || savedScore > kMaxScore || !ValidClock(savedClock)) return false;
    settledColourCount = ColourCount();
    FindMove();
    clock = savedClock;
    score = savedScore;
    pushPending = store.GetInt((name + ".push_pending").c_str(), 0) != 0;
    // A save made before the ending was kept is judged by its field alone.
    gameOver = store.GetInt((name + ".game_over").c_str(), 0) != 0;
    // A loaded game goes on appending to the family's current recording.
    recording = true;
  } else {
    // The flags are not saved; RevealOne sets them in index order, so the count is enough to
    // rebuild them.
    for (int i = 0; i < kRowText; ++i) revealed[i] = i < visibleElems;
  }
  return true;
}

// Of the three things a turn can start, a destroy comes first, then a fall, then a slide; the
// handlers find the others later in the chain.
bool RTurnField::RotateAt(int column, int row, bool clockwise) {
  if (!Inside(column, row) || Empty(column, row)) return false;
  Rotate(column, row, clockwise);
  UpdateSprites();
  destroyed = 0;
  turnDestroyed = 0;
  TestCellGroups(column, row);
  if (destroyed > 0) {
    BeginDestroy();
  } else if (MarkFalling()) {
    offset = 0;
    state = kFall;
  } else if (FindShiftColumn()) {
    BeginSlide();
  }
  // In the Shift kind a turn that started something earns a reveal, which waits for Settle; a turn
  // without effect earns none.
  if (Kind() == kShift && state != kIdle) revealPending = true;
  PlaySound(0);
  return true;
}

bool RTurnField::RotateByPlayer(int column, int row, bool clockwise) {
  // A settle may have asked for a row push that starts at the next tick; a rotation taken in
  // between would run before the push, which a playback of the game could not repeat.
  if (!AcceptsRotation()) return false;
  HideFrames();
  if (!RotateAt(column, row, clockwise)) return false;
  // Recorded only once the rotation was accepted, so playback meets no event that was refused
  // here.
  if (recording && family != nullptr) family->current.AddMove(column, row, clockwise, clock);
  if (state == kIdle) ShowFrame(column, row);
  return true;
}

// True when idle ticks would do nothing but advance the clock. A Time field with a next row and a
// running interval does not qualify, as its reveals come due by time.
bool RTurnField::AtRest() const {
  if (state != kIdle || pushPending || refreshSprites || playback || gameOver) return false;
  return Kind() != kTime || addInterval <= 0 || nextRow == nullptr;
}

void RTurnField::CountRest(int ms) {
  // Compares with the time left instead of adding first, so a huge value cannot overflow: at 1,000
  // ms below the limit, 5,000 ms gives the limit.
  clock = ms >= kMaxClock - clock ? kMaxClock : clock + std::max(ms, 0);
}

void RTurnField::Tick(int ms) {
  // A long pause between ticks counts as 30 ms at most, for the clock as for the animation.
  ms = std::clamp(ms, 0, 30);
  clock = std::min(clock + ms, kMaxClock);
  switch (state) {
    case kIdle: TickIdle(ms); break;
    case kDestroy: TickDestroy(ms); break;
    case kFall: TickFall(ms); break;
    case kSlide: TickSlide(ms); break;
    case kPushIn: TickPushIn(ms); break;
    case kSettle: Settle(); break;
    case kPlaybackMove: TickPlaybackMove(); break;
    case kPlaybackHint: TickPlaybackHint(); break;
    case kRowOut: TickRowOut(ms); break;
    case kRowIn: TickRowIn(ms); break;
    default: state = kIdle; break;
  }
}

// The row is full at 4 quarters for each column up to lastColumn: 24 when that is 5. The push is
// asked for by the reveal that finds no room: with room for 48, 46 shown and 3 to add, two appear
// and the third asks.
void RTurnField::RevealSome() {
  if (nextRow == nullptr) return;
  for (int i = 0; i < rules->elemsToAdd; ++i) {
    if (nextRow->visibleElems >= lastColumn * 4 + 4) {
      pushPending = true;
      break;
    }
    nextRow->RevealOne();
  }
}

void RTurnField::RevealOne() {
  if (visibleElems >= kRowText) return;
  revealed[visibleElems] = true;
  ++visibleElems;
  UpdateSprites();
}

void RTurnField::TickIdle(int ms) {
  timeAccumulator += ms;
  if (addInterval > 0 && timeAccumulator >= addInterval) {
    // The remainder is kept, so tick lengths do not make the intervals drift: 530 against 509
    // leaves 21.
    timeAccumulator -= addInterval;
    if (Kind() == kTime && nextRow != nullptr) {
      if (recording && family != nullptr) family->current.AddTimeMark(clock);
      // In playback the reveals come from the recorded time marks, so one here would count twice.
      if (!playback) RevealSome();
    }
  }
  if (pushPending) {
    if (TopRowOccupied()) {
      gameOver = true;
      // The ending is kept with the push it could not make, so that a game saved now ends again.
      if (!playback) KeepSettled();
      pushPending = false;
    } else {
      pushPending = false;
      PlaySound(2);
      HideFrames();
      offset = 0;
      const int top = TopmostRow();
      if (top < 0) {
        // Nothing to move up: the next row fades out and enters at once.
        fadeLevel = 0;
        state = kRowOut;
      } else {
        // During a push animColumn counts rows, from the topmost occupied one down to row 11.
        animColumn = top;
        state = kPushIn;
      }
    }
  }
  if (state != kIdle) {
    HideFrames();
    return;
  }
  if (refreshSprites) {
    refreshSprites = false;
    UpdateSprites();
  }
  if (playback && family != nullptr && !family->current.atEnd) state = kPlaybackHint;
}

void RTurnField::TickDestroy(int ms) {
  if (fadeLevel == 0) PlaySound(1);
  fadeLevel = std::min(255, int(FadeStep(ms) + fadeLevel));
  ShowDestroyFade();
  if (fadeLevel < 255) return;
  // Destroyed and falling quarters both carry a negative value, so the destroyed ones must be gone
  // before MarkFalling marks new ones.
  ClearMarked();
  UpdateSprites();
  if (MarkFalling()) {
    offset = 0;
    state = kFall;
  } else if (FindShiftColumn()) {
    BeginSlide();
  } else {
    state = kSettle;
  }
}

// Quarters fall one cell per pass, and groups are looked for only when nothing falls any more.
void RTurnField::TickFall(int ms) {
  offset = std::min(kCell, offset + MoveStep(ms));
  ShowFallOffset();
  if (offset < kCell - 0.1) return;
  MoveMarkedDown();
  UpdateSprites();
  if (MarkFalling()) {
    offset = 0;
    return;
  }
  AfterQuartersMoved(true);
}

void RTurnField::TickSlide(int ms) {
  offset = std::min(kCell, offset + MoveStep(ms));
  ShowSlideOffset();
  if (offset < kCell - 0.01) return;
  // The columns are animated one after another and the quarters move only after the last: from
  // column 3 with lastColumn 5 there are three passes, then one ShiftColumnsLeft.
  ++animColumn;
  if (animColumn <= lastColumn) {
    offset = 0;
    return;
  }
  RedrawDirty();
  ShiftColumnsLeft();
  UpdateSprites();
  if (FindShiftColumn()) {
    BeginSlide();
    return;
  }
  AfterQuartersMoved(false);
}

void RTurnField::TickPushIn(int ms) {
  offset = std::min(kCell, offset + MoveStep(ms));
  ShowPushOffset();
  if (offset < kCell - 0.01) return;
  RedrawDirty();
  offset = 0;
  if (animColumn++ >= kRows - 1) {
    fadeLevel = 0;
    state = kRowOut;
  }
}

void RTurnField::TickRowOut(int ms) {
  fadeLevel = std::min(255, int(FadeStep(ms) + fadeLevel));
  if (nextRow != nullptr) nextRow->ShowRevealedFade(fadeLevel);
  if (fadeLevel < 255) return;
  state = kRowIn;
  RedrawDirty();
  if (nextRow != nullptr) {
    // The next row's quarters have to be taken over before NewField draws new ones. In playback
    // PlayRow then replaces the random row with the recorded one.
    PushRowIn(*nextRow);
    nextRow->NewField();
    if (playback && family != nullptr) family->current.PlayRow(*nextRow);
    nextRow->UpdateSprites();
    if (recording && family != nullptr) family->current.AddRow(*nextRow);
  }
  UpdateSprites();
  fadeLevel = 255;
  ShowBottomRowFade();
}

void RTurnField::TickRowIn(int ms) {
  fadeLevel = std::max(0, int(fadeLevel - FadeStep(ms)));
  ShowBottomRowFade();
  if (fadeLevel > 0) return;
  state = kSettle;
  // Stays set through any chain the new row starts, so that the Settle at its end adds no score.
  skipScoring = true;
  if (TestBottomRow()) BeginDestroy();
}

void RTurnField::BeginDestroy() {
  state = kDestroy;
  turnDestroyed += destroyed;
  fadeLevel = 0;
}

void RTurnField::BeginSlide() {
  offset = 0;
  animColumn = shiftColumn;
  state = kSlide;
}

void RTurnField::AfterQuartersMoved(bool slideNext) {
  TestAllGroups();
  if (destroyed > 0) {
    BeginDestroy();
  } else if (slideNext && FindShiftColumn()) {
    BeginSlide();
  } else {
    state = kSettle;
  }
}

// n destroyed quarters add n x (n + 1), then the whole score is doubled once if the field has
// fewer colours than at the last settle and once for each column lost. A score of 100 with 5
// destroyed becomes 130; a lost colour makes it 260, and two lost columns 1040.
void RTurnField::ScoreTurn(int colours) {
  // Long games double the score many times: it stops at the largest value the counter shows.
  std::int64_t total = std::int64_t(score) + std::int64_t(turnDestroyed) * (turnDestroyed + 1);
  auto doubled = [&total, this] {
    total = std::min<std::int64_t>(total * 2, kMaxScore);
    PlaySound(3);
  };
  total = std::min<std::int64_t>(total, kMaxScore);
  if (colours < settledColourCount) doubled();
  for (int c = settledLastColumn; c > lastColumn; --c) doubled();
  score = int(total);
}

// ScoreTurn compares with the colours and last column of the previous settle, so those are updated
// after it.
void RTurnField::Settle() {
  state = kIdle;
  const int colours = ColourCount();
  if (!skipScoring) ScoreTurn(colours);
  settledLastColumn = lastColumn;
  addInterval = IntervalFor(lastColumn);
  turnDestroyed = 0;
  settledColourCount = colours;
  skipScoring = false;
  if (revealPending) {
    revealPending = false;
    RevealSome();
  }
  // Lost columns can leave more quarters shown than the field is wide: 40 shown with lastColumn 8
  // exceed 36 and bring the push at once.
  if (nextRow != nullptr && nextRow->visibleElems > lastColumn * 4 + 4) pushPending = true;
  // With a push pending, the move search and the keeping wait for the settle after it, since the
  // push changes the field.
  if (!pushPending) {
    if (!FindMove()) gameOver = true;
    if (!playback) FrameCellUnderCursor();
    if (playback && family != nullptr && !family->current.atEnd) SkipIdleTime();
    if (!playback) KeepSettled();
  }
  OnSettle();
  // Cleared last, so that OnSettle can still read it.
  settleFromTimeMark = false;
}

// Both fields and the recording are kept together, so that they belong to the same moment.
void RTurnField::KeepSettled() {
  if (family == nullptr) return;
  Save(family->settledStore);
  if (nextRow != nullptr) nextRow->Save(family->settledStore);
  family->current.CopyTo(family->settled);
}

void RTurnField::SkipIdleTime() {
  const RRecorder& rec = family->current;
  const int allowance = family->timing.lead + family->timing.idle;
  // Only jumps forward: with lead 300 and idle 700, an event at 10,000 moves a clock of 4,000 to
  // 9,000.
  if (std::int64_t(rec.eventTime) - clock > allowance) clock = rec.eventTime - allowance;
}

void RTurnField::TickPlaybackHint() {
  if (!playback || family == nullptr) return;
  RRecorder& rec = family->current;
  if (rec.atEnd) {
    state = kIdle;
    return;
  }
  const RPlaybackTiming& t = family->timing;
  if (std::int64_t(clock) + t.lead < rec.eventTime) return;
  if (!rec.atTimeMark) {
    // A time mark has no cell to frame; if the rotation after it is already within the lead, that
    // cell is framed now.
    ShowFrame(rec.eventColumn, rec.eventRow);
  } else if (std::int64_t(rec.NextMoveTime()) <= std::int64_t(clock) + t.lead) {
    ShowFrame(rec.NextMoveColumn(), rec.NextMoveRow());
  }
  state = kPlaybackMove;
  // Sets the clock back when too little time is left to see the frame: at 4,990, for an event at
  // 5,000 and a minimum of 200, it becomes 4,800.
  if (std::int64_t(rec.eventTime) - clock < t.minHighlight) clock = rec.eventTime - t.minHighlight;
  TickPlaybackMove();
}

void RTurnField::TickPlaybackMove() {
  if (!playback || family == nullptr) return;
  RRecorder& rec = family->current;
  if (rec.atEnd) {
    state = kIdle;
    return;
  }
  if (clock < rec.eventTime) return;
  state = kIdle;
  if (!rec.atTimeMark) {
    HideFrames();
    RotateAt(rec.eventColumn, rec.eventRow, rec.eventClockwise);
  } else {
    rec.atTimeMark = false;
    // Going through Settle makes the reveal there, where a full row also turns into a push.
    revealPending = true;
    settleFromTimeMark = true;
    state = kSettle;
  }
  rec.Next();
  // If quarters are still moving, the Settle that ends the chain skips the time instead.
  if (!rec.atEnd && state == kIdle) SkipIdleTime();
}

void RTurnField::StartRecording() {
  if (family == nullptr) return;
  RRecorder& rec = family->current;
  rec.Clear();
  rec.TakeSnapshot(*this);
  // This is the row that StartPlayback takes with its first PlayRow; TickRowOut adds and plays the
  // later ones in the same order.
  if (nextRow != nullptr && (Kind() == kShift || Kind() == kTime)) rec.AddRow(*nextRow);
  recording = true;
  clock = 0;
}

void RTurnField::StartPlayback() {
  NewField();
  clock = 0;
  if (family == nullptr) return;
  RRecorder& rec = family->current;
  rec.Rewind();
  if (rec.atEnd) return;
  SkipIdleTime();
  rec.RestoreSnapshot(*this);
  // NewField counted the colours of its random field, so they are counted again for the restored
  // one.
  settledColourCount = ColourCount();
  FindMove();
  if (nextRow != nullptr) {
    nextRow->NewField();
    if (Kind() == kShift || Kind() == kTime) rec.PlayRow(*nextRow);
    nextRow->UpdateSprites();
  }
  // Set after NewField, which clears the flag.
  playback = true;
  state = kPlaybackHint;
  UpdateSprites();
}

// Rows played and rows recorded are both counted from the start, so the text of a playback can be
// compared with that of the recorded game at the same settle.
std::string RTurnField::SettledState() const {
  int rows = 0;
  if (family != nullptr) rows = playback ? family->current.rowCursor : int(family->current.rows.size());
  return QuarterText() + "|" + std::to_string(score) + "|" + std::to_string(rows);
}

void RTurnField::ShowHint() {
  if (state != kIdle || playback) return;
  if (FindMove()) ShowFrame(hintColumn, hintRow);
}

// These two values are copies, unlike those read through the rules pointer, so this has to run
// again after the rules change and before a field is drawn.
void ApplyFieldSettings(RTurnField& mainField) {
  for (RField* f : {static_cast<RField*>(&mainField), static_cast<RField*>(mainField.nextRow)}) {
    if (f == nullptr) continue;
    f->colourCount = mainField.rules->colorCount;
    f->maxNear = mainField.rules->maxNear;
  }
}

}  // namespace SpaceGRush
