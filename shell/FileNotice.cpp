// The once-per-file notices about files that could not be saved or read.
#include "shell/FileNotice.h"

#include <set>
#include <utility>

#include "engine/Window.h"

namespace tilebox {

namespace {

// The notices shown in this run: file and text, so that a save failing and a read failing are
// told apart, and each only once.
std::set<std::pair<std::string, std::string>>& NoticedFiles() {
  static std::set<std::pair<std::string, std::string>> files;
  return files;
}

}  // namespace

bool NoticeOncePerFile(const std::string& path, const std::string& text) {
  if (!NoticedFiles().insert({path, text}).second) return false;
  ShowError("%s", text.c_str());
  return true;
}

std::string FailedSaveText(const std::string& path) {
  return "The game could not save the file \"" + path + "\".\nThe copy saved before was kept; the game goes on.";
}

void ReportFailedSave(const std::string& path) { NoticeOncePerFile(path, FailedSaveText(path)); }

void ForgetFileNotices() { NoticedFiles().clear(); }

}  // namespace tilebox
