// The pack's sound effects: the interface sounds and each family's event sounds, synthesized.
#include "tools/generator/Sounds.h"

#include <cmath>
#include <functional>

#include "tools/generator/Synth.h"
#include "tools/generator/WavWriter.h"

namespace tilebox::generator {

namespace {

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double Hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

Tone Note(Wave wave, double start, double length, double freq, double gain, Envelope env) {
  Tone t;
  t.wave = wave;
  t.start = start;
  t.length = length;
  t.freq = freq;
  t.gain = gain;
  t.env = env;
  return t;
}

Noise Burst(double start, double length, FilterMode mode, double cutoff, double cutoffEnd, double gain,
            Envelope env, double resonance = 0.7) {
  Noise n;
  n.start = start;
  n.length = length;
  n.mode = mode;
  n.cutoff = cutoff;
  n.cutoffEnd = cutoffEnd;
  n.gain = gain;
  n.env = env;
  n.resonance = resonance;
  return n;
}

// --- Interface -------------------------------------------------------------------------------

// A control was clicked: a short, soft wooden tick.
void Click(Synth& s) {
  Tone t = Note(Wave::Sine, 0.0, 0.012, 2300.0, 0.8, {0.001, 0.01, 0.0, 0.02});
  t.freqEnd = 1500.0;
  s.Add(t);
  s.Add(Note(Wave::Triangle, 0.0, 0.02, 760.0, 0.35, {0.001, 0.015, 0.0, 0.02}));
  s.Add(Burst(0.0, 0.006, FilterMode::BandPass, 4000.0, 3000.0, 0.6, {0.0005, 0.004, 0.0, 0.006}, 1.5));
}

// Game over with a win: a bright rising fanfare ending on a held major chord.
void Win(Synth& s) {
  const double steps[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) {
    Tone t = Note(Wave::Square, 0.11 * i, 0.09, Hz(steps[i]), 0.22, {0.004, 0.06, 0.5, 0.06});
    t.duty = 0.3;
    t.lowPass = 4000.0;
    s.Add(t);
    s.AddBell(0.11 * i, Hz(steps[i] + 12), 0.12, 0.35);
  }
  for (double n : {72.0, 76.0, 79.0, 84.0}) {
    Tone t = Note(Wave::Saw, 0.46, 0.75, Hz(n), 0.09, {0.02, 0.3, 0.6, 0.45});
    t.lowPass = 2500.0;
    t.vibratoHz = 5.5;
    t.vibratoCents = 8.0;
    s.Add(t);
  }
  s.AddBell(0.46, Hz(96), 0.18, 0.9);
  s.Reverb(1.0, 0.35);
}

// Game over with a loss: a slow, falling "wah" line ending on a wavering low note.
void Lose(Synth& s) {
  const double steps[] = {67, 66, 65};  // G4 F#4 F4
  for (int i = 0; i < 3; ++i) {
    Tone t = Note(Wave::Saw, 0.32 * i, 0.24, Hz(steps[i]), 0.3, {0.03, 0.2, 0.7, 0.07});
    t.freqEnd = Hz(steps[i] - 0.3);
    t.lowPass = 1400.0;
    s.Add(t);
  }
  Tone last = Note(Wave::Saw, 0.96, 0.75, Hz(64), 0.32, {0.03, 0.4, 0.75, 0.35});
  last.freqEnd = Hz(63.4);
  last.lowPass = 1200.0;
  last.vibratoHz = 6.0;
  last.vibratoCents = 35.0;
  s.Add(last);
  s.Add(Note(Wave::Sine, 0.96, 0.75, Hz(40), 0.35, {0.03, 0.4, 0.7, 0.35}));
  s.Reverb(0.9, 0.25);
}

// --- Tile collapse ---------------------------------------------------------------------------

// 11: a group bursts: a crisp pop with a falling body.
void GroupBurst(Synth& s) {
  s.Add(Burst(0.0, 0.09, FilterMode::LowPass, 7000.0, 600.0, 0.9, {0.001, 0.06, 0.2, 0.12}));
  Tone body = Note(Wave::Sine, 0.0, 0.1, 420.0, 0.8, {0.001, 0.08, 0.1, 0.08});
  body.freqEnd = 110.0;
  s.Add(body);
  s.AddBell(0.005, Hz(88), 0.12, 0.18);
  s.Reverb(0.5, 0.18);
}

// 12: the pointer finds a new group: a soft, short rising blip (heard very often).
void HoverBlip(Synth& s) {
  Tone t = Note(Wave::Sine, 0.0, 0.045, Hz(81), 0.7, {0.003, 0.04, 0.4, 0.03});
  t.freqEnd = Hz(86);
  s.Add(t);
  s.Add(Note(Wave::Triangle, 0.0, 0.04, Hz(93), 0.12, {0.003, 0.03, 0.2, 0.03}));
}

// 13: a falling piece lands: a muffled knock.
void Land(Synth& s) {
  Tone t = Note(Wave::Sine, 0.0, 0.06, 190.0, 0.9, {0.001, 0.05, 0.0, 0.05});
  t.freqEnd = 85.0;
  s.Add(t);
  s.Add(Burst(0.0, 0.02, FilterMode::LowPass, 2200.0, 700.0, 0.5, {0.001, 0.015, 0.0, 0.02}));
}

// 14: a next-row piece appears: a tiny wooden tick, one per piece.
void Tick(Synth& s) {
  s.Add(Note(Wave::Triangle, 0.0, 0.018, Hz(91), 0.6, {0.002, 0.015, 0.0, 0.02}));
  s.Add(Burst(0.0, 0.005, FilterMode::BandPass, 5000.0, 4000.0, 0.4, {0.0015, 0.004, 0.0, 0.005}, 2.0));
}

// 15: a row is pushed in: a rising mechanical slide with a low thud at its end.
void RowPush(Synth& s) {
  s.Add(Burst(0.0, 0.18, FilterMode::BandPass, 300.0, 1800.0, 1.0, {0.02, 0.2, 0.8, 0.05}, 2.5));
  Tone hum = Note(Wave::Square, 0.0, 0.18, 82.0, 0.12, {0.02, 0.1, 0.8, 0.05});
  hum.freqEnd = 110.0;
  hum.lowPass = 600.0;
  s.Add(hum);
  Tone thud = Note(Wave::Sine, 0.19, 0.06, 160.0, 0.7, {0.001, 0.06, 0.0, 0.06});
  thud.freqEnd = 70.0;
  s.Add(thud);
}

// 16: three rows are left to arrive: a friendly three-note chime.
void ThreeLeft(Synth& s) {
  const double steps[] = {79, 84, 88};  // G5 C6 E6
  for (int i = 0; i < 3; ++i) s.AddBell(0.12 * i, Hz(steps[i]), 0.5, 0.45);
  s.Reverb(0.8, 0.25);
}

// 17: a floating score appears: a two-note coin sparkle.
void ScoreSparkle(Synth& s) {
  Tone a = Note(Wave::Square, 0.0, 0.06, Hz(83), 0.25, {0.002, 0.05, 0.6, 0.02});
  a.duty = 0.25;
  a.lowPass = 6000.0;
  Tone b = a;
  b.start = 0.065;
  b.freq = Hz(88);
  b.length = 0.16;
  b.env = {0.002, 0.12, 0.3, 0.1};
  s.Add(a);
  s.Add(b);
  s.AddBell(0.065, Hz(100), 0.08, 0.25);
}

// 18: danger, the board is nearly full: two pulses of a low, buzzing alarm.
void Danger(Synth& s) {
  for (int i = 0; i < 2; ++i) {
    Tone t = Note(Wave::Square, 0.24 * i, 0.16, Hz(57), 0.3, {0.01, 0.05, 0.8, 0.04});
    t.lowPass = 1300.0;
    t.tremoloHz = 30.0;
    t.tremoloDepth = 0.7;
    s.Add(t);
    Tone u = t;
    u.freq = Hz(58);  // a semitone rub gives the alarm its edge
    u.gain = 0.2;
    s.Add(u);
  }
}

// 19: a bomb: a deep explosion with a long rumbling tail.
void Bomb(Synth& s) {
  s.Add(Burst(0.0, 0.5, FilterMode::LowPass, 5000.0, 150.0, 1.0, {0.002, 0.25, 0.35, 0.5}, 0.9));
  Tone boom = Note(Wave::Sine, 0.0, 0.35, 110.0, 0.9, {0.002, 0.25, 0.3, 0.3});
  boom.freqEnd = 32.0;
  s.Add(boom);
  s.Add(Burst(0.0, 0.03, FilterMode::HighPass, 3000.0, 0.0, 0.5, {0.001, 0.02, 0.0, 0.03}));
  s.Reverb(1.2, 0.3);
}

// --- Sliding gems ----------------------------------------------------------------------------

// 5: a launch: a short laser-like "pew".
void Launch(Synth& s) {
  Tone t = Note(Wave::Square, 0.0, 0.11, 1500.0, 0.4, {0.002, 0.08, 0.3, 0.04});
  t.freqEnd = 260.0;
  t.duty = 0.4;
  t.lowPass = 5000.0;
  s.Add(t);
  Tone sub = Note(Wave::Sine, 0.0, 0.08, 700.0, 0.4, {0.002, 0.06, 0.2, 0.04});
  sub.freqEnd = 150.0;
  s.Add(sub);
  s.Add(Burst(0.0, 0.02, FilterMode::HighPass, 4000.0, 0.0, 0.25, {0.001, 0.015, 0.0, 0.02}));
}

// 6: new cubes are due: a rising whoosh and a little arpeggio.
void NewCubes(Synth& s) {
  s.Add(Burst(0.0, 0.3, FilterMode::BandPass, 400.0, 3000.0, 0.8, {0.1, 0.3, 0.7, 0.08}, 3.0));
  const double steps[] = {74, 78, 81};  // D5 F#5 A5
  for (int i = 0; i < 3; ++i) {
    s.Add(Note(Wave::Triangle, 0.12 + 0.07 * i, 0.05, Hz(steps[i]), 0.35, {0.003, 0.05, 0.3, 0.08}));
  }
  s.Reverb(0.6, 0.2);
}

// 7: a group of four or more is removed: a shimmering crumble.
void GroupRemoved(Synth& s) {
  s.Add(Burst(0.0, 0.16, FilterMode::BandPass, 6000.0, 1200.0, 1.0, {0.002, 0.12, 0.3, 0.12}, 1.2));
  for (double n : {84.0, 88.0, 91.0}) s.AddBell(0.01, Hz(n), 0.18, 0.4);
  s.Reverb(0.7, 0.2);
}

// 8: the last cube of a colour is gone and the score doubles: a quick bonus fanfare with echo.
void ColourCleared(Synth& s) {
  const double steps[] = {72, 76, 79, 84, 88};
  for (int i = 0; i < 5; ++i) {
    Tone t = Note(Wave::Square, 0.07 * i, 0.06, Hz(steps[i]), 0.2, {0.002, 0.05, 0.5, 0.05});
    t.duty = 0.25;
    t.lowPass = 5000.0;
    s.Add(t);
    s.AddBell(0.07 * i, Hz(steps[i] + 12), 0.1, 0.3);
  }
  s.Echo(0.14, 0.4, 3);
}

// --- Rotating rows ---------------------------------------------------------------------------

// 0: a rotation (restarted on every turn): a short airy swish.
void Swish(Synth& s) {
  s.Add(Burst(0.0, 0.08, FilterMode::BandPass, 900.0, 3500.0, 1.0, {0.015, 0.06, 0.6, 0.04}, 2.0));
  Tone t = Note(Wave::Sine, 0.0, 0.06, 500.0, 0.2, {0.01, 0.05, 0.4, 0.03});
  t.freqEnd = 800.0;
  s.Add(t);
}

// 1: a group starts fading: a falling glassy chime.
void Fade(Synth& s) {
  s.AddBell(0.0, Hz(91), 0.4, 0.5);
  s.AddBell(0.09, Hz(86), 0.35, 0.55);
  s.AddBell(0.18, Hz(79), 0.3, 0.6);
  s.Reverb(0.8, 0.25);
}

// 2: a row is pushed in: a low sliding thump.
void RowShove(Synth& s) {
  Tone t = Note(Wave::Square, 0.0, 0.14, 70.0, 0.3, {0.01, 0.1, 0.6, 0.06});
  t.freqEnd = 55.0;
  t.lowPass = 700.0;
  s.Add(t);
  s.Add(Burst(0.0, 0.12, FilterMode::BandPass, 1400.0, 500.0, 0.8, {0.01, 0.1, 0.5, 0.06}, 1.5));
  Tone thud = Note(Wave::Sine, 0.12, 0.05, 140.0, 0.8, {0.001, 0.05, 0.0, 0.06});
  thud.freqEnd = 60.0;
  s.Add(thud);
}

// 3: the score doubles: two bright rising bells over a soft major chord.
void Double(Synth& s) {
  s.AddBell(0.0, Hz(84), 0.45, 0.5);
  s.AddBell(0.12, Hz(91), 0.45, 0.7);
  for (double n : {72.0, 76.0, 79.0}) {
    Tone t = Note(Wave::Triangle, 0.12, 0.3, Hz(n), 0.15, {0.01, 0.2, 0.5, 0.3});
    s.Add(t);
  }
  s.Add(Burst(0.12, 0.2, FilterMode::HighPass, 6000.0, 0.0, 0.12, {0.01, 0.15, 0.2, 0.15}));
  s.Reverb(0.9, 0.25);
}

struct Design {
  const char* path;
  void (*make)(Synth&);
  double peakDb;  // the loudest sample; the small sounds heard many times a second sit lower
};

constexpr Design kDesigns[] = {
    {"wav/i0.wav", Click, kSoundPeakDb},
    {"wav/i1.wav", Win, kSoundPeakDb},
    {"wav/i2.wav", Lose, kSoundPeakDb},
    {"wav/tumbletile/g1.wav", GroupBurst, kSoundPeakDb},
    {"wav/tumbletile/g2.wav", HoverBlip, kQuietestPeakDb},
    {"wav/tumbletile/g3.wav", Land, kSoundPeakDb - 2.0},
    {"wav/tumbletile/g4.wav", Tick, kQuietestPeakDb},
    {"wav/tumbletile/g5.wav", RowPush, kSoundPeakDb},
    {"wav/tumbletile/g6.wav", ThreeLeft, kSoundPeakDb},
    {"wav/tumbletile/g7.wav", ScoreSparkle, kSoundPeakDb},
    {"wav/tumbletile/g8.wav", Danger, kSoundPeakDb},
    {"wav/tumbletile/g9.wav", Bomb, kSoundPeakDb},
    {"wav/FacetRun/g0.wav", Launch, kSoundPeakDb},
    {"wav/FacetRun/g1.wav", NewCubes, kSoundPeakDb},
    {"wav/FacetRun/g2.wav", GroupRemoved, kSoundPeakDb},
    {"wav/FacetRun/g3.wav", ColourCleared, kSoundPeakDb},
    {"wav/GRush/g0.wav", Swish, kSoundPeakDb - 1.0},
    {"wav/GRush/g1.wav", Fade, kSoundPeakDb},
    {"wav/GRush/g2.wav", RowShove, kSoundPeakDb},
    {"wav/GRush/g3.wav", Double, kSoundPeakDb},
};

}  // namespace

std::vector<GeneratedFile> MakeSounds() {
  std::vector<GeneratedFile> files;
  std::uint64_t seed = 0x5EED50D5ull;
  for (const Design& d : kDesigns) {
    Synth synth(kSoundRate, seed++);
    d.make(synth);
    synth.Finish(d.peakDb);
    files.push_back({d.path, EncodeWav16(synth.Pcm16(), kSoundRate)});
  }
  return files;
}

bool WriteSounds(const std::string& dataDir, std::string& message) {
  return WriteGeneratedFiles(dataDir, MakeSounds(), message);
}

}  // namespace tilebox::generator
