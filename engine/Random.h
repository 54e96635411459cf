// The pack's random generator: one linear congruential sequence per thread.
#pragma once

#include <cstdint>

namespace tilebox {

// One draw from the calling thread's generator: 0 to 32767.
int Rand();
// A draw below n (n > 0); 0 for n <= 0.
int RandBelow(int n);
// Sets the calling thread's state to `seed` and advances it once.
void SeedRand(std::uint32_t seed);
// The calling thread's state (for tests and saved games).
std::uint32_t RandState();
void SetRandState(std::uint32_t state);

}  // namespace tilebox
