// Composes a song from a seed: key, form, chord progressions, melody, bass, pad, arpeggio and drums.
#include "tools/generator/SongComposer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/generator/MidiWriter.h"
#include "tools/generator/SeededRandom.h"

namespace tilebox::generator {

namespace {

constexpr int kQuarter = kTicksPerQuarter;
constexpr int kSixteenth = kQuarter / 4;
// The melody's range in scale steps around the tonic at `melodyBase_`.
constexpr int kLowStep = -2;
constexpr int kHighStep = 8;

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int Mod(int a, int b) { return ((a % b) + b) % b; }

// A chord on a scale degree (0 = tonic). `raised` is the dominant of a minor key, with the
// leading tone instead of the natural seventh.
struct Chord {
  int degree = 0;
  bool raised = false;
};

struct Section {
  char kind = 'A';  // I intro, A verse, B chorus, C bridge, D interlude (no tune), O outro
  int firstBar = 0;
  std::vector<Chord> chords;  // one per bar
};

// One note of a motif: where it starts and how long it lasts (in sixteenths from the motif's
// start) and its distance in scale steps from the motif's anchor.
struct MotifNote {
  int slot = 0;
  int length = 4;
  int step = 0;
};
using Motif = std::vector<MotifNote>;
using Rhythm = std::vector<std::pair<int, int>>;  // (start, length) in sixteenths within a bar

// Rhythm bars in sixteenths: calm ones for the slow songs, busier ones for the fast.
const std::vector<Rhythm> kCalmRhythms4 = {
    {{0, 8}, {8, 8}},         {{0, 4}, {4, 4}, {8, 8}},           {{0, 6}, {6, 2}, {8, 8}},
    {{0, 4}, {4, 4}, {8, 4}, {12, 4}}, {{0, 12}, {12, 4}},        {{4, 4}, {8, 4}, {12, 4}},
    {{0, 6}, {6, 2}, {8, 4}, {12, 4}}, {{0, 8}, {8, 4}, {12, 4}},
};
const std::vector<Rhythm> kBusyRhythms4 = {
    {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}}, {{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 4}},
    {{0, 4}, {4, 2}, {6, 4}, {10, 2}, {12, 4}},         {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 8}},
    {{2, 2}, {4, 2}, {6, 4}, {10, 6}},                  {{0, 6}, {6, 6}, {12, 4}},
    {{0, 4}, {6, 2}, {8, 4}, {12, 2}, {14, 2}},         {{0, 2}, {2, 2}, {4, 4}, {8, 4}, {12, 4}},
};
const std::vector<Rhythm> kRhythms3 = {
    {{0, 8}, {8, 4}}, {{0, 4}, {4, 4}, {8, 4}}, {{0, 6}, {6, 2}, {8, 4}},
    {{0, 4}, {4, 2}, {6, 2}, {8, 4}}, {{4, 4}, {8, 4}}, {{0, 8}, {8, 2}, {10, 2}},
};
const std::vector<Rhythm> kCadence4 = {{{0, 4}, {4, 4}, {8, 8}}, {{0, 8}, {8, 8}}, {{0, 2}, {2, 2}, {4, 12}}};
const std::vector<Rhythm> kCadence3 = {{{0, 4}, {4, 8}}, {{0, 2}, {2, 2}, {4, 8}}};

// Four-chord progressions by scale degree, for verse, chorus and bridge.
const std::vector<std::vector<int>> kMajorVerse = {
    {0, 5, 3, 4}, {0, 4, 5, 3}, {0, 3, 0, 4}, {0, 2, 3, 4}, {0, 5, 1, 4}, {0, 3, 1, 4}, {0, 1, 3, 4}};
const std::vector<std::vector<int>> kMajorChorus = {
    {3, 4, 0, 5}, {5, 3, 0, 4}, {3, 0, 4, 5}, {0, 4, 5, 3}, {3, 4, 2, 5}, {1, 4, 0, 0}};
const std::vector<std::vector<int>> kMajorBridge = {{3, 4, 5, 5}, {5, 3, 4, 4}, {1, 4, 2, 5}, {3, 3, 0, 0}};
const std::vector<std::vector<int>> kMinorVerse = {
    {0, 5, 2, 6}, {0, 3, 6, 2}, {0, 5, 3, 4}, {0, 6, 5, 4}, {0, 3, 0, 4}, {0, 2, 3, 4}};
const std::vector<std::vector<int>> kMinorChorus = {
    {5, 6, 0, 0}, {3, 6, 2, 5}, {5, 2, 6, 0}, {2, 6, 0, 4}, {5, 3, 0, 4}};
const std::vector<std::vector<int>> kMinorBridge = {{3, 4, 0, 0}, {5, 3, 6, 6}, {2, 6, 5, 4}, {3, 5, 6, 4}};

// The orders of sections after the intro, each cut to the song's length; the outro follows.
// Songs take them in turn, so neighbours in a play list are built differently.
const std::vector<std::string> kForms = {"ABCBADBABCB", "AABABCBDABB", "ABDABCBABAB", "ABACABDABCB",
                                         "AABDBCBAABB", "ABCADBBACBB", "ADABCBBADAB"};

