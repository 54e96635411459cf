// The sub-command table of tilebox-data: each command file registers itself with one object.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tilebox::datatool {

using Args = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;  // one line, shown by `tilebox-data help`
  int (*run)(const Args& args);  // args after the command name; returns the exit code
};

// Registers a command at static-initialisation time; returns true.
bool RegisterCommand(const Command& command);
const std::vector<Command>& Commands();

// The file layer reads program paths relative to the working folder; an absolute path of this
// system is turned into one relative to it.
inline std::string ProgramPath(const std::string& path) {
  const std::filesystem::path given(path);
  if (!given.is_absolute()) return path;
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? path : given.lexically_proximate(here).string();
}

}  // namespace tilebox::datatool
