// Ends the test process if the code under test blocks for longer than a few seconds (an open that waits on a pipe).
#pragma once

#include <unistd.h>

namespace tilebox::test {

// While it lives, an alarm is set: SIGALRM's default action ends the process, so a call that would
// wait for ever fails the test at once instead of holding the test run.
class HangGuard {
 public:
  explicit HangGuard(unsigned seconds = 10) { ::alarm(seconds); }
  ~HangGuard() { ::alarm(0); }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
};

}  // namespace tilebox::test