// General MIDI programs by role. Each song takes one of each through a permutation of its
// index, so the songs of one mood all sound different.
const std::vector<int> kSlowLead = {73, 71, 68, 11, 40, 24, 79, 0, 12, 74, 4};
const std::vector<int> kSlowPad = {48, 89, 52, 49, 88, 92, 91, 50, 94};
const std::vector<int> kSlowArp = {46, 8, 10, 0, 24, 108, 11, 9};
const std::vector<int> kSlowBass = {32, 35, 42, 33, 43, 32, 35};
const std::vector<int> kFastLead = {80, 56, 81, 65, 29, 62, 66, 11, 22, 84, 4};
const std::vector<int> kFastPad = {4, 16, 27, 61, 50, 90, 18, 0, 5};
const std::vector<int> kFastArp = {13, 12, 5, 7, 25, 46, 82, 8, 98};
const std::vector<int> kFastBass = {33, 38, 34, 39, 36, 33, 38, 34};

// Drum grooves on a sixteenth grid: kick, snare, hi-hat ('x' closed, 'o' open), ride.
struct Groove {
  const char* kick;
  const char* snare;
  const char* hat;
};
const std::vector<Groove> kGrooves = {
    {"x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x."},  // rock
    {"x...x...x...x...", "....x.......x...", "x.o.x.o.x.o.x.o."},  // four on the floor
    {"x.....x...x.....", "....x.......x...", "x.x.x.x.x.x.x.x."},  // pop
    {"x.....x.x.......", "....x..x....x...", "xxxxxxxxxxxxxxxx"},  // busy sixteenths
    {"x.x.......x.....", "....x.......x..x", "x.x.x.x.x.x.x.xo"},  // driving
};
const Groove kHalfTime = {"x.........x.....", "........x.......", "x.x.x.x.x.x.x.x."};

constexpr int kKick = 36, kSnare = 38, kClosedHat = 42, kOpenHat = 46, kCrash = 49, kRide = 51;
constexpr int kToms[] = {50, 48, 47, 45};

class Composer {
 public:
  Composer(std::uint64_t seed, SongMood mood, int index) : rng_(seed), mood_(mood), index_(index) {}
  Song Compose();

 private:
  bool Fast() const { return mood_ == SongMood::Fast; }
  int BarTicks() const { return song_.beatsPerBar * kQuarter; }
  int SlotsPerBar() const { return song_.beatsPerBar * 4; }
  int BarTick(int bar) const { return bar * BarTicks(); }

  // Pitch of a scale step counted from the tonic at `base` (a MIDI key), in the chord's scale.
  int KeyOf(int step, bool raised, int base) const {
    const int d = Mod(step, 7);
    int pc = scale_[d];
    if (raised && song_.minor && d == 6) pc = 11;
    return base + 12 * FloorDiv(step, 7) + pc;
  }
  std::vector<int> ChordDegrees(const Chord& c, bool seventh) const {
    std::vector<int> d = {c.degree, (c.degree + 2) % 7, (c.degree + 4) % 7};
    if (seventh) d.push_back((c.degree + 6) % 7);
    return d;
  }
  std::vector<int> ChordPitchClasses(const Chord& c, bool seventh) const {
    std::vector<int> pcs;
    for (int d : ChordDegrees(c, seventh)) pcs.push_back(Mod(KeyOf(d, c.raised, song_.tonic), 12));
    return pcs;
  }
  bool IsChordStep(int step, const Chord& c) const {
    const auto d = ChordDegrees(c, false);
    return std::find(d.begin(), d.end(), Mod(step, 7)) != d.end();
  }
  int Velocity(int base, int spread) { return std::clamp(base + rng_.Between(-spread, spread), 1, 127); }

  void ChooseKeyAndTempo();
  void ChooseArrangement();
  void BuildForm();
  // The progression twice over eight bars, the last bar turned into the dominant.
  std::vector<Chord> SectionChords(const std::vector<int>& prog) const;
  Motif MakeMotif(bool busy, bool longNotes);
  // The section's tune: the motif stated over each two bars, the second statement replaced by
  // `answer` when it has notes (a question and its answer), the third varied, the last a cadence.
  void Melody(const Section& s, const Motif& motif, const Motif& answer, int center, double dynamics);
  // The motif with its rhythm kept and a few of its later notes moved, for a section heard again.
  Motif Variant(const Motif& motif);
  void MelodyEnding(const Section& s, int fromStep);
  // `count` scale steps moving by step onto a tone of `chord`, starting near `from`.
  std::vector<int> Approach(int from, const Chord& chord, int count) const;
  // The chord tone nearest to `step` within the melody's range; ties go toward `lean`.
  int ChordToneInRange(int step, const Chord& c, int lean) const;
  void Pad(const Section& s, double dynamics);
  void Arpeggio(const Section& s, double dynamics);
  void Bass(const Section& s, double dynamics);
  void Drums(const Section& s, bool lastSection);
  void Ending();
  void CleanUp();

