// CIELAB conversion, CIEDE2000 and the colour-vision simulation matrices.
#include "tools/generator/ColourVision.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tilebox::generator {

namespace {

// Measures colours the way eyes do: 0xRRGGBB values are undone from sRGB gamma into linear light,
// which both the vision simulation and the Lab conversion need. Simulation mixes the linear
// channels with a 3x3 matrix and encodes the result back to 0xRRGGBB, so it can be passed on to
// ToLab. DeltaE then compares two Lab values, and nothing here keeps state.
double ToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
// The clamp is needed because the matrices can leave the range: pure green through kProtan gives
// red 1.05 and blue -0.05, which become 1 and 0.
double ToGamma(double v) {
  v = std::clamp(v, 0.0, 1.0);
  return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

void Linear(std::uint32_t rgb, double out[3]) {
  out[0] = ToLinear(((rgb >> 16) & 0xFF) / 255.0);
  out[1] = ToLinear(((rgb >> 8) & 0xFF) / 255.0);
  out[2] = ToLinear((rgb & 0xFF) / 255.0);
}

// Machado, Oliveira and Fernandes (2009), severity 1.0, in linear RGB.
constexpr double kProtan[9] = {0.152286, 1.052583, -0.204868, 0.114503, 0.786281, 0.099216,
                               -0.003882, -0.048116, 1.051998};
constexpr double kDeutan[9] = {0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413,
                               -0.011820, 0.042940, 0.968881};
constexpr double kTritan[9] = {1.255528, -0.076749, -0.178779, -0.078411, 0.930809, 0.147602,
                               0.004733, 0.691367, 0.303900};

}  // namespace

std::uint32_t SimulateVision(std::uint32_t rgb, Vision vision) {
  if (vision == Vision::Normal) return rgb & 0xFFFFFF;
  const double* m = vision == Vision::Protanopia ? kProtan : vision == Vision::Deuteranopia ? kDeutan : kTritan;
  double c[3];
  Linear(rgb, c);
  std::uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    // Each matrix row sums to 1 within rounding, so greys stay grey.
    double v = m[3 * i] * c[0] + m[3 * i + 1] * c[1] + m[3 * i + 2] * c[2];
    out = out << 8 | static_cast<std::uint32_t>(std::lround(ToGamma(v) * 255.0));
  }
  return out;
}

Lab ToLab(std::uint32_t rgb) {
  double c[3];
  Linear(rgb, c);
  // Dividing by the white point makes white come out near x = y = z = 1, hence L 100 with a and b
  // near 0.
  double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
  double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
  // The straight segment replaces the cube root near black, where its slope would grow without
  // limit; f(0) is 16/116, giving L 0.
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(Lab x, Lab y) {
  constexpr double kDeg = std::numbers::pi / 180;
  double c1 = std::hypot(x.a, x.b);
  double c2 = std::hypot(y.a, y.b);
  double cm = (c1 + c2) / 2;
  // Close to 0.5 for greyish pairs and near 0 for vivid ones, so a is stretched by up to half only
  // around neutral.
  double g = 0.5 * (1 - std::sqrt(std::pow(cm, 7) / (std::pow(cm, 7) + std::pow(25.0, 7))));
  double a1 = (1 + g) * x.a;
  double a2 = (1 + g) * y.a;
  double cp1 = std::hypot(a1, x.b);
  double cp2 = std::hypot(a2, y.b);
  auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    double h = std::atan2(b, a) / kDeg;
    return h < 0 ? h + 360 : h;
  };
  double h1 = hue(x.b, a1);
  double h2 = hue(y.b, a2);
  double dl = y.l - x.l;
  double dc = cp2 - cp1;
  double dh = 0;
  if (cp1 * cp2 != 0) {
    dh = h2 - h1;
    // Takes the short way round the hue circle: hues 350 and 10 differ by -340, which becomes 20.
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(dh / 2 * kDeg);
  double lm = (x.l + y.l) / 2;
  double cpm = (cp1 + cp2) / 2;
  // A grey has hue 0 here, so when either colour is grey the plain sum is the other one's hue and
  // must not be halved.
  double hm = h1 + h2;
  if (cp1 * cp2 != 0) {
    if (std::abs(h1 - h2) <= 180)
      hm = (h1 + h2) / 2;
    else
      hm = (h1 + h2 < 360) ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  double t = 1 - 0.17 * std::cos((hm - 30) * kDeg) + 0.24 * std::cos(2 * hm * kDeg) +
             0.32 * std::cos((3 * hm + 6) * kDeg) - 0.20 * std::cos((4 * hm - 63) * kDeg);
  double dTheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
  double rc = 2 * std::sqrt(std::pow(cpm, 7) / (std::pow(cpm, 7) + std::pow(25.0, 7)));
  double sl = 1 + 0.015 * std::pow(lm - 50, 2) / std::sqrt(20 + std::pow(lm - 50, 2));
  double sc = 1 + 0.045 * cpm;
  double sh = 1 + 0.015 * cpm * t;
  // Couples chroma and hue differences, strongest for vivid colours near hue 275; dc and dH must
  // therefore keep their signs.
  double rt = -std::sin(2 * dTheta * kDeg) * rc;
  return std::sqrt(std::pow(dl / sl, 2) + std::pow(dc / sc, 2) + std::pow(dH / sh, 2) +
                   rt * (dc / sc) * (dH / sh));
}

}  // namespace tilebox::generator
