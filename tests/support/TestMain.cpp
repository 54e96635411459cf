// Shared main of the test binaries: runs GoogleTest with the headless platform installed.
#include <gtest/gtest.h>

#include "platform/HeadlessHost.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::InstallHeadless();
  return RUN_ALL_TESTS();
}
