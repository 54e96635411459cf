// The pack's random generator: state = state x 22695477 + 1, output bits 16..30.
#include "engine/Random.h"

namespace tilebox {
namespace {
thread_local std::uint32_t t_state = 1;

inline void Advance() { t_state = t_state * 22695477u + 1u; }
}  // namespace

int Rand() {
  Advance();
  return static_cast<int>((t_state >> 16) & 0x7FFFu);
}

int RandBelow(int n) { return n > 0 ? Rand() % n : 0; }

void SeedRand(std::uint32_t seed) {
  t_state = seed;
  Advance();
}

std::uint32_t RandState() { return t_state; }
void SetRandState(std::uint32_t state) { t_state = state; }

}  // namespace tilebox
