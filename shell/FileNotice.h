// Tells the player about a file the program could not save (or read), once per file and program run.
#pragma once

#include <string>

namespace tilebox {

// Shows `text` in a message box unless the same notice was shown for the same path already in
// this program run. True when the box was shown.
bool NoticeOncePerFile(const std::string& path, const std::string& text);

// The notice of a save that failed, naming the file: the copy on disk is the one written before
// (`copyBefore`), or there is none. While the program closes (`closing`), the game does not go on:
// the notice says that what this session had is not saved: its game, its choices of skins, speed
// and explosion effect for a family's options file, or its settings (ContentOfFile).
std::string FailedSaveText(const std::string& path, bool closing = false, bool copyBefore = true);
// Tells of a failed save once per file and run: with FailedSaveText, of the closing kind while a
// ClosingSaves lives (a file told of during play is not told of again as the program closes).
void ReportFailedSave(const std::string& path);

// Marks the saves the program makes as it closes, while it lives.
class ClosingSaves {
 public:
  ClosingSaves();
  ~ClosingSaves();
  ClosingSaves(const ClosingSaves&) = delete;
  ClosingSaves& operator=(const ClosingSaves&) = delete;

 private:
  bool before_;
};

// Forgets which files were noticed (the start of a run; tests).
void ForgetFileNotices();

}  // namespace tilebox
