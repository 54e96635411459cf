// Telling the player that a file was not saved: one message per file and program run.
#include "shell/FailedSave.h"

#include "engine/Window.h"
#include "shell/ShellGlobals.h"

namespace tilebox {

void ReportFailedSave(const std::string& path) {
  if (!shellGlobals.reportedSaves.insert(path).second) return;
  ShowError(kFailedSaveMessage, path.c_str());
}

}  // namespace tilebox
