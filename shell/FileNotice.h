// Tells the player about a file the program could not save (or read), once per file and program run.
#pragma once

#include <string>

namespace tilebox {

// Shows `text` in a message box unless the same notice was shown for the same path already in
// this program run. True when the box was shown.
bool NoticeOncePerFile(const std::string& path, const std::string& text);

// The notice of a save that failed, naming the file: the copy on disk is the one written before.
std::string FailedSaveText(const std::string& path);
// NoticeOncePerFile with FailedSaveText.
void ReportFailedSave(const std::string& path);

// Forgets which files were noticed (the start of a run; tests).
void ForgetFileNotices();

}  // namespace tilebox
