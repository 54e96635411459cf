// The copy of the process that shows a message box: its signals, its end, its link to the program.
#include "platform/BoxCopy.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <new>

namespace platform {

namespace {

// Shared between the program and its copies: the copy's id, and whether a termination signal came.
// The program writes `closing` and then reads `copy`; the copy writes `copy` and then reads
// `closing`: whichever comes second sees the other's write, so a signal never misses a box.
struct BoxCopyShared {
  std::atomic<pid_t> copy{0};
  std::atomic<int> closing{0};
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

BoxCopyShared* boxCopyShared = nullptr;
std::atomic<bool> boxShown{false};
pid_t boxProgramPid = 0;
volatile std::sig_atomic_t inBoxCopy = 0;

constexpr int kBoxCopySignals[] = {SIGTERM, SIGINT, SIGHUP};

// Runs in the child of every fork; acts only in the one made while a box is shown.
extern "C" void BecomeBoxCopy() {
  if (!boxShown.load()) return;
  inBoxCopy = 1;
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kBoxCopySignals) {
    std::signal(sig, SIG_DFL);  // the program's handler would only take note: the copy ends
    sigaddset(&set, sig);
  }
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  // Ends with the thread that forked it, the program's main thread.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != boxProgramPid) _exit(1);  // the program ended before the line above
  boxCopyShared->copy.store(getpid());
  if (boxCopyShared->closing.load()) _exit(1);
}

}  // namespace

void PrepareBoxCopies() {
  if (boxCopyShared != nullptr) return;
  void* page = mmap(nullptr, sizeof(BoxCopyShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return;
  boxCopyShared = new (page) BoxCopyShared;
  pthread_atfork(nullptr, nullptr, BecomeBoxCopy);
}

ShownBox::ShownBox() {
  if (boxCopyShared == nullptr) return;
  boxProgramPid = getpid();
  boxCopyShared->copy.store(0);
  boxShown.store(true);
}

ShownBox::~ShownBox() {
  boxShown.store(false);
  if (boxCopyShared != nullptr) boxCopyShared->copy.store(0);
}

bool ShownBox::Closing() const { return boxCopyShared != nullptr && boxCopyShared->closing.load() != 0; }

void CloseShownBoxes() noexcept {
  if (boxCopyShared == nullptr) return;
  boxCopyShared->closing.store(1);
  if (!boxShown.load()) return;
  const pid_t copy = boxCopyShared->copy.load();
  if (copy > 0) kill(copy, SIGTERM);
}

bool InBoxCopy() noexcept { return inBoxCopy != 0; }

}  // namespace platform
