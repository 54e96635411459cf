// The file layer: program paths resolved against the working folder, whole-file reads and safe writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Turns a program path into a path of this system: backslashes become '/', a leading separator
// means the working folder. When that exact path does not exist, each component is matched
// ignoring letter case; the first match wins. A path that matches nothing comes back normalised.
std::string ResolvePath(const std::string& programPath);

// What a read of a whole file found.
enum class ReadOutcome {
  kRead,        // the bytes are in `out`
  kMissing,     // nothing at the path, or a folder on the way is missing
  kUnreadable,  // something is there that cannot be read whole: no permission, not a plain file, a read error
  kTooLarge,    // a plain file larger than the limit
};

// Opens a plain file for reading (mode "r" or "rb") on the resolved path; null for anything else,
// a named pipe or a device included, which are refused at once instead of waited on.
std::FILE* OpenFile(const std::string& programPath, const char* mode);

// Reads the whole of a plain file; its size is checked against maxBytes before reading. Anything
// but a plain file is refused without waiting. `out` is assigned only when the file was read.
ReadOutcome ReadFile(const std::string& programPath, std::vector<std::uint8_t>& out,
                     std::size_t maxBytes = std::size_t(64) << 20);
// ReadFile, true when the file was read.
bool ReadWholeFile(const std::string& programPath, std::vector<std::uint8_t>& out,
                   std::size_t maxBytes = std::size_t(64) << 20);

// True when a plain file stands at the path.
bool IsRegularFile(const std::string& programPath);

// Writes the bytes to a temporary file in the same folder, flushes it to disk and renames it
// over the target. The temporary ("NAME.tmp-XXXXXX") has a name made by mkstemp and is created
// only where nothing stands, so a link planted in the folder is never followed; it is locked
// (flock) from its creation until it has been renamed, so that another copy of the program in the
// same folder does not take it for one a killed run left (RemoveStaleTemporaries); it takes the
// mode the target had (0644 less the umask for a new file). False, with the previous file left as
// it was, when any step fails, a write past the file-size limit included (SIGXFSZ is ignored
// before every write).
bool WriteFileAtomic(const std::string& programPath, const void* data, std::size_t size);

// A write past the file-size limit (ulimit -f) must fail like a full disk, not end the process:
// every writer ignores SIGXFSZ before it writes, whatever else set it since.
void IgnoreFileSizeSignal();

// True for the name of a temporary file of WriteFileAtomic, of this build or of earlier ones.
bool IsTemporaryName(const std::string& name);
// Deletes the temporary files that writes cut short (a killed process) left in the folder: plain
// files with a temporary's name that no live writer holds locked. Returns how many went.
int RemoveStaleTemporaries(const std::string& programFolder);

// Renames a file to its name + suffix, or + suffix + "-2", "-3" ... when that name is taken: no
// file is ever replaced. The new path, or empty when the file could not be moved.
std::string MoveAside(const std::string& programPath, const std::string& suffix);

// Creates a folder (one level) when it does not exist; true when it exists afterwards.
bool MakeFolder(const std::string& programPath);

bool FileExists(const std::string& programPath);

}  // namespace platform