  SeededRandom rng_;
  SongMood mood_;
  int index_;
  Song song_;
  std::vector<int> scale_;
  std::vector<Section> sections_;
  int melodyBase_ = 60;
  int lastMelodyStep_ = 2;
  std::vector<int> lastVoicing_;
  // Arrangement choices.
  int padStyle_ = 0, arpStyle_ = 0, bassStyle_ = 0, groove_ = 0;
  bool sevenths_ = false;
  SongPart* lead_ = nullptr;
  SongPart* pad_ = nullptr;
  SongPart* arp_ = nullptr;
  SongPart* bass_ = nullptr;
  SongPart* drums_ = nullptr;
};

void Composer::ChooseKeyAndTempo() {
  song_.mood = mood_;
  song_.tonic = Mod(index_ * 7 + (Fast() ? 3 : 0), 12);
  song_.minor = Fast() ? rng_.Chance(0.5) : (index_ % 3 == 1);
  scale_ = song_.minor ? std::vector<int>{0, 2, 3, 5, 7, 8, 10} : std::vector<int>{0, 2, 4, 5, 7, 9, 11};
  song_.beatsPerBar = (!Fast() && index_ % 3 == 2) ? 3 : 4;
  // Tempo bands spread over the songs of a mood, with a little seeded jitter.
  const double bpm = Fast() ? 118.0 + 4.5 * ((index_ * 3) % 8) + rng_.Between(0, 3)
                            : 62.0 + 3.5 * ((index_ * 4) % 7) + rng_.Between(0, 2);
  song_.tempo.push_back({0, bpm});
  melodyBase_ = 72 + song_.tonic;
  if (melodyBase_ > 74) melodyBase_ -= 12;
}

void Composer::ChooseArrangement() {
  auto pick = [this](const std::vector<int>& pool, int stride) {
    return pool[static_cast<std::size_t>(Mod(index_ * stride, static_cast<int>(pool.size())))];
  };
  const bool fast = Fast();
  song_.parts.resize(fast ? 5 : 4);
  lead_ = &song_.parts[0];
  pad_ = &song_.parts[1];
  arp_ = &song_.parts[2];
  bass_ = &song_.parts[3];
  *lead_ = {"Melody", 0, pick(fast ? kFastLead : kSlowLead, 3), fast ? 110 : 104, 64, fast ? 40 : 60, {}};
  *pad_ = {fast ? "Chords" : "Pad", 1, pick(fast ? kFastPad : kSlowPad, 2), fast ? 72 : 78, 44, fast ? 45 : 70, {}};
  *arp_ = {"Arpeggio", 2, pick(fast ? kFastArp : kSlowArp, 5), fast ? 68 : 80, 88, fast ? 40 : 65, {}};
  *bass_ = {"Bass", 3, pick(fast ? kFastBass : kSlowBass, 1), fast ? 100 : 92, 60, fast ? 20 : 40, {}};
  if (fast) {
    drums_ = &song_.parts[4];
    *drums_ = {"Drums", kDrumChannel, 0, 92, 64, 35, {}};
  }
  padStyle_ = rng_.Below(3);
  arpStyle_ = rng_.Below(4);
  bassStyle_ = rng_.Below(fast ? 5 : 3);
  groove_ = Mod(index_ + rng_.Below(2), static_cast<int>(kGrooves.size()));
  sevenths_ = !fast && rng_.Chance(0.6);
}

std::vector<Chord> Composer::SectionChords(const std::vector<int>& prog) const {
  std::vector<Chord> chords;
  for (int half = 0; half < 2; ++half) {
    for (int d : prog) chords.push_back({d, false});
  }
  chords.back() = {4, song_.minor};
  return chords;
}

void Composer::BuildForm() {
  const bool minor = song_.minor;
  const auto& verse = rng_.Pick(minor ? kMinorVerse : kMajorVerse);
  const auto& chorus = rng_.Pick(minor ? kMinorChorus : kMajorChorus);
  const auto& bridge = rng_.Pick(minor ? kMinorBridge : kMajorBridge);
  const auto& interlude = rng_.Pick(minor ? kMinorVerse : kMajorVerse);
  const double barSeconds = song_.beatsPerBar * 60.0 / song_.tempo[0].bpm;
  // Aim anywhere between a minute and three; intro and outro are four bars each, plus a held
  // last bar.
  const double target = 65.0 + rng_.Unit() * 105.0;
  const std::string& order = kForms[static_cast<std::size_t>(Mod(index_ * 3 + (Fast() ? 1 : 0), int(kForms.size())))];
  std::string form = "I";
  int bars = 4 + 4 + 1;
  for (char kind : order) {
    if ((bars + 8) * barSeconds > target && bars * barSeconds >= 66.0) break;
    if ((bars + 8) * barSeconds > 175.0) break;
    form += kind;
    bars += 8;
  }
  // End on a chorus when the form allows it.
  if (form.back() != 'B' && form.size() > 3 && form[form.size() - 2] == 'B') form.pop_back();
  form += 'O';

  int bar = 0;
  for (char kind : form) {
    Section s;
    s.kind = kind;
    s.firstBar = bar;
    switch (kind) {
      case 'I': {
        const std::vector<int> intro = {verse[0], verse[1], verse[2], 4};
        for (int d : intro) s.chords.push_back({d, d == 4 && minor});
        break;
      }
      case 'A': s.chords = SectionChords(verse); break;
      case 'B': s.chords = SectionChords(chorus); break;
      case 'C': s.chords = SectionChords(bridge); break;
      case 'D': s.chords = SectionChords(interlude); break;
      case 'O': s.chords = {{0, false}, {3, false}, {4, minor}, {0, false}}; break;
      default: break;
    }
    bar += static_cast<int>(s.chords.size());
    sections_.push_back(std::move(s));
  }
}

