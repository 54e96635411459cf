// The installed audio device: the SDL device by default, the headless recorder in tests.
#include "platform/Audio.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "platform/HeadlessAudio.h"

namespace platform {
namespace {
std::mutex installLock;
std::atomic<AudioDevice*> currentDevice{nullptr};

// Owns the installed device. Built on first use, which happens while the first of the global
// players is constructed, so it outlives both.
std::unique_ptr<AudioDevice>& Owned() {
  static std::unique_ptr<AudioDevice> owned;
  return owned;
}
}  // namespace

AudioDevice& audio() {
  if (AudioDevice* d = currentDevice.load(std::memory_order_acquire)) return *d;
  std::lock_guard lk(installLock);
  auto& owned = Owned();
  if (!owned) {
    owned = MakeSdlAudio();
    currentDevice.store(owned.get(), std::memory_order_release);
  }
  return *owned;
}

std::unique_ptr<AudioDevice> InstallAudio(std::unique_ptr<AudioDevice> device) {
  std::lock_guard lk(installLock);
  auto& owned = Owned();
  auto previous = std::exchange(owned, std::move(device));
  currentDevice.store(owned.get(), std::memory_order_release);
  return previous;
}

HeadlessAudio& InstallHeadlessAudio() {
  // A recorder already installed is reset rather than replaced: the music thread may be inside
  // one of its calls, so it must stay alive.
  if (auto* installed = dynamic_cast<HeadlessAudio*>(currentDevice.load(std::memory_order_acquire))) {
    installed->Reset();
    return *installed;
  }
  auto device = std::make_unique<HeadlessAudio>();
  HeadlessAudio& ref = *device;
  InstallAudio(std::move(device));
  return ref;
}

}  // namespace platform
