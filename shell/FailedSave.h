// Telling the player that a file was not saved: one message per file and program run.
#pragma once

#include <string>

namespace tilebox {

// The message of a file that was not saved; %s is the file's path.
inline constexpr const char* kFailedSaveMessage = "Unable saving \"%s\"!\n The previous file is kept as it was.";

// Shows kFailedSaveMessage for the file, unless it was shown for that file before in this run.
void ReportFailedSave(const std::string& path);

}  // namespace tilebox
