// tilebox-song-compare: how far one offline render of a song (tilebox-song-render) lies from another,
// and how much of a render lies above a frequency.
// Usage: tilebox-song-compare BEFORE.raw AFTER.raw [HZ]: both 16-bit stereo at 44100 Hz, each taken
// from its first sounding sample (the silence before the song depends on the machine) to the end of
// the shorter. Prints the signal's RMS and peak, the difference's RMS and peak in dB relative to
// them, and the share of BEFORE's power above HZ (default 10000) in dB, through a fourth-order
// high-pass filter.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr double kRate = 44100;

std::vector<std::int16_t> Samples(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> s(bytes.size() / 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                     (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return s;
}

// The first sample of the first frame that sounds.
std::size_t Start(const std::vector<std::int16_t>& s) {
  std::size_t i = 0;
  while (i + 1 < s.size() && s[i] == 0 && s[i + 1] == 0) i += 2;
  return i;
}

double Db(double ratio) { return ratio > 0 ? 20 * std::log10(ratio) : -999; }

// A second-order Butterworth high-pass section (the bilinear transform), run on one channel.
struct HighPass {
  double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  HighPass(double hz, double q) {
    const double w = 2 * M_PI * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    b0 = (1 + c) / 2 / a0;
    b1 = -(1 + c) / a0;
    b2 = b0;
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: tilebox-song-compare BEFORE.raw AFTER.raw [HZ]\n", stderr);
    return 2;
  }
  const auto a = Samples(argv[1]), b = Samples(argv[2]);
  const double hz = argc > 3 ? std::atof(argv[3]) : 10000;
  const std::size_t sa = Start(a), sb = Start(b);
  const std::size_t n = std::min(a.size() - sa, b.size() - sb) & ~std::size_t(1);
  double power = 0, diffPower = 0, peak = 0, diffPeak = 0, highPower = 0;
  // Fourth order: two sections of Q 0.541 and 1.307, one pair for each channel.
  HighPass high[2][2] = {{{hz, 0.541}, {hz, 1.307}}, {{hz, 0.541}, {hz, 1.307}}};
  for (std::size_t i = 0; i < n; ++i) {
    const double x = a[sa + i], d = double(b[sb + i]) - x;
    power += x * x;
    diffPower += d * d;
    peak = std::max(peak, std::abs(x));
    diffPeak = std::max(diffPeak, std::abs(d));
    auto& h = high[i % 2];
    const double y = h[1](h[0](x));
    highPower += y * y;
  }
  const double rms = n ? std::sqrt(power / double(n)) : 0;
  std::printf("%.1f s; signal RMS %.1f dBFS, peak %.1f dBFS; difference RMS %.1f dB, peak %.1f dB; above %.0f Hz %.1f dB\n",
              double(n) / 2 / kRate, Db(rms / 32768), Db(peak / 32768),
              Db(std::sqrt(diffPower / double(std::max<std::size_t>(n, 1))) / rms), Db(diffPeak / peak), hz,
              Db(std::sqrt(highPower / power)));
  return 0;
}
