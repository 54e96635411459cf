// Shared main of the test binaries: runs GoogleTest with the headless platform installed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/HeadlessHost.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests never open a real display or sound card unless they choose a driver themselves.
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  platform::InstallHeadless();
  return RUN_ALL_TESTS();
}
