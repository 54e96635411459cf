// A small offline synthesizer: band-limited oscillators, envelopes, filtered noise, echo and reverb.
#pragma once

#include <cstdint>
#include <vector>

namespace tilebox::generator {

enum class Wave { Sine, Triangle, Square, Saw };

// Attack, decay to the sustain level, and a release that starts at the end of the note's length.
// Every stage is at least a few milliseconds long, so no note starts or stops with a click.
struct Envelope {
  double attack = 0.005;
  double decay = 0.05;
  double sustain = 1.0;
  double release = 0.05;
};

// One oscillator note. The pitch glides exponentially from `freq` to `freqEnd` over the note's
// length (0 = no glide); vibrato modulates the pitch, tremolo the level.
struct Tone {
  Wave wave = Wave::Sine;
  double start = 0.0;   // seconds
  double length = 0.1;  // seconds before the release
  double freq = 440.0;
  double freqEnd = 0.0;
  double gain = 1.0;
  Envelope env;
  double duty = 0.5;  // square only
  double vibratoHz = 0.0;
  double vibratoCents = 0.0;
  double tremoloHz = 0.0;
  double tremoloDepth = 0.0;  // 0..1
  double lowPass = 0.0;       // Hz; 0 = unfiltered
};

// A burst of white noise through a resonant state-variable filter whose cutoff glides
// exponentially from `cutoff` to `cutoffEnd`.
enum class FilterMode { LowPass, BandPass, HighPass };
struct Noise {
  double start = 0.0;
  double length = 0.1;
  double cutoff = 2000.0;
  double cutoffEnd = 0.0;
  double resonance = 0.7;  // 0.5 gentle .. 5 sharp
  FilterMode mode = FilterMode::LowPass;
  double gain = 1.0;
  Envelope env;
};

// A mono buffer that notes are mixed into, then shaped and turned into 16-bit samples.
class Synth {
 public:
  Synth(int sampleRate, std::uint64_t noiseSeed);

  void Add(const Tone& tone);
  void Add(const Noise& noise);
  // A bell-like note: a tone with inharmonic partials decaying at their own rates.
  void AddBell(double start, double freq, double gain, double decay);

  // Feedback delay: `repeats` echoes, each `feedback` times the one before.
  void Echo(double delay, double feedback, int repeats);
  // A short Schroeder reverb (parallel combs into series all-passes), mixed in at `wet`.
  void Reverb(double roomSize, double wet);
  void LowPass(double cutoff);

  // Final shaping: removes DC, trims trailing silence, fades both ends over a few milliseconds
  // and scales the peak to `peakDb` dBFS.
  void Finish(double peakDb);
  // The samples as 16-bit PCM (rounded, clamped).
  std::vector<std::int16_t> Pcm16() const;

 private:
  void Reserve(double endSeconds);

  int rate_;
  std::uint64_t noiseState_;
  std::vector<double> samples_;
};

}  // namespace tilebox::generator
