// Colour measures for checking the pack's colours: CIELAB distance and simulated colour-vision deficiencies.
#pragma once

#include <cstdint>

namespace tilebox::generator {

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };

struct Lab {
  double l = 0;
  double a = 0;
  double b = 0;
};

// 0xRRGGBB as seen with the given vision (full-severity simulation in linear light).
std::uint32_t SimulateVision(std::uint32_t rgb, Vision vision);
Lab ToLab(std::uint32_t rgb);
// CIEDE2000 colour difference; about 2 is just noticeable, 20 and more reads as another colour.
double DeltaE(Lab x, Lab y);

}  // namespace tilebox::generator
