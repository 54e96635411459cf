// A small offline synthesizer: band-limited oscillators, envelopes, filtered noise, echo and reverb.
#include "tools/generator/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tilebox::generator {

namespace {

// Renders sound offline by mixing into one growing buffer of double samples. Each Add call sums a
// tone or a noise burst onto what is already there, and AddBell builds its sound from several
// tones. Echo, Reverb and LowPass rework the whole buffer as it stands, so they reach only sounds
// added before them. Finish trims, fades and scales the result, and Pcm16 then converts it without
// changing the buffer.
constexpr double kPi = std::numbers::pi;

// Envelope level at time t of a note of `length` seconds (t may run into the release).
double EnvelopeAt(const Envelope& e, double length, double t) {
  // Linear rise, then an exponential approach to sustain: one decay time after the attack,
  // exp(-5), or about 0.7%, of the drop remains.
  auto held = [&e](double u) {
    if (u < e.attack) return u / e.attack;
    return e.sustain + (1.0 - e.sustain) * std::exp(-5.0 * (u - e.attack) / e.decay);
  };
  if (t < length) return held(t);
  const double r = t - length;
  if (r >= e.release) return 0.0;
  // The half cosine starts from the level reached at `length`, even inside the attack, so the
  // release begins without a jump.
  return held(length) * 0.5 * (1.0 + std::cos(kPi * r / e.release));
}

// The decay floor keeps EnvelopeAt from dividing by zero, and the other two prevent abrupt edges.
// An attack of 0.0005, as in Click's burst, becomes 0.001.
Envelope Safe(Envelope e) {
  e.attack = std::max(e.attack, 0.001);
  e.decay = std::max(e.decay, 0.001);
  e.release = std::max(e.release, 0.004);
  e.sustain = std::clamp(e.sustain, 0.0, 1.0);
  return e;
}

// Smooths the step of a saw or square at a phase wrap (polynomial band-limited step).
double PolyBlep(double t, double dt) {
  // Just after the wrap the correction runs from -1 to 0, and just before it from 0 to 1.
  // Subtracted from a saw, it makes both sides of the step meet at 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Topology-preserving state-variable filter (stable under fast cutoff changes).
class StateVariableFilter {
 public:
  explicit StateVariableFilter(double q) : k_(1.0 / std::max(q, 0.3)) {}
  void SetCutoff(double cutoff, int rate) {
    // tan() grows without bound towards half the sample rate, so the cutoff stops at 0.45 of it,
    // 19845 Hz at 44100.
    const double fc = std::clamp(cutoff, 10.0, 0.45 * rate);
    const double g = std::tan(kPi * fc / rate);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  double Process(double x, FilterMode mode) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    // Both states advance only after v1 and v2 are computed, because v2 still needs the old ic1_.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (mode) {
      case FilterMode::LowPass: return v2;
      case FilterMode::BandPass: return v1;
      case FilterMode::HighPass: return x - k_ * v1 - v2;
    }
    return v2;
  }

 private:
  double k_;
  // Zero until SetCutoff runs, and with zeros the low-pass and band-pass outputs stay silent, so
  // set the cutoff before the first Process.
  double a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

// Exponential glide from a to b (b <= 0: stays at a) at fraction u of the way.
double Glide(double a, double b, double u) { return b > 0.0 ? a * std::pow(b / a, u) : a; }

}  // namespace

// The noise seed must not be zero: xorshift maps zero to itself, which would turn the noise into a
// constant.
Synth::Synth(int sampleRate, std::uint64_t noiseSeed) : rate_(sampleRate), noiseState_(noiseSeed) {}

void Synth::Reserve(double endSeconds) {
  const auto n = static_cast<std::size_t>(std::ceil(endSeconds * rate_)) + 1;
  // Only ever grows, filling with silence, so sounds may be added in any order of start time.
  if (samples_.size() < n) samples_.resize(n, 0.0);
}

void Synth::Add(const Tone& tone) {
  const Envelope env = Safe(tone.env);
  const double total = tone.length + env.release;
  Reserve(tone.start + total);
  const auto first = static_cast<std::size_t>(std::lround(tone.start * rate_));
  const auto count = static_cast<std::size_t>(total * rate_);
  StateVariableFilter filter(0.707);
  // Phase is accumulated per sample instead of computed from t, so glides and vibrato bend the
  // pitch without breaking the waveform.
  double phase = 0.0;
  double tri = 0.0;
  for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const double t = static_cast<double>(i) / rate_;
    // The glide ends at tone.length and the final pitch holds through the release. A gliding tone
    // needs a length above zero.
    double f = Glide(tone.freq, tone.freqEnd, std::min(t / tone.length, 1.0));
    if (tone.vibratoHz > 0.0) {
      // 1200 cents make an octave, so a depth of 35 moves the pitch by about 2% each way.
      f *= std::pow(2.0, tone.vibratoCents / 1200.0 * std::sin(2.0 * kPi * tone.vibratoHz * t));
    }
    // Staying below half a cycle per sample also means the single subtraction at the loop's end is
    // enough to wrap the phase.
    const double dt = std::min(f / rate_, 0.45);
    double v = 0.0;
    switch (tone.wave) {
      case Wave::Sine: v = std::sin(2.0 * kPi * phase); break;
      case Wave::Triangle: tri = 4.0 * std::abs(phase - 0.5) - 1.0; v = tri; break;
      case Wave::Saw: v = 2.0 * phase - 1.0 - PolyBlep(phase, dt); break;
      case Wave::Square: {
        // The wave rises at phase 0 and falls at duty. The second correction is shifted to wrap at
        // the fall: with duty 0.25, phase 0.25 maps to 0.
        v = (phase < tone.duty ? 1.0 : -1.0) + PolyBlep(phase, dt) -
            PolyBlep(std::fmod(phase + 1.0 - tone.duty, 1.0), dt);
        break;
      }
    }
    if (tone.lowPass > 0.0) {
      filter.SetCutoff(tone.lowPass, rate_);
      v = filter.Process(v, FilterMode::LowPass);
    }
    double level = tone.gain * EnvelopeAt(env, tone.length, t);
    if (tone.tremoloHz > 0.0) {
      // Starts at full level and dips to 1 - tremoloDepth, so a depth of 0.7 swings between 1.0
      // and 0.3.
      level *= 1.0 - tone.tremoloDepth * 0.5 * (1.0 - std::cos(2.0 * kPi * tone.tremoloHz * t));
    }
    samples_[first + i] += v * level;
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
  }
}

