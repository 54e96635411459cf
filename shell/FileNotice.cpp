// The once-per-file notices about files that could not be saved or read.
#include "shell/FileNotice.h"

#include <set>
#include <utility>

#include "engine/Window.h"
#include "platform/Files.h"
#include "shell/SavedGameState.h"

namespace tilebox {

namespace {

// The notices shown in this run: file and text, so that a save failing and a read failing are
// told apart, and each only once.
std::set<std::pair<std::string, std::string>>& NoticedFiles() {
  static std::set<std::pair<std::string, std::string>> files;
  return files;
}

bool closingNow = false;

// Shows `text` unless a notice of the same sort (`sort`, the notice's text in general) was shown
// for the path in this run.
bool ShowOnce(const std::string& path, const std::string& sort, const std::string& text) {
  if (!NoticedFiles().insert({path, sort}).second) return false;
  ShowError("%s", text.c_str());
  return true;
}

}  // namespace

bool NoticeOncePerFile(const std::string& path, const std::string& text) { return ShowOnce(path, text, text); }

std::string FailedSaveText(const std::string& path, bool closing, bool copyBefore) {
  const std::string failed = "The game could not save the file \"" + path + "\"";
  if (!closing) {
    return failed + (copyBefore ? ".\nThe copy saved before was kept" : ".\nThere was no copy saved before") +
           "; the game goes on.";
  }
  const char* lost = "settings were";
  switch (ContentOfFile(path)) {
    case SavedContent::kGame: lost = "game was"; break;
    case SavedContent::kOptions: lost = "choices of skins, speed and explosion effect were"; break;
    case SavedContent::kSettings: break;
  }
  return failed + " as it closed.\nThis session's " + lost + " not saved; " +
         (copyBefore ? "the copy saved before was kept." : "there was no copy saved before.");
}

void ReportFailedSave(const std::string& path) {
  // A failed write leaves the file as it was: what stands now is what stood before the save, and
  // only a plain file is a copy saved before (not a folder or a named pipe in its place). A file
  // whose saves failed during play is not told of again at the end.
  ShowOnce(path, FailedSaveText(path), FailedSaveText(path, closingNow, platform::IsRegularFile(path)));
}

ClosingSaves::ClosingSaves() : before_(closingNow) { closingNow = true; }

ClosingSaves::~ClosingSaves() { closingNow = before_; }

void ForgetFileNotices() {
  NoticedFiles().clear();
  closingNow = false;
}

}  // namespace tilebox
