// Runs the built tilebox-data in the working folder and collects its exit code and output.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"

namespace tilebox::test {

struct ToolRun {
  int code;
  std::string out, err;
};

// The program's path comes from the test binary's TILEBOX_DATA_TOOL definition.
inline ToolRun RunTool(const std::string& program, const std::vector<std::string>& args) {
  std::string command = "'" + program + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " >stdout.txt 2>stderr.txt";
  const int status = std::system(command.c_str());
  return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ScratchFolder::Read("stdout.txt"),
                 ScratchFolder::Read("stderr.txt")};
}

// True for a text of exactly one line.
inline bool OneLine(const std::string& s) { return !s.empty() && s.find('\n') == s.size() - 1; }

}  // namespace tilebox::test
