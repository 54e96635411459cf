// SpaceGRush::RRecorder and RecData: one recorded game (start field, rows that entered, rotations and time marks).
#include "games/grush/model/Recorder.h"

#include <algorithm>
#include <climits>

#include "engine/Config.h"
#include "games/grush/model/Field.h"

namespace SpaceGRush {

namespace {

// Holds one game as texts of quarters and a list of events, and plays it back through two cursors.
// A recording begins with Clear and TakeSnapshot, after which rows and events are appended in the
// order they happen. Playback begins with Rewind; RestoreSnapshot and PlayRow write the quarters
// back, and Next steps to the following event, whose values MakeCurrent copies into the public
// fields. A quarter is stored as its value plus 1, so an empty one is code 1 and no text holds a
// zero character.
bool ValidCodes(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 1 && c <= kMaxColours + 1; });
}

std::string Key(const char* stem, const char* name) { return std::string(stem) + "." + name; }
// The index is joined to the name without a dot: "data", 7 and "c" under stem "demo" give
// "demo.data7.c". Save and Load must build the same keys.
std::string Key(const char* stem, const char* name, int index, const char* field = nullptr) {
  std::string key = std::string(stem) + "." + name + std::to_string(index);
  if (field != nullptr) key += std::string(".") + field;
  return key;
}

}  // namespace

void RRecorder::Clear() {
  events.clear();
  rows.clear();
  overflowed_ = false;
}

// At the end the event fields keep the values of the last event, so a reader has to test atEnd
// first.
void RRecorder::MakeCurrent() {
  atEnd = eventCursor >= int(events.size());
  if (atEnd) return;
  const RecData& e = events[std::size_t(eventCursor)];
  eventColumn = e.column;
  eventRow = e.row;
  eventClockwise = e.clockwise != 0;
  eventTime = e.time;
  atTimeMark = e.event == kEventTimeMark;
}

void RRecorder::Rewind() {
  eventCursor = 0;
  rowCursor = 0;
  MakeCurrent();
}

// Works on a copy so that the text is made with isNextRow off while the caller's field stays as it
// is.
void RRecorder::TakeSnapshot(const RField& field) {
  RField copy = field;
  copy.isNextRow = false;
  startField = copy.QuarterText();
}

// Column c, quarter q goes to character c x 4 + q: colour 3 in column 2, quarter 1 is code 4 at
// index 9. A marked (negative) quarter is stored as empty.
void RRecorder::AddRow(const RField& nextRow) {
  std::string row(kRowText, char(1));
  for (int c = 0; c < kColumns; ++c)
    for (int q = 0; q < kQuarters; ++q) row[std::size_t(c * 4 + q)] = char(std::max<int>(nextRow.Q(c, 0, q), 0) + 1);
  rows.push_back(std::move(row));
}

// The event after the 20,000th drops the whole list and sets the flag; later events are then
// ignored until Clear. A list cut short would play back as a different game.
void RRecorder::Append(const RecData& event) {
  if (overflowed_) return;
  if (int(events.size()) >= kMaxRecordedEvents) {
    events.clear();
    overflowed_ = true;
    return;
  }
  events.push_back(event);
}

void RRecorder::AddMove(int column, int row, bool clockwise, int time) {
  Append({kEventRotation, std::int8_t(column), std::int8_t(row), std::uint8_t(clockwise ? 1 : 0), time});
}

void RRecorder::AddTimeMark(int time) { Append({kEventTimeMark, 0, 0, 0, time}); }

void RRecorder::RestoreSnapshot(RField& field) const {
  const bool next = field.isNextRow;
  field.isNextRow = false;
  field.SetQuarterText(startField);
  field.isNextRow = next;
}

// Past the last recorded row the quarters stay as they are, but the cursor still advances, because
// SettledState reads it as the number of rows played. A text shorter than 48 characters fills the
// rest with empty quarters.
void RRecorder::PlayRow(RField& nextRow) {
  if (rowCursor >= 0 && rowCursor < int(rows.size())) {
    const std::string& row = rows[std::size_t(rowCursor)];
    for (int c = 0; c < kColumns; ++c) {
      for (int q = 0; q < kQuarters; ++q) {
        const std::size_t i = std::size_t(c * 4 + q);
        nextRow.Q(c, 0, q) = static_cast<std::int8_t>(i < row.size() ? row[i] - 1 : 0);
      }
    }
  }
  ++rowCursor;
}

void RRecorder::Next() {
  ++eventCursor;
  MakeCurrent();
}

// The cursors and the current event are not copied, so the receiver needs a Rewind before it can
// be played.
void RRecorder::CopyTo(RRecorder& other) const {
  other.startField = startField;
  other.rows = rows;
  other.events = events;
  other.gameKind = gameKind;
  other.level = level;
  other.overflowed_ = overflowed_;
}