void Synth::Add(const Noise& noise) {
  const Envelope env = Safe(noise.env);
  const double total = noise.length + env.release;
  Reserve(noise.start + total);
  const auto first = static_cast<std::size_t>(std::lround(noise.start * rate_));
  const auto count = static_cast<std::size_t>(total * rate_);
  StateVariableFilter filter(noise.resonance);
  for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const double t = static_cast<double>(i) / rate_;
    // Updating every 16 samples saves a tan() per sample, and i = 0 sets the filter up before its
    // first use.
    if (i % 16 == 0) filter.SetCutoff(Glide(noise.cutoff, noise.cutoffEnd, std::min(t / noise.length, 1.0)), rate_);
    // xorshift64: white noise in [-1, 1).
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 7;
    noiseState_ ^= noiseState_ << 17;
    // The top 53 bits fit a double exactly. noiseState_ carries over between calls, so reordering
    // bursts changes their samples.
    const double white = static_cast<double>(noiseState_ >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    samples_[first + i] += filter.Process(white, noise.mode) * noise.gain * EnvelopeAt(env, noise.length, t);
  }
}

void Synth::AddBell(double start, double freq, double gain, double decay) {
  static constexpr double kRatio[] = {1.0, 2.0, 2.76, 4.07, 5.40};
  static constexpr double kGain[] = {1.0, 0.45, 0.3, 0.14, 0.08};
  for (std::size_t i = 0; i < std::size(kRatio); ++i) {
    // Ratios ascend, so the first partial too high for the sample rate ends the loop. At 44100 the
    // limit is 18522 Hz, so a 5000 Hz bell keeps three partials.
    if (freq * kRatio[i] > 0.42 * rate_) break;
    Tone t;
    t.freq = freq * kRatio[i];
    t.start = start;
    t.gain = gain * kGain[i];
    // Higher partials die sooner: the fifth gets decay / 3.8.
    const double d = decay / (1.0 + 0.7 * static_cast<double>(i));
    t.env = {0.002, d, 0.0, d * 0.6};
    t.length = d;
    Add(t);
  }
}

void Synth::Echo(double delay, double feedback, int repeats) {
  const auto d = static_cast<std::size_t>(std::lround(delay * rate_));
  if (d == 0 || repeats <= 0) return;
  // Repeats are taken from this copy, so echoes are not echoed again. Feedback 0.4 with three
  // repeats gives gains 0.4, 0.16 and 0.064.
  const std::vector<double> dry = samples_;
  samples_.resize(dry.size() + d * static_cast<std::size_t>(repeats), 0.0);
  double g = 1.0;
  for (int k = 1; k <= repeats; ++k) {
    g *= feedback;
    const std::size_t off = d * static_cast<std::size_t>(k);
    for (std::size_t i = 0; i < dry.size(); ++i) samples_[i + off] += dry[i] * g;
  }
}

