// The sub-command table of tilebox-data: each command file registers itself with one object.
#pragma once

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

}  // namespace tilebox::datatool
