// SpaceGRush::RRecorder and RecData: one recorded game (start field, rows that entered, rotations and time marks).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class OConfig;

namespace SpaceGRush {

class RField;

// One recorded event: a rotation (type 0) or a Time-kind time mark (type 2), at a time on the game clock.
struct RecData {
  std::uint8_t event = 0;
  std::int8_t column = 0;
  std::int8_t row = 0;
  std::uint8_t clockwise = 0;
  std::int32_t time = 0;
};

inline constexpr std::uint8_t kEventRotation = 0;
inline constexpr std::uint8_t kEventTimeMark = 2;
// A recording holds at most this many events; a game that makes more is not kept for replay.
inline constexpr int kMaxRecordedEvents = 20000;
// The game clock stops at a day of play (ms): no game writes a later time, and a saved clock or
// event time beyond it (or below 0) is refused.
inline constexpr int kMaxClock = 86'400'000;
inline bool ValidClock(int ms) { return ms >= 0 && ms <= kMaxClock; }

class RRecorder {
 public:
  void Clear();
  void Rewind();
  void TakeSnapshot(const RField& field);
  void AddRow(const RField& nextRow);
  void AddMove(int column, int row, bool clockwise, int time);
  void AddTimeMark(int time);
  void RestoreSnapshot(RField& field) const;
  void PlayRow(RField& nextRow);
  void Next();
  void CopyTo(RRecorder& other) const;
  void Save(OConfig& store, const char* stem) const;
  // False, with nothing changed, when the store has no such recording or holds one that cannot be
  // played: counts without their keys, more than 20,000 events, an event type other than 0 or 2, a
  // cell outside the field, a time outside 0 to a day, a colour code outside 1-5, a kind or level
  // outside 0-2. A recording saved after it overflowed comes back overflowed.
  bool Load(OConfig& store, const char* stem);
  int NextMoveTime() const;
  int NextMoveColumn() const;
  int NextMoveRow() const;

  // More events were made than a recording keeps: the events are dropped and the game is not replayed.
  bool Overflowed() const { return overflowed_; }
  bool HasEvents() const { return !events.empty(); }

  std::string startField = std::string(576, char(1));
  std::vector<RecData> events;
  std::vector<std::string> rows;
  int eventCursor = 0;
  int rowCursor = 0;
  bool atTimeMark = false;
  bool atEnd = true;
  int gameKind = 0;
  int level = 0;
  int eventColumn = 0;
  int eventRow = 0;
  bool eventClockwise = false;
  int eventTime = 0;

 private:
  void Append(const RecData& event);
  void MakeCurrent();
  int NextMoveIndex() const;

  bool overflowed_ = false;
};

}  // namespace SpaceGRush