void RRecorder::Save(OConfig& store, const char* stem) const {
  store.SetString(Key(stem, "field_data").c_str(), startField);
  store.SetInt(Key(stem, "row_data_count").c_str(), int(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) store.SetString(Key(stem, "row_data", int(i)).c_str(), rows[i]);
  store.SetInt(Key(stem, "data_count").c_str(), int(events.size()));
  for (std::size_t i = 0; i < events.size(); ++i) {
    const RecData& e = events[i];
    const int n = int(i);
    store.SetInt(Key(stem, "data", n, "event").c_str(), e.event);
    store.SetInt(Key(stem, "data", n, "c").c_str(), e.column);
    store.SetInt(Key(stem, "data", n, "r").c_str(), e.row);
    store.SetInt(Key(stem, "data", n, "clock").c_str(), e.clockwise);
    store.SetInt(Key(stem, "data", n, "time").c_str(), e.time);
  }
  store.SetInt(Key(stem, "game_kind").c_str(), gameKind);
  store.SetInt(Key(stem, "level").c_str(), level);
  // Its dropped events are gone: a game continued from this save must not append to what is left.
  if (overflowed_) store.SetInt(Key(stem, "overflowed").c_str(), 1);
}

// Everything is read into locals and checked before a member is assigned, which is what lets a
// refusal leave the recording as it was.
bool RRecorder::Load(OConfig& store, const char* stem) {
  if (stem == nullptr || !store.HasSection(stem)) return false;
  const auto& keys = store.Values();
  std::string field = store.GetString(Key(stem, "field_data").c_str(), "");
  field.resize(std::min<std::size_t>(field.size(), kFieldText));
  if (!ValidCodes(field)) return false;
  field.resize(kFieldText, char(1));

  const int rowCount = store.GetInt(Key(stem, "row_data_count").c_str(), 0);
  // Each row needs a key of its own, so a count above the number of keys cannot be true; the test
  // also bounds the loop.
  if (rowCount < 0 || std::size_t(rowCount) > keys.size()) return false;
  std::vector<std::string> loadedRows;
  for (int i = 0; i < rowCount; ++i) {
    const std::string key = Key(stem, "row_data", i);
    // GetString would give an empty text for a missing row, which passes ValidCodes, so the key
    // itself is looked up.
    if (keys.count(key) == 0) return false;
    std::string row = store.GetString(key.c_str(), "");
    row.resize(std::min<std::size_t>(row.size(), kRowText));
    if (!ValidCodes(row)) return false;
    loadedRows.push_back(std::move(row));
  }

  const int eventCount = store.GetInt(Key(stem, "data_count").c_str(), 0);
  if (eventCount < 0 || eventCount > kMaxRecordedEvents || std::size_t(eventCount) > keys.size()) return false;
  std::vector<RecData> loadedEvents;
  for (int i = 0; i < eventCount; ++i) {
    const std::string typeKey = Key(stem, "data", i, "event");
    if (keys.count(typeKey) == 0) return false;
    const int type = store.GetInt(typeKey.c_str(), 0);
    const int c = store.GetInt(Key(stem, "data", i, "c").c_str(), 0);
    const int r = store.GetInt(Key(stem, "data", i, "r").c_str(), 0);
    const int clockwise = store.GetInt(Key(stem, "data", i, "clock").c_str(), 0);
    const int time = store.GetInt(Key(stem, "data", i, "time").c_str(), 0);
    if ((type != kEventRotation && type != kEventTimeMark) || c < 0 || c >= kColumns || r < 0 || r >= kRows ||
        !ValidClock(time))
      return false;
    // The ranges were tested on the full ints above; only then do the narrowing casts keep their
    // values.
    loadedEvents.push_back({std::uint8_t(type), std::int8_t(c), std::int8_t(r), std::uint8_t(clockwise != 0), time});
  }
  const int kind = store.GetInt(Key(stem, "game_kind").c_str(), 0);
  const int difficulty = store.GetInt(Key(stem, "level").c_str(), 0);
  if (kind < 0 || kind >= kKindCount || difficulty < 0 || difficulty >= kDifficultyCount) return false;

  startField = std::move(field);
  rows = std::move(loadedRows);
  events = std::move(loadedEvents);
  gameKind = kind;
  level = difficulty;
  overflowed_ = store.GetInt(Key(stem, "overflowed").c_str(), 0) != 0;
  // The flag and an empty event list go together, as Append leaves them.
  if (overflowed_) events.clear();
  return true;
}

// Searches from the event after the current one, passing over time marks; -1 when no rotation
// follows.
int RRecorder::NextMoveIndex() const {
  for (std::size_t i = std::size_t(std::max(eventCursor + 1, 0)); i < events.size(); ++i)
    if (events[i].event == kEventRotation) return int(i);
  return -1;
}

// INT_MAX stands for no further rotation, so that a test for whether it is due by some clock time
// fails without a special case.
int RRecorder::NextMoveTime() const {
  const int i = NextMoveIndex();
  return i < 0 ? INT_MAX : events[std::size_t(i)].time;
}

int RRecorder::NextMoveColumn() const {
  const int i = NextMoveIndex();
  return i < 0 ? -1 : events[std::size_t(i)].column;
}

int RRecorder::NextMoveRow() const {
  const int i = NextMoveIndex();
  return i < 0 ? -1 : events[std::size_t(i)].row;
}

}  // namespace SpaceGRush