Motif Composer::MakeMotif(bool busy, bool longNotes) {
  const bool triple = song_.beatsPerBar == 3;
  const auto& pool = triple ? kRhythms3 : (busy ? kBusyRhythms4 : kCalmRhythms4);
  Motif motif;
  int walk = 0;
  // Contour: rise through the first bar, fall back in the second (an arch), or the reverse.
  const int shape = rng_.Chance(0.7) ? 1 : -1;
  for (int bar = 0; bar < 2; ++bar) {
    Rhythm r = rng_.Pick(pool);
    if (longNotes && r.size() > 3) r = {{0, SlotsPerBar() / 2}, {SlotsPerBar() / 2, SlotsPerBar() / 2}};
    for (const auto& [start, length] : r) {
      if (!motif.empty()) {
        // Mostly steps and small leaps along the arch, now and then against it or a repeat.
        static const int kMoves[] = {1, 1, 1, 1, 2, 2, -1, -1, 0, 3};
        int move = kMoves[rng_.Below(10)];
        if (bar == 1) move = -move;
        const int next = walk + shape * move;
        walk = next > 5 || next < -3 ? walk - shape * move : next;  // turn back at the edges
      }
      motif.push_back({bar * SlotsPerBar() + start, length, walk});
    }
  }
  return motif;
}

Motif Composer::Variant(const Motif& motif) {
  Motif varied;
  for (std::size_t k = 0; k < motif.size(); ++k) {
    MotifNote n = motif[k];
    if (k > 0 && rng_.Chance(0.35)) n.step += rng_.Chance(0.5) ? 1 : -1;
    if (k > 0 && n.length >= 4 && n.length % 2 == 0 && rng_.Chance(0.4)) {
      // A long note broken in two, the second half a step on.
      const int half = n.length / 2;
      varied.push_back({n.slot, half, n.step});
      varied.push_back({n.slot + half, half, n.step + (rng_.Chance(0.5) ? 1 : -1)});
      continue;
    }
    if (k + 1 < motif.size() && n.length <= 2 && n.slot / SlotsPerBar() == motif[k + 1].slot / SlotsPerBar() &&
        rng_.Chance(0.3)) {
      // A short note held over the next instead.
      n.length = motif[k + 1].slot + motif[k + 1].length - n.slot;
      ++k;
    }
    varied.push_back(n);
  }
  return varied;
}

