// The composed songs: valid Standard MIDI Files, lengths, drums, key, harmony, variety, repeatability.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "tools/generator/MidiWriter.h"
#include "tools/generator/Music.h"
#include "tools/generator/SongComposer.h"

namespace tilebox::generator {
namespace {

// What a strict reader of a Standard MIDI File sees.
struct Smf {
  // A note is stored when its note-off arrives, so the list runs in order of release within a
  // track and not in order of start. Tests that need the order of start sort it themselves.
  struct Note {
    int track, channel, key;
    std::uint32_t on, off;
  };
  int format = -1, division = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> tempos;  // tick, microseconds per quarter
  std::vector<std::uint32_t> trackEnds;                         // tick of each end of track
  std::vector<Note> notes;
  // A later program change on a channel replaces the earlier one, so this holds the last
  // instrument of each channel.
  std::map<int, int> programs;  // channel -> program
  int sharps = 0;
  bool minor = false;
  // Stays 4 when a song has no time signature. Only the upper number of the signature is read, so
  // the tests that compute a bar from it count a beat as one quarter note.
  int beatsPerBar = 4;

  // Adds up the time between tempo changes, each stretch at the tempo in force before the change,
  // then the rest up to the latest track end. The unsigned differences need tempos in rising tick
  // order, and there must be at least one track. At division 96, a single tempo of 600000 at tick
  // 0 and an end at tick 960 give 10 quarters of 0.6 s, 6 seconds.
  double Seconds() const {
    std::uint32_t end = *std::max_element(trackEnds.begin(), trackEnds.end());
    double s = 0.0;
    // 500000 microseconds per quarter, 120 beats a minute, is the standard's tempo until the first
    // tempo event.
    std::uint32_t tick = 0, us = 500000;
    for (auto [t, u] : tempos) {
      s += double(t - tick) * us / division / 1e6;
      tick = t;
      us = u;
    }
    return s + double(end - tick) * us / division / 1e6;
  }
};

// Parses every chunk and event; nullopt (with a reason) on any fault.
std::optional<Smf> ParseSmf(const std::vector<std::uint8_t>& b, std::string& why) {
  // Reads n bytes with the highest first, so 00 60 gives 96. It does not check bounds itself.
  auto be = [&b](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b[at + i];
    return v;
  };
  Smf smf;
  // The comma expression stores the reason and then returns nullopt; each failure below does the
  // same. A header length of exactly 6 is what puts the first track at byte 14.
  if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0 || be(4, 4) != 6) return why = "header", std::nullopt;
  smf.format = int(be(8, 2));
  const std::uint32_t tracks = be(10, 2);
  smf.division = int(be(12, 2));
  std::size_t at = 14;
  for (std::uint32_t t = 0; t < tracks; ++t) {
    if (at + 8 > b.size() || std::memcmp(b.data() + at, "MTrk", 4) != 0) return why = "track tag", std::nullopt;
    const std::size_t end = at + 8 + be(at + 4, 4);
    if (end > b.size()) return why = "track length", std::nullopt;
    std::size_t p = at + 8;
    std::uint32_t tick = 0;
    std::uint8_t status = 0;
    bool ended = false;
    // Start tick of each held (channel, key). The map is new for each track, so a note must end in
    // the track that began it.
    std::map<std::pair<int, int>, std::uint32_t> sounding;
    // Seven bits per byte, the high bit meaning that another byte follows: 81 00 gives 128. Gives
    // nullopt when the chunk ends too early or the fourth byte still asks for more.
    auto varLen = [&]() -> std::optional<std::uint32_t> {
      std::uint32_t v = 0;
      for (int i = 0; i < 4 && p < end; ++i) {
        const std::uint8_t c = b[p++];
        v = (v << 7) | (c & 0x7F);
        if (!(c & 0x80)) return v;
      }
      return std::nullopt;
    };
    while (p < end && !ended) {
      auto delta = varLen();
      if (!delta || p >= end) return why = "delta", std::nullopt;
      tick += *delta;
      // A byte below 0x80 is already data, and the previous status stays in force (running
      // status). In that case p must not move, as the byte is read again as d1.
      if (b[p] & 0x80) status = b[p++];
      if (status == 0xFF) {
        const std::uint8_t type = b[p++];
        auto len = varLen();
        if (!len || p + *len > end) return why = "meta length", std::nullopt;
        // Ends the loop, so bytes after this event in the chunk leave p short of end and are
        // refused below.
        if (type == 0x2F) ended = true;
        if (type == 0x51) smf.tempos.push_back({tick, be(p, 3)});
        // The signed cast makes flats negative: FD is -3, three flats.
        if (type == 0x59) smf.sharps = std::int8_t(b[p]), smf.minor = b[p + 1] != 0;
        if (type == 0x58) smf.beatsPerBar = b[p];
        p += *len;
        // A meta event cancels running status, so the next event has to bring its own status byte.
        status = 0;
        continue;
      }
      const int kind = status & 0xF0, ch = status & 0x0F;
      const int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
      // A status below 0x80 means data came with no status to run on. System messages other than
      // meta events are refused too, since the composed songs are held to channel and meta events.
      if (status < 0x80 || status >= 0xF0 || p + dataBytes > end) return why = "event", std::nullopt;
      const int d1 = b[p], d2 = dataBytes == 2 ? b[p + 1] : 0;
      if (d1 > 127 || d2 > 127) return why = "data byte", std::nullopt;
      p += dataBytes;
      if (kind == 0xC0) smf.programs[ch] = d1;
      // A note-on with velocity 0 counts as a note-off and is handled by the branch below.
      if (kind == 0x90 && d2 > 0) {
        // Striking a held key again is a fault, so at one tick the note-off has to stand before
        // the new note-on.
        if (sounding.count({ch, d1})) return why = "overlapping note", std::nullopt;
        sounding[{ch, d1}] = tick;
      }
      if (kind == 0x80 || (kind == 0x90 && d2 == 0)) {
        auto it = sounding.find({ch, d1});
        if (it == sounding.end()) return why = "note-off without note-on", std::nullopt;
        smf.notes.push_back({int(t), ch, d1, it->second, tick});
        sounding.erase(it);
      }
    }
    if (!ended || p != end) return why = "end of track not at the chunk's end", std::nullopt;
    if (!sounding.empty()) return why = "note left sounding", std::nullopt;
    smf.trackEnds.push_back(tick);
    at = end;
  }
  if (at != b.size()) return why = "bytes after the last track", std::nullopt;
  return smf;
}

// Composed on the first call and kept for the whole run, so the tests share one set of bytes.
const std::vector<GeneratedFile>& Songs() {
  static const std::vector<GeneratedFile> songs = MakeMusic();
  return songs;
}

// Every song as the strict reader sees it; a song that does not parse fails the validity test
// and is left out of the others.
struct ParsedSong {
  std::string path;
  Smf smf;
};
// A failed parse only shortens this list, so a loop over it cannot notice a missing song. The
// validity test goes over Songs() for that reason.
const std::vector<ParsedSong>& Parsed() {
  static const std::vector<ParsedSong> parsed = [] {
    std::vector<ParsedSong> v;
    for (const GeneratedFile& f : Songs()) {
      std::string why;
      if (auto smf = ParseSmf(f.bytes, why)) v.push_back({f.path, *smf});
    }
    return v;
  }();
  return parsed;
}

bool IsFast(const std::string& path) { return path.find("fast") != std::string::npos; }

// The key's pitch classes from the key signature: natural scale, plus the leading tone in minor.
std::set<int> KeyPitchClasses(const Smf& smf) {
  // Each sharp raises the major tonic by a fifth, 7 semitones, and adding 12 brings a negative
  // remainder back into 0 to 11. Three flats: -21 % 12 is -9, then 3, E flat; in minor (3 + 9) %
  // 12 gives 0, C minor.
  const int majorTonic = ((smf.sharps * 7) % 12 + 12) % 12;
  const int tonic = smf.minor ? (majorTonic + 9) % 12 : majorTonic;
  const std::vector<int> steps = smf.minor ? std::vector<int>{0, 2, 3, 5, 7, 8, 10, 11}
                                           : std::vector<int>{0, 2, 4, 5, 7, 9, 11};
  std::set<int> pcs;
  for (int s : steps) pcs.insert((tonic + s) % 12);
  return pcs;
}

TEST(Music, SevenSlowAndEightFastSongs) {
  std::vector<std::string> expected;
  for (int i = 0; i < 7; ++i) expected.push_back("music/slow" + std::to_string(i) + ".mid");
  for (int i = 0; i < 8; ++i) expected.push_back("music/fast" + std::to_string(i) + ".mid");
  std::vector<std::string> made;
  for (const GeneratedFile& f : Songs()) made.push_back(f.path);
  // Compares the order as well as the names: the slow songs come first, each group counted from 0.
  EXPECT_EQ(made, expected);
}

TEST(Music, EverySongIsAValidFileOfOneToThreeMinutes) {
  for (const GeneratedFile& f : Songs()) {
    std::string why;
    EXPECT_TRUE(ParseSmf(f.bytes, why)) << f.path << ": " << why;
  }
  for (const auto& [path, smf] : Parsed()) {
    SCOPED_TRACE(path);
    EXPECT_EQ(smf.format, 1);
    EXPECT_EQ(smf.division, kTicksPerQuarter);
    // An assertion and not an expectation, because front() on the next line needs an element.
    ASSERT_FALSE(smf.tempos.empty());
    EXPECT_EQ(smf.tempos.front().first, 0u);
    EXPECT_GE(smf.Seconds(), 60.0);
    EXPECT_LE(smf.Seconds(), 180.0);
    EXPECT_GT(smf.notes.size(), 200u);
    // Every track ends together, after its last note.
    for (std::uint32_t e : smf.trackEnds) EXPECT_EQ(e, smf.trackEnds.back());
    for (const auto& n : smf.notes) EXPECT_LE(n.off, smf.trackEnds.back());
  }
}

TEST(Music, FastSongsDrumOnChannelTenAndSlowOnesDoNot) {
  for (const auto& [path, smf] : Parsed()) {
    SCOPED_TRACE(path);
    std::set<int> drumKeys;
    for (const auto& n : smf.notes) {
      if (n.channel == kDrumChannel) drumKeys.insert(n.key);
    }
    if (IsFast(path)) {
      for (int key : {36, 38, 49}) EXPECT_TRUE(drumKeys.count(key)) << "drum " << key;
      EXPECT_EQ(smf.programs.count(kDrumChannel), 0u);
    } else {
      EXPECT_TRUE(drumKeys.empty());
    }
    EXPECT_GE(smf.programs.size(), 4u);  // melody, chords, arpeggio, bass
  }
}

TEST(Music, PitchedNotesStayInKeyAndInRange) {
  for (const auto& [path, smf] : Parsed()) {
    SCOPED_TRACE(path);
    const std::set<int> key = KeyPitchClasses(smf);
    for (const auto& n : smf.notes) {
      // Drum keys select instruments and not pitches, so neither the scale nor the range applies
      // to them.
      if (n.channel == kDrumChannel) continue;
      EXPECT_TRUE(key.count(n.key % 12)) << "key " << n.key << " on channel " << n.channel << " at " << n.on;
      EXPECT_GE(n.key, 28);
      EXPECT_LE(n.key, 96);
    }
  }
}

TEST(Music, MelodyOnTheDownbeatIsAToneOfTheChord) {
  // Channel 0 carries the tune, channel 1 the chords (struck anew in every bar): a tune note
  // starting a bar belongs to that bar's chord.
  for (const auto& [path, smf] : Parsed()) {
    SCOPED_TRACE(path);
    const std::uint32_t bar = std::uint32_t(smf.beatsPerBar * kTicksPerQuarter);
    int downbeats = 0;
    for (const auto& m : smf.notes) {
      if (m.channel != 0 || m.on % bar != 0) continue;
      std::set<int> chord;
      for (const auto& c : smf.notes) {
        // Takes in every chord note that starts within the bar, not only those struck on the
        // downbeat. The end is exclusive, so the next bar's chord stays out.
        if (c.channel == 1 && c.on >= m.on && c.on < m.on + bar) chord.insert(c.key % 12);
      }
      if (chord.empty()) continue;
      ++downbeats;
      EXPECT_TRUE(chord.count(m.key % 12)) << "melody key " << m.key << " at tick " << m.on << " chord " << ::testing::PrintToString(chord);
    }
    // Bars without chords are skipped above; this floor keeps the test from passing with hardly
    // anything compared.
    EXPECT_GT(downbeats, 10);
  }
}

TEST(Music, TheTuneMovesMostlyByStepWithinASingableRange) {
  for (const auto& [path, smf] : Parsed()) {
    SCOPED_TRACE(path);
    std::vector<Smf::Note> tune;
    for (const auto& n : smf.notes) {
      if (n.channel == 0) tune.push_back(n);
    }
    // Leaps are measured between neighbours in time, so the notes must first be put in order of
    // start.
    std::sort(tune.begin(), tune.end(), [](const Smf::Note& a, const Smf::Note& b) { return a.on < b.on; });
    ASSERT_GT(tune.size(), 30u);
    int conjunct = 0, wide = 0, low = 127, high = 0;
    for (std::size_t i = 0; i < tune.size(); ++i) {
      low = std::min(low, tune[i].key);
      high = std::max(high, tune[i].key);
      if (i == 0) continue;
      const int leap = std::abs(tune[i].key - tune[i - 1].key);
      // Adds 1 when true. A repeated note has a leap of 0 and counts as conjunct; a leap counts as
      // wide only beyond a fifth, 7 semitones.
      conjunct += leap <= 2;
      wide += leap > 7;
    }
    // A tune of 41 notes has 40 intervals, so at least 16 must be steps or repeats and at most 4
    // may be wide.
    const double intervals = double(tune.size() - 1);
    EXPECT_GE(conjunct / intervals, 0.4);
    EXPECT_LE(wide / intervals, 0.1);
    EXPECT_LE(high - low, 24);
  }
}

TEST(Music, EachSongHasItsOwnInstrumentsAndTempo) {
  std::set<std::vector<int>> instrumentSets;
  std::set<std::uint32_t> tempos;
  // The set sizes at the end are compared with the number of songs, which is only fair when every
  // song was parsed.
  ASSERT_EQ(Parsed().size(), Songs().size());
  for (const auto& [path, smf] : Parsed()) {
    std::vector<int> programs;
    // The map yields the programs in channel order, so the same instruments dealt out to other
    // channels count as a different set.
    for (auto [ch, p] : smf.programs) programs.push_back(p);
    instrumentSets.insert(programs);
    tempos.insert(smf.tempos.front().second);
    // Microseconds in a minute over microseconds per quarter: 600000 gives 100. Only the first
    // tempo of a song is judged.
    const double bpm = 60e6 / smf.tempos.front().second;
    if (IsFast(path)) {
      EXPECT_GE(bpm, 110.0) << path;
    } else {
      EXPECT_LE(bpm, 90.0) << path;
    }
  }
  EXPECT_EQ(instrumentSets.size(), Songs().size());
  EXPECT_EQ(tempos.size(), Songs().size());
}

// Heard for an hour the songs must not sound like one tune on a loop: their lengths spread over
// more than a minute, and within a song most two-bar stretches of the tune are not copies of one
// heard before, neither in notes nor in rhythm alone (a verse comes back varied, a question gets
// its answer, an interlude rests the tune).
TEST(Music, SongsDifferInLengthAndTheirTunesDoNotLoop) {
  double shortest = 1e9, longest = 0;
  for (const auto& [path, smf] : Parsed()) {
    SCOPED_TRACE(path);
    shortest = std::min(shortest, smf.Seconds());
    longest = std::max(longest, smf.Seconds());
    const std::uint32_t span = 2u * std::uint32_t(smf.beatsPerBar * kTicksPerQuarter);
    using Stretch = std::vector<std::pair<std::uint32_t, int>>;  // (offset, key or length)
    // Keyed by the number of the two-bar stretch in which a note starts. A stretch where the tune
    // rests gets no entry, so silence is never counted as a copy.
    std::map<std::uint32_t, Stretch> notes, rhythms;
    for (const auto& n : smf.notes) {
      if (n.channel != 0) continue;
      // The offset is taken from the start of the stretch, so the same phrase compares equal
      // wherever it returns.
      notes[n.on / span].push_back({n.on % span, n.key});
      rhythms[n.on / span].push_back({n.on % span, int(n.off - n.on)});
    }
    // The share of stretches equal to an earlier one; the first hearing is not a copy. The order A
    // B A A has 2 copies in 4, 0.5. With no stretches the divisor is 1 and the result 0.
    auto copied = [](std::map<std::uint32_t, Stretch>& stretches) {
      std::set<Stretch> heard;
      int copies = 0;
      for (auto& [w, s] : stretches) {
        // Notes arrive in order of release, so without sorting equal stretches could differ in
        // order alone.
        std::sort(s.begin(), s.end());
        copies += !heard.insert(s).second;
      }
      return double(copies) / double(std::max<std::size_t>(stretches.size(), 1));
    };
    const double sameNotes = copied(notes), sameRhythm = copied(rhythms);
    std::printf("%s: %.0f s, %zu two-bar stretches of tune: %.0f %% heard before, %.0f %% in rhythm\n", path.c_str(),
                smf.Seconds(), notes.size(), 100.0 * sameNotes, 100.0 * sameRhythm);
    EXPECT_LT(sameNotes, 0.25);
    EXPECT_LT(sameRhythm, 0.6);
  }
  EXPECT_GT(longest - shortest, 60.0);
}

TEST(Music, SameBytesOnEveryRun) {
  const auto again = MakeMusic();
  ASSERT_EQ(again.size(), Songs().size());
  for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].bytes, Songs()[i].bytes) << again[i].path;
}

