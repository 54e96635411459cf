// The installed host, the fatal-exit hook and the address check shared by both backends.
#include "platform/Host.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {

std::unique_ptr<Host> MakeSdlHost();  // SdlHost.cpp

namespace {
std::unique_ptr<Host>& Installed() {
  static std::unique_ptr<Host> installed;
  return installed;
}

FatalExitHook& ExitHook() {
  static FatalExitHook hook;
  return hook;
}
}  // namespace

Host& host() {
  auto& h = Installed();
  if (!h) h = MakeSdlHost();
  return *h;
}

std::unique_ptr<Host> InstallHost(std::unique_ptr<Host> h) {
  return std::exchange(Installed(), std::move(h));
}

bool HostInstalled() { return Installed() != nullptr; }

void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
  // The C library raises the size from which a block gets its own mapping to that of every such
  // block freed: after the intro's pictures went, the screens' pictures and buffers came from the
  // heap, whose freed pages stay the program's. A fixed size keeps them apart.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void FatalExit(int code) {
  if (ExitHook()) ExitHook()(code);
  std::exit(code);
}

void ExitAtOnce(int code) {
  if (ExitHook()) ExitHook()(code);
  std::fflush(nullptr);
  std::_Exit(code);
}

FatalExitHook SetFatalExitHook(FatalExitHook hook) { return std::exchange(ExitHook(), std::move(hook)); }

bool IsOpenableUrl(const std::string& url) {
  std::size_t hostStart = 0;
  if (url.rfind("http://", 0) == 0) {
    hostStart = 7;
  } else if (url.rfind("https://", 0) == 0) {
    hostStart = 8;
  } else {
    return false;
  }
  if (url.size() <= hostStart || url[hostStart] == '/') return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace platform
