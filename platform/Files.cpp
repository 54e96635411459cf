// The file layer: program paths, case-insensitive fallback, whole reads and atomic writes.
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Splits a normalised relative or absolute path into its components.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// The entry of `folder` whose name equals `name` ignoring letter case, or empty.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

constexpr const char* kTemporaryMarker = ".tmp-";

// Opens a plain file for reading without ever waiting: a named pipe or a device at the path would
// hold the open (or the first read) until something writes to it. -1, with what was found, for
// anything but a plain file that opens; its size in `size`.
int OpenForReading(const std::string& path, ReadOutcome& outcome, std::size_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    outcome = errno == ENOENT || errno == ENOTDIR ? ReadOutcome::kMissing : ReadOutcome::kUnreadable;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    outcome = ReadOutcome::kUnreadable;
    return -1;
  }
  size = static_cast<std::size_t>(st.st_size);
  // Plain files never block; the flag goes so that the stream reads as usual.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The mode a replacement takes: the file's own when a plain file stands there, else the usual
// 0644 less the process's umask (read without changing it).
mode_t ModeOfReplacement(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  mode_t mask = 022;
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(status);
  }
  return 0644 & ~mask;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::string ResolvePath(const std::string& programPath) {
  std::string path = programPath;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // A leading separator means the working folder.
  std::size_t start = 0;
  while (start < path.size() && path[start] == '/') ++start;
  path.erase(0, start);
  if (path.empty() || Exists(path)) return path;

  std::string resolved;
  for (const std::string& part : Components(path)) {
    std::string next = resolved.empty() ? part : resolved + "/" + part;
    if (part != "." && part != ".." && !Exists(next)) {
      const std::string match = FindIgnoringCase(resolved, part);
      if (match.empty()) return path;  // nothing matches: the normalised path
      next = resolved.empty() ? match : resolved + "/" + match;
    }
    resolved = std::move(next);
  }
  return resolved;
}

std::FILE* OpenFile(const std::string& programPath, const char* mode) {
  ReadOutcome outcome = ReadOutcome::kMissing;
  std::size_t size = 0;
  const int fd = OpenForReading(ResolvePath(programPath), outcome, size);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, mode);
  if (file == nullptr) ::close(fd);
  return file;
}

namespace {

// A large buffer about to be written whole gets its pages in one call instead of a fault for each
// (the pictures read at start-up are up to some hundred kilobytes; here a fault costs several
// microseconds). Where the system cannot (before Linux 5.14) the pages come one by one as before.
void MapInAtOnce(void* start, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
  constexpr std::size_t kLarge = std::size_t(64) << 10;
  if (size < kLarge) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(start) + size) / page * page;
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)size;
#endif
}

}  // namespace

ReadOutcome ReadFile(const std::string& programPath, std::vector<std::uint8_t>& out, std::size_t maxBytes) {
  ReadOutcome outcome = ReadOutcome::kMissing;
  std::size_t size = 0;
  const int fd = OpenForReading(ResolvePath(programPath), outcome, size);
  if (fd < 0) return outcome;
  if (size > maxBytes) {
    ::close(fd);
    return ReadOutcome::kTooLarge;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(size);
  MapInAtOnce(bytes.data(), size);
  bytes.resize(size);
  std::size_t got = 0;
  bool failed = false;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // A read error, or a file that shrank while it was read: not read whole.
  if (failed || got != bytes.size()) return ReadOutcome::kUnreadable;
  out = std::move(bytes);
  return ReadOutcome::kRead;
}

bool ReadWholeFile(const std::string& programPath, std::vector<std::uint8_t>& out, std::size_t maxBytes) {
  return ReadFile(programPath, out, maxBytes) == ReadOutcome::kRead;
}

bool IsRegularFile(const std::string& programPath) {
  struct stat st {};
  return ::stat(ResolvePath(programPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// A new temporary beside the target, open for writing and locked while it is written, so that a
// starting copy of the program in the same folder leaves it alone (RemoveStaleTemporaries). -1
// when none can be made.
int CreateLockedTemporary(const std::string& target, std::string& temp) {
  // A starting copy may take the name between its creation and the lock: then it is gone (no link
  // left) by the time the lock is held, and another name is tried.
  constexpr int kTries = 4;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // A name no one can foresee, created only if nothing stands there (a planted link included).
    temp = target + kTemporaryMarker + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    ::close(fd);
  }
  return -1;
}

}  // namespace

bool WriteFileAtomic(const std::string& programPath, const void* data, std::size_t size) {
  IgnoreFileSizeSignal();
  const std::string target = ResolvePath(programPath);
  if (target.empty()) return false;
  std::string temp;
  const int fd = CreateLockedTemporary(target, temp);
  if (fd < 0) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  bool ok = ::fchmod(fd, ModeOfReplacement(target)) == 0;
  while (ok && done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  // Renamed while the lock is still held: until then the temporary is this writer's.
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  ::close(fd);  // after fsync nothing is left for close to report; the lock goes with it
  if (!ok) return false;
  // Make the rename itself durable.
  const std::string folder = FolderOf(target);
  const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool IsTemporaryName(const std::string& name) {
  // This layer's temporaries: NAME.tmp-XXXXXX, six letters or digits from mkstemp.
  const std::size_t marker = name.rfind(kTemporaryMarker);
  if (marker != std::string::npos && marker > 0 && name.size() == marker + std::strlen(kTemporaryMarker) + 6) {
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(name.size() - 6), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
  }
  // Those of earlier builds: NAME.tmp.PID.COUNT.
  const std::size_t old = name.rfind(".tmp.");
  if (old == std::string::npos || old == 0) return false;
  const std::string tail = name.substr(old + 5);
  const std::size_t dot = tail.find('.');
  auto digits = [](const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return dot != std::string::npos && digits(tail.substr(0, dot)) && digits(tail.substr(dot + 1));
}

int RemoveStaleTemporaries(const std::string& programFolder) {
  const std::string folder = ResolvePath(programFolder);
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return 0;
  const int dfd = ::dirfd(dir);
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    // Only plain files: a link or a folder of that name is nothing this layer made.
    struct stat st {};
    if (::fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    // A temporary that another copy of the program is writing now is locked by it: that one stays.
    const int fd = ::openat(dfd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino;
    if (same && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(dfd, entry->d_name, 0) == 0) ++removed;
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

std::string MoveAside(const std::string& programPath, const std::string& suffix) {
  const std::string path = ResolvePath(programPath);
  if (path.empty()) return {};
  constexpr int kNamesTried = 100;
  for (int n = 1; n <= kNamesTried; ++n) {
    std::string aside = path + suffix;
    if (n > 1) aside += '-' + std::to_string(n);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return {};
    // A file system without the exclusive rename: a new link fails just as surely on a taken name.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      ::unlink(path.c_str());
      return aside;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

bool MakeFolder(const std::string& programPath) {
  const std::string path = ResolvePath(programPath);
  if (path.empty()) return true;
  if (::mkdir(path.c_str(), 0755) == 0) return true;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& programPath) { return Exists(ResolvePath(programPath)); }

}  // namespace platform