void Synth::Reverb(double roomSize, double wet) {
  static constexpr double kCombMs[] = {29.7, 37.1, 41.1, 43.7};
  static constexpr double kAllPassMs[] = {5.0, 1.7};
  // Extra seconds for the reverb to ring out; a roomSize of 0.5 adds 0.6 s.
  const double tail = 1.2 * roomSize;
  const std::vector<double> dry = [this, tail] {
    std::vector<double> v = samples_;
    v.resize(samples_.size() + static_cast<std::size_t>(tail * rate_), 0.0);
    return v;
  }();
  std::vector<double> sum(dry.size(), 0.0);
  for (double ms : kCombMs) {
    const auto d = static_cast<std::size_t>(ms * roomSize * rate_ / 1000.0) + 1;
    std::vector<double> line(d, 0.0);
    double damp = 0.0;
    for (std::size_t i = 0; i < dry.size(); ++i) {
      // Each slot of the ring holds what was written d samples earlier, so it must be read before
      // it is overwritten.
      const double out = line[i % d];
      damp = out * 0.7 + damp * 0.3;  // darker repeats
      // The feedback factor must stay below 1 for the repeats to die away.
      line[i % d] = dry[i] + damp * 0.78;
      sum[i] += out * 0.25;
    }
  }
  for (double ms : kAllPassMs) {
    const auto d = static_cast<std::size_t>(ms * rate_ / 1000.0) + 1;
    std::vector<double> line(d, 0.0);
    for (std::size_t i = 0; i < sum.size(); ++i) {
      const double delayed = line[i % d];
      const double in = sum[i] + delayed * 0.7;
      line[i % d] = in;
      // The all-passes run in series on the summed combs, smearing the echoes in time while
      // leaving the frequency balance alone.
      sum[i] = delayed - in * 0.7;
    }
  }
  samples_.resize(dry.size(), 0.0);
  for (std::size_t i = 0; i < dry.size(); ++i) samples_[i] = dry[i] + sum[i] * wet;
}

void Synth::LowPass(double cutoff) {
  StateVariableFilter filter(0.707);
  filter.SetCutoff(cutoff, rate_);
  for (double& s : samples_) s = filter.Process(s, FilterMode::LowPass);
}

void Synth::Finish(double peakDb) {
  // DC blocker (one-pole high-pass near 15 Hz).
  const double r = 1.0 - 2.0 * kPi * 15.0 / rate_;
  double x1 = 0.0, y1 = 0.0;
  for (double& s : samples_) {
    const double y = s - x1 + r * y1;
    x1 = s;
    y1 = y;
    s = y;
  }
  double peak = 0.0;
  for (double s : samples_) peak = std::max(peak, std::abs(s));
  // A silent or empty buffer leaves here, before the division by peak.
  if (peak <= 0.0) return;
  // Trailing samples below -66 dB of the peak are dropped.
  std::size_t end = samples_.size();
  while (end > 0 && std::abs(samples_[end - 1]) < peak * 5e-4) --end;
  samples_.resize(end);
  // Fades come after trimming so that the new end reaches zero: about 1 ms in and 10 ms out, or
  // less for a shorter buffer.
  const auto fadeIn = std::min<std::size_t>(samples_.size(), static_cast<std::size_t>(rate_ / 1000));
  const auto fadeOut = std::min<std::size_t>(samples_.size(), static_cast<std::size_t>(rate_ / 100));
  for (std::size_t i = 0; i < fadeIn; ++i) samples_[i] *= static_cast<double>(i) / static_cast<double>(fadeIn);
  for (std::size_t i = 0; i < fadeOut; ++i) {
    samples_[samples_.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fadeOut);
  }
  // Measured again because the fades may have lowered the loudest sample.
  peak = 0.0;
  for (double s : samples_) peak = std::max(peak, std::abs(s));
  if (peak <= 0.0) return;
  // Decibels to amplitude: -4 dB makes the peak about 0.631 of full scale.
  const double scale = std::pow(10.0, peakDb / 20.0) / peak;
  for (double& s : samples_) s *= scale;
}

std::vector<std::int16_t> Synth::Pcm16() const {
  std::vector<std::int16_t> pcm(samples_.size());
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    // Clamping keeps samples beyond full scale from wrapping to the opposite sign.
    pcm[i] = static_cast<std::int16_t>(std::clamp(std::lround(samples_[i] * 32767.0), -32767l, 32767l));
  }
  return pcm;
}

}  // namespace tilebox::generator