void Composer::Melody(const Section& s, const Motif& motif, const Motif& answer, int center, double dynamics) {
  const int slots = SlotsPerBar();
  const int units = static_cast<int>(s.chords.size()) / 2;
  int prev = lastMelodyStep_;
  for (int u = 0; u < units; ++u) {
    const int bar0 = s.firstBar + 2 * u;
    const Chord& first = s.chords[static_cast<std::size_t>(2 * u)];
    const bool cadence = u == units - 1;
    int lastMotifStep = 0;
    // The third statement of the motif ends differently (a a' a'' cadence).
    Motif statement = u == 1 && !answer.empty() ? answer : motif;
    if (u == 2 && statement.size() > 2) {
      statement.back().step += rng_.Chance(0.5) ? 2 : -2;
      statement[statement.size() - 2].step += rng_.Chance(0.5) ? 1 : -1;
    }
    for (std::size_t k = 0; k < statement.size(); ++k) {
      const MotifNote& n = statement[k];
      const int barInUnit = n.slot / slots;
      if (cadence && barInUnit == 1) break;  // the cadence bar is written below
      const Chord& chord = s.chords[static_cast<std::size_t>(2 * u + barInUnit)];
      const int inBar = n.slot % slots;
      int step = 0;
      if (k == 0) {
        // Each statement starts on the chord tone nearest the section's centre, so statements
        // over the same chords sound the same.
        step = ChordToneInRange(center + n.step, first, 1);
      } else {
        // Then the motif's own intervals, turned back at the edges of the range. Strong beats
        // and long notes sound a chord tone; other notes may be any scale tone a step away
        // from the note before (passing and neighbour tones).
        int delta = n.step - lastMotifStep;
        if (prev + delta > kHighStep || prev + delta < kLowStep) delta = -delta;
        step = prev + delta;
        const bool strong = inBar == 0 || (song_.beatsPerBar == 4 && inBar == 8) || n.length >= 8;
        const int lean = delta >= 0 ? 1 : -1;
        if (strong || (!IsChordStep(step, chord) && std::abs(delta) != 1)) step = ChordToneInRange(step, chord, lean);
        if (step == prev && delta != 0) {
          // The motif moves here: the next chord tone its way rather than a repeat.
          const int moved = ChordToneInRange(step + lean, chord, lean);
          if (moved != step) step = moved;
        }
      }
      lastMotifStep = n.step;
      prev = step;
      const int tick = BarTick(bar0) + n.slot * kSixteenth;
      const int accent = inBar == 0 ? 8 : (inBar % 4 == 0 ? 3 : 0);
      const int vel = Velocity(static_cast<int>((Fast() ? 96 : 88) * dynamics) + accent, 4);
      lead_->notes.push_back({tick, n.length * kSixteenth - kSixteenth / 4, KeyOf(step, chord.raised, melodyBase_), vel});
    }
    if (cadence) {
      // Cadence bar: a stepwise approach onto a tone of the section's last chord.
      const Rhythm& r = rng_.Pick(song_.beatsPerBar == 3 ? kCadence3 : kCadence4);
      const std::vector<int> line = Approach(prev, s.chords.back(), static_cast<int>(r.size()));
      for (std::size_t i = 0; i < r.size(); ++i) {
        const int tick = BarTick(bar0 + 1) + r[i].first * kSixteenth;
        const int length = r[i].second * kSixteenth - kSixteenth / 4;
        const int vel = Velocity(static_cast<int>((Fast() ? 94 : 86) * dynamics) + (i == 0 ? 6 : 0), 4);
        lead_->notes.push_back({tick, length, KeyOf(line[i], s.chords.back().raised, melodyBase_), vel});
      }
      prev = line.back();
    }
  }
  lastMelodyStep_ = prev;
}

std::vector<int> Composer::Approach(int from, const Chord& chord, int count) const {
  // Candidate goals: the chord's tones in range (the tonic's for the tonic chord). Each line
  // should start on a chord tone; over the leading tone it must not step between the sixth and
  // the raised seventh (an augmented second).
  auto augmentedSecond = [&chord](const std::vector<int>& line) {
    for (std::size_t i = 1; i < line.size(); ++i) {
      const int a = Mod(line[i - 1], 7), b = Mod(line[i], 7);
      if (chord.raised && std::abs(line[i] - line[i - 1]) == 1 && a + b == 11) return true;
    }
    return false;
  };
  for (int strict = 1; strict >= 0; --strict) {
    std::vector<std::vector<int>> lines;
    for (int goal = kLowStep + 1; goal <= kHighStep - 1; ++goal) {
      if (!IsChordStep(goal, chord)) continue;
      if (chord.degree == 0 && Mod(goal, 7) != 0) continue;
      for (int dir : {1, -1}) {
        // By step, or by a third for a two-note line, so that the line starts on a chord tone.
        const int interval = count == 2 ? 2 : 1;
        std::vector<int> line;
        for (int i = 0; i < count; ++i) line.push_back(goal + dir * interval * (count - 1 - i));
        const bool inRange = line.front() >= kLowStep && line.front() <= kHighStep;
        if (inRange && !augmentedSecond(line) && (!strict || IsChordStep(line.front(), chord))) lines.push_back(line);
      }
    }
    if (lines.empty()) continue;
    // The line whose first note lies nearest the note before, preferring to arrive from above.
    std::sort(lines.begin(), lines.end(), [from](const std::vector<int>& a, const std::vector<int>& b) {
      const int da = std::abs(a.front() - from), db = std::abs(b.front() - from);
      if (da != db) return da < db;
      return a.front() > b.front();
    });
    return lines.front();
  }
  return std::vector<int>(static_cast<std::size_t>(count), 0);
}

int Composer::ChordToneInRange(int step, const Chord& c, int lean) const {
  for (int dist = 0; dist < 14; ++dist) {
    for (int cand : {step + (lean >= 0 ? dist : -dist), step - (lean >= 0 ? dist : -dist)}) {
      if (cand >= kLowStep && cand <= kHighStep && IsChordStep(cand, c)) return cand;
    }
  }
  return step;
}

void Composer::MelodyEnding(const Section& s, int fromStep) {
  // Outro: a short line over the dominant resolving onto a long tonic.
  const int bar = s.firstBar + static_cast<int>(s.chords.size()) - 2;
  const Chord& dominant = s.chords[s.chords.size() - 2];
  const std::vector<int> line = Approach(fromStep, dominant, 2);
  const int tonic = line.back() > 3 ? 7 : 0;
  const int half = BarTicks() / 2;
  lead_->notes.push_back({BarTick(bar), half - kSixteenth / 2, KeyOf(line[0], dominant.raised, melodyBase_), Velocity(80, 3)});
  lead_->notes.push_back({BarTick(bar) + half, half - kSixteenth / 2, KeyOf(line[1], dominant.raised, melodyBase_), Velocity(76, 3)});
  lead_->notes.push_back({BarTick(bar + 1), 2 * BarTicks(), KeyOf(tonic, false, melodyBase_), Velocity(82, 3)});
}

