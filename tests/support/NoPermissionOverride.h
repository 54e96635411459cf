// Makes file permissions hold for this thread even when the tests run as root (which reads any file).
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tilebox::test {

// While it lives, the thread's effective capabilities lack the overrides of file permissions
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH): a file without read permission cannot be opened, as
// for an ordinary user. The capabilities come back at the end; for an ordinary user nothing changes.
class NoPermissionOverride {
 public:
  NoPermissionOverride() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    changed_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~NoPermissionOverride() {
    if (changed_) ::syscall(SYS_capset, &header_, saved_);
  }
  NoPermissionOverride(const NoPermissionOverride&) = delete;
  NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool changed_ = false;
};

}  // namespace tilebox::test
