// Writes Standard MIDI Files (format 1): one tempo track and any number of note tracks.
#include "tools/generator/MidiWriter.h"

#include <algorithm>
#include <cmath>

namespace tilebox::generator {

namespace {

// Turns note and meta calls into the bytes of a Standard MIDI File. Each call on a track stores
// finished message bytes with a tick and a rank from this enum, so calls may come in any time
// order. Encoding a track then sorts its events, writes the gap before each one and wraps the
// result in a chunk, and the file encoder puts its header before the chunks. The rank places
// note-offs ahead of note-ons at the same tick, so a key repeated without a gap is released before
// it is struck again.
enum Order { kMeta = 0, kNoteOff = 1, kControl = 2, kNoteOn = 3 };

std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 127)); }
std::uint8_t Status(int kind, int channel) { return static_cast<std::uint8_t>(kind | (channel & 15)); }

// Seven bits go in each byte, lowest group first into buf, then out in reverse with the top bit
// set on all but the last. 200 becomes 0x81 0x48; 32 bits need at most five bytes.
void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t buf[5];
  int n = 0;
  buf[n++] = static_cast<std::uint8_t>(v & 0x7F);
  while ((v >>= 7) != 0) buf[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7F));
  while (n > 0) out.push_back(buf[--n]);
}

void PutBig(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

void MidiTrack::Push(std::uint32_t tick, int order, std::vector<std::uint8_t> bytes) {
  // The sequence number is the count of earlier events; it keeps ties in call order, which
  // std::sort alone doesn't promise.
  events_.push_back({tick, order, static_cast<std::uint32_t>(events_.size()), std::move(bytes)});
}

void MidiTrack::Name(const std::string& name) {
  std::vector<std::uint8_t> b = {0xFF, 0x03};
  PutVarLen(b, static_cast<std::uint32_t>(name.size()));
  b.insert(b.end(), name.begin(), name.end());
  Push(0, kMeta, std::move(b));
}

void MidiTrack::Tempo(std::uint32_t tick, double bpm) {
  // 120 bpm gives 500000 microseconds, stored as 07 A1 20. Three bytes hold it only for tempos
  // above about 3.6 bpm.
  const auto usPerQuarter = static_cast<std::uint32_t>(std::lround(60000000.0 / bpm));
  std::vector<std::uint8_t> b = {0xFF, 0x51, 0x03};
  PutBig(b, usPerQuarter, 3);
  Push(tick, kMeta, std::move(b));
}

void MidiTrack::TimeSignature(std::uint32_t tick, int numerator, int denominatorPower) {
  // The denominator is a power of two, so 6/8 is passed as 6 and 3.
  Push(tick, kMeta, {0xFF, 0x58, 0x04, Byte(numerator), Byte(denominatorPower), 24, 8});
}

void MidiTrack::KeySignature(std::uint32_t tick, int sharps, bool minor) {
  // Flats are negative and stored in two's complement: -3 becomes 0xFD.
  Push(tick, kMeta, {0xFF, 0x59, 0x02, static_cast<std::uint8_t>(static_cast<std::int8_t>(sharps)),
                     static_cast<std::uint8_t>(minor ? 1 : 0)});
}

void MidiTrack::Program(std::uint32_t tick, int channel, int program) {
  Push(tick, kControl, {Status(0xC0, channel), Byte(program)});
}

void MidiTrack::Controller(std::uint32_t tick, int channel, int controller, int value) {
  Push(tick, kControl, {Status(0xB0, channel), Byte(controller), Byte(value)});
}

void MidiTrack::Note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity) {
  // A note-on with velocity 0 means a note-off in MIDI, hence the minimum of 1.
  Push(tick, kNoteOn, {Status(0x90, channel), Byte(key), Byte(std::max(velocity, 1))});
  // With length 0 the note-off would sort ahead of its own note-on and leave the key sounding.
  Push(tick + std::max<std::uint32_t>(length, 1), kNoteOff, {Status(0x80, channel), Byte(key), 0x40});
}

std::vector<std::uint8_t> MidiTrack::Encode(std::uint32_t endTick) const {
  std::vector<const Event*> sorted;
  sorted.reserve(events_.size());
  for (const Event& e : events_) sorted.push_back(&e);
  std::sort(sorted.begin(), sorted.end(), [](const Event* a, const Event* b) {
    if (a->tick != b->tick) return a->tick < b->tick;
    if (a->order != b->order) return a->order < b->order;
    return a->sequence < b->sequence;
  });
  std::vector<std::uint8_t> body;
  std::uint32_t now = 0;
  for (const Event* e : sorted) {
    PutVarLen(body, e->tick - now);
    now = e->tick;
    body.insert(body.end(), e->bytes.begin(), e->bytes.end());
  }
  // The comparison keeps the unsigned subtraction from wrapping when the last event lies past
  // endTick.
  PutVarLen(body, endTick > now ? endTick - now : 0);
  body.insert(body.end(), {0xFF, 0x2F, 0x00});  // end of track
  std::vector<std::uint8_t> chunk = {'M', 'T', 'r', 'k'};
  PutBig(chunk, static_cast<std::uint32_t>(body.size()), 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

std::vector<std::uint8_t> MidiFile::Encode(std::uint32_t endTick) const {
  std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  PutBig(out, static_cast<std::uint32_t>(tracks_.size()), 2);
  PutBig(out, static_cast<std::uint32_t>(ticksPerQuarter_), 2);
  for (const MidiTrack& t : tracks_) {
    const std::vector<std::uint8_t> chunk = t.Encode(endTick);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

}  // namespace tilebox::generator