void Composer::Pad(const Section& s, double dynamics) {
  for (std::size_t i = 0; i < s.chords.size(); ++i) {
    const Chord& c = s.chords[i];
    const int bar = s.firstBar + static_cast<int>(i);
    // Voice-led chord: of the close positions with the lowest note from 52 up, the one that
    // moves least from the last voicing.
    const auto pcs = ChordPitchClasses(c, sevenths_ && c.degree != 4);
    std::vector<int> best;
    int bestCost = 1 << 30;
    for (int low = 52; low < 64; ++low) {
      if (std::find(pcs.begin(), pcs.end(), low % 12) == pcs.end()) continue;
      std::vector<int> v;
      for (int k = low; static_cast<int>(v.size()) < static_cast<int>(pcs.size()); ++k) {
        if (std::find(pcs.begin(), pcs.end(), k % 12) != pcs.end()) v.push_back(k);
      }
      int cost = 0;
      for (std::size_t j = 0; j < v.size(); ++j) {
        cost += lastVoicing_.empty() ? std::abs(v[j] - 60) : std::abs(v[j] - lastVoicing_[std::min(j, lastVoicing_.size() - 1)]);
      }
      if (cost < bestCost) {
        bestCost = cost;
        best = v;
      }
    }
    lastVoicing_ = best;
    const int t0 = BarTick(bar);
    const int beat = kQuarter;
    std::vector<std::pair<int, int>> hits;  // (offset, length)
    if (!Fast() || padStyle_ == 0) {
      hits = {{0, BarTicks() - 10}};
    } else if (padStyle_ == 1) {  // off-beat stabs
      for (int b = 0; b < song_.beatsPerBar; ++b) hits.push_back({b * beat + beat / 2, beat / 3});
    } else {  // pushed chords: on the beat and the "and" of two
      hits = {{0, beat + beat / 2 - 20}, {beat + beat / 2, beat - 20}, {3 * beat, beat - 20}};
    }
    const int vel = static_cast<int>((Fast() ? 70 : 62) * dynamics);
    for (const auto& [offset, length] : hits) {
      for (int key : best) pad_->notes.push_back({t0 + offset, length, key, Velocity(vel, 3)});
    }
  }
}

void Composer::Arpeggio(const Section& s, double dynamics) {
  static const std::vector<std::vector<int>> kPatterns4 = {
      {0, 1, 2, 3, 4, 3, 2, 1}, {0, 2, 1, 3, 2, 4, 3, 1}, {0, 2, 1, 2, 0, 2, 1, 2}, {0, 1, 2, 1, 3, 2, 4, 2}};
  static const std::vector<std::vector<int>> kPatterns3 = {{0, 1, 2, 3, 2, 1}, {0, 2, 1, 3, 2, 1}};
  const bool triple = song_.beatsPerBar == 3;
  const auto& pattern = triple ? kPatterns3[static_cast<std::size_t>(arpStyle_ % 2)]
                               : kPatterns4[static_cast<std::size_t>(arpStyle_)];
  const bool sixteenths = Fast() && s.kind == 'B' && !triple;
  const int stepTicks = sixteenths ? kSixteenth : kQuarter / 2;
  const int perBar = BarTicks() / stepTicks;
  for (std::size_t i = 0; i < s.chords.size(); ++i) {
    const Chord& c = s.chords[i];
    const auto pcs = ChordPitchClasses(c, false);
    std::vector<int> tones;  // five chord tones upward from just below middle C (fast: above)
    const int start = Fast() ? 62 : 57;
    for (int k = start; tones.size() < 5; ++k) {
      if (std::find(pcs.begin(), pcs.end(), k % 12) != pcs.end()) tones.push_back(k);
    }
    const int t0 = BarTick(s.firstBar + static_cast<int>(i));
    for (int n = 0; n < perBar; ++n) {
      const int idx = pattern[static_cast<std::size_t>(n % static_cast<int>(pattern.size()))];
      const int accent = (n * stepTicks) % kQuarter == 0 ? 8 : 0;
      const int vel = static_cast<int>((Fast() ? 58 : 60) * dynamics) + accent;
      arp_->notes.push_back({t0 + n * stepTicks, stepTicks * (Fast() ? 1 : 2) - 10,
                             tones[static_cast<std::size_t>(idx)], Velocity(vel, 4)});
    }
  }
}