TEST(MidiWriter, DeltaTimesOfEverySizeAndOrderAtEqualTicks) {
  // Delta times from one to four bytes; at one tick a note-off goes before the next note-on of
  // the same key, so a repeated note is not cut short by its predecessor.
  const std::uint32_t ticks[] = {0, 127, 128, 16383, 16384, 2097151, 2097152, 0x0FFFFFF0};
  MidiFile file(96);
  MidiTrack& track = file.AddTrack();
  // Each note ends at the tick where the next begins, all on one key. The gaps are 127, 1, 16255,
  // 1, 2080767, 1 and 266338288 ticks, which need one, two, three and four bytes.
  for (std::size_t i = 0; i + 1 < std::size(ticks); ++i) track.Note(ticks[i], ticks[i + 1] - ticks[i], 0, 60, 90);
  // Added last although it belongs to tick 0, so the calls are not in tick order.
  track.Tempo(0, 100.0);
  const auto bytes = file.Encode(0x0FFFFFF8);
  std::string why;
  const auto smf = ParseSmf(bytes, why);
  ASSERT_TRUE(smf) << why;
  ASSERT_EQ(smf->notes.size(), std::size(ticks) - 1);
  // The notes follow one another without overlap, so here order of release is also order of start
  // and the indexes match.
  for (std::size_t i = 0; i + 1 < std::size(ticks); ++i) {
    EXPECT_EQ(smf->notes[i].on, ticks[i]);
    EXPECT_EQ(smf->notes[i].off, ticks[i + 1]);
  }
  // The track end is the tick given to Encode, 8 ticks after the last note-off, and not the end of
  // the last note.
  EXPECT_EQ(smf->trackEnds.front(), 0x0FFFFFF8u);
  EXPECT_EQ(smf->tempos.front().second, 600000u);
}

}  // namespace
}  // namespace tilebox::generator