void Composer::Bass(const Section& s, double dynamics) {
  // Patterns in eighths: R root, 5 fifth, O octave, A approach to the next root, '-' held, '.' rest.
  static const char* kSlow4[] = {"R-------", "R---5---", "R-----A-"};
  static const char* kSlow3[] = {"R-----", "R---5-", "R-5-O-"};
  static const char* kFast4[] = {"RRRRRRRA", "R-5-O-5-", "R-.RR-.A", "R.RR.RRO", "R-RO-R5A"};
  const bool triple = song_.beatsPerBar == 3;
  const char* pattern = Fast() ? kFast4[bassStyle_] : triple ? kSlow3[bassStyle_ % 3] : kSlow4[bassStyle_ % 3];
  const int eighth = kQuarter / 2;
  for (std::size_t i = 0; i < s.chords.size(); ++i) {
    const Chord& c = s.chords[i];
    const bool lastBar = i + 1 == s.chords.size();
    const Chord next = lastBar ? Chord{0, false} : s.chords[i + 1];
    const int root = 36 + Mod(KeyOf(c.degree, c.raised, song_.tonic), 12);
    const int nextRoot = 36 + Mod(KeyOf(next.degree, next.raised, song_.tonic), 12);
    const int t0 = BarTick(s.firstBar + static_cast<int>(i));
    const int len = static_cast<int>(std::string(pattern).size());
    for (int n = 0; n < len; ++n) {
      const char sym = pattern[n];
      if (sym == '-' || sym == '.') continue;
      int key = root;
      if (sym == '5') key = root + 7;
      if (sym == 'O') key = root + 12;
      if (sym == 'A') {
        // A scale neighbour of the next root, or the fifth when the root does not change.
        if (nextRoot == root) {
          key = root + 7;
        } else {
          const int nextStep = next.degree + (nextRoot < root ? 1 : -1);
          key = 36 + Mod(KeyOf(nextStep, next.raised, song_.tonic), 12);
          if (std::abs(key - nextRoot) > 6) key += key < nextRoot ? 12 : -12;
        }
      }
      int held = 1;
      while (n + held < len && pattern[n + held] == '-') ++held;
      const int length = held * eighth - (Fast() ? 30 : 15);
      const int accent = n == 0 ? 10 : 0;
      bass_->notes.push_back({t0 + n * eighth, length, key, Velocity(static_cast<int>(84 * dynamics) + accent, 4)});
    }
  }
}

void Composer::Drums(const Section& s, bool lastSection) {
  const Groove& groove = s.kind == 'C' ? kHalfTime : kGrooves[static_cast<std::size_t>(groove_)];
  const int bars = static_cast<int>(s.chords.size());
  auto hit = [this](int tick, int key, int vel) { drums_->notes.push_back({tick, kSixteenth, key, Velocity(vel, 5)}); };
  for (int b = 0; b < bars; ++b) {
    const int t0 = BarTick(s.firstBar + b);
    const bool fill = b == bars - 1 && !lastSection;
    if (b == 0 && s.kind != 'I') hit(t0, kCrash, 100);
    if (s.kind == 'O' && b == bars - 1) {
      hit(t0, kCrash, 110);
      hit(t0, kKick, 110);
      break;
    }
    for (int step = 0; step < 16; ++step) {
      const int t = t0 + step * kSixteenth;
      if (fill && step >= 8) {
        // Fill: a sixteenth run over the toms, growing louder, into the next section's crash.
        if (s.kind == 'I' || step % 2 == 0 || groove_ % 2 == 1) {
          const int tom = kToms[static_cast<std::size_t>((step - 8) / 2)];
          hit(t, step < 10 ? kSnare : tom, 70 + 4 * (step - 8));
        }
        if (step == 8) hit(t, kKick, 96);
        continue;
      }
      const bool intro = s.kind == 'I';
      if (groove.kick[step] == 'x' && (!intro || step % 8 == 0)) hit(t, kKick, step % 8 == 0 ? 104 : 92);
      if (groove.snare[step] == 'x' && !intro) hit(t, kSnare, 98);
      const char h = groove.hat[step];
      if (h != '.') {
        const int key = s.kind == 'B' && groove_ % 2 == 0 ? kRide : (h == 'o' ? kOpenHat : kClosedHat);
        hit(t, key, step % 4 == 0 ? 80 : (step % 2 == 0 ? 66 : 52));
      }
    }
  }
}

void Composer::Ending() {
  // Hold the last chord one more bar; slow songs broaden into it.
  const Section& outro = sections_.back();
  const int lastBar = outro.firstBar + static_cast<int>(outro.chords.size()) - 1;
  const int holdStart = BarTick(lastBar);
  song_.endTick = BarTick(lastBar + 2);
  for (SongPart* p : {pad_, bass_}) {
    for (SongNote& n : p->notes) {
      if (n.tick >= holdStart) n.length = std::max(n.length, song_.endTick - n.tick - kQuarter / 2);
    }
  }
  if (!Fast()) {
    const double bpm = song_.tempo[0].bpm;
    const int from = BarTick(lastBar - 1);
    for (int beat = 0; beat < 2 * song_.beatsPerBar; ++beat) {
      song_.tempo.push_back({from + beat * kQuarter, bpm * (1.0 - 0.035 * (beat + 1))});
    }
  }
  for (SongPart& p : song_.parts) {
    for (SongNote& n : p.notes) n.length = std::min(n.length, song_.endTick - n.tick - 1);
  }
}

void Composer::CleanUp() {
  // Two notes of one key on one channel must not overlap: the earlier one ends where the later
  // one starts.
  for (SongPart& p : song_.parts) {
    std::stable_sort(p.notes.begin(), p.notes.end(), [](const SongNote& a, const SongNote& b) { return a.tick < b.tick; });
    for (std::size_t i = 0; i < p.notes.size(); ++i) {
      for (std::size_t j = i + 1; j < p.notes.size() && p.notes[j].tick < p.notes[i].tick + p.notes[i].length; ++j) {
        if (p.notes[j].key == p.notes[i].key) {
          p.notes[i].length = p.notes[j].tick - p.notes[i].tick;
          break;
        }
      }
    }
    std::erase_if(p.notes, [](const SongNote& n) { return n.length <= 0; });
  }
}

Song Composer::Compose() {
  ChooseKeyAndTempo();
  ChooseArrangement();
  BuildForm();
  const bool fast = Fast();
  const Motif verse = MakeMotif(fast, false);
  const Motif chorus = MakeMotif(true, false);
  const Motif bridge = MakeMotif(false, true);
  // Some songs answer their verse or chorus with a second motif instead of repeating it.
  const Motif verseAnswer = rng_.Chance(0.6) ? MakeMotif(fast, false) : Motif{};
  const Motif chorusAnswer = rng_.Chance(0.5) ? MakeMotif(true, false) : Motif{};
  int seen[128] = {};
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    const int repeat = seen[static_cast<unsigned char>(s.kind)]++;
    const bool lastSection = i + 1 == sections_.size();
    switch (s.kind) {
      case 'I':
        Pad(s, fast ? 0.8 : 1.0);
        Arpeggio(s, fast ? 0.85 : 1.0);
        Bass(s, fast ? 0.85 : 0.75);
        break;
      case 'A':
        // A verse heard again is sung varied, and answered.
        Melody(s, repeat > 0 ? Variant(verse) : verse, repeat > 0 ? Variant(verseAnswer) : verseAnswer, 2, 0.92);
        Pad(s, 0.85);
        if (repeat > 0 || !fast) Arpeggio(s, repeat > 0 ? 0.9 : 0.75);
        Bass(s, 0.92);
        break;
      case 'B':
        Melody(s, repeat > 0 ? Variant(chorus) : chorus, repeat > 0 ? Variant(chorusAnswer) : chorusAnswer, 4, 1.0);
        Pad(s, 1.0);
        Arpeggio(s, 1.0);
        Bass(s, 1.0);
        break;
      case 'C':
        Melody(s, bridge, Motif{}, 3, 0.88);
        Pad(s, 0.9);
        Arpeggio(s, 0.8);
        Bass(s, 0.88);
        break;
      case 'D':
        // The tune rests; the arpeggio comes forward.
        Pad(s, 0.8);
        Arpeggio(s, 1.1);
        Bass(s, 0.9);
        break;
      case 'O':
        Pad(s, 0.8);
        Arpeggio(s, 0.75);
        Bass(s, 0.85);
        MelodyEnding(s, lastMelodyStep_);
        break;
      default: break;
    }
    if (fast) Drums(s, lastSection);
  }
  Ending();
  CleanUp();
  return std::move(song_);
}

}  // namespace

Song ComposeSong(std::uint64_t seed, SongMood mood, int index) { return Composer(seed, mood, index).Compose(); }

std::vector<std::uint8_t> EncodeSong(const Song& song) {
  static const char* kKeyNames[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
  // Sharps (positive) or flats (negative) of the key signature, by the major key's tonic.
  static const int kSharps[] = {0, 7, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
  MidiFile file(kTicksPerQuarter);
  MidiTrack& conductor = file.AddTrack();
  conductor.Name(std::string(song.mood == SongMood::Fast ? "Lively" : "Calm") + " piece in " +
                 kKeyNames[song.tonic] + (song.minor ? " minor" : " major"));
  conductor.TimeSignature(0, song.beatsPerBar, 2);
  conductor.KeySignature(0, kSharps[song.minor ? (song.tonic + 3) % 12 : song.tonic], song.minor);
  for (const TempoChange& t : song.tempo) conductor.Tempo(static_cast<std::uint32_t>(t.tick), t.bpm);
  for (const SongPart& p : song.parts) {
    MidiTrack& track = file.AddTrack();
    track.Name(p.name);
    if (p.channel != kDrumChannel) track.Program(0, p.channel, p.program);
    track.Controller(0, p.channel, 7, p.volume);
    track.Controller(0, p.channel, 10, p.pan);
    track.Controller(0, p.channel, 91, p.reverb);
    for (const SongNote& n : p.notes) {
      track.Note(static_cast<std::uint32_t>(n.tick), static_cast<std::uint32_t>(n.length), p.channel, n.key, n.velocity);
    }
  }
  return file.Encode(static_cast<std::uint32_t>(song.endTick));
}

}  // namespace tilebox::generator
