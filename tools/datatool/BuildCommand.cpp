// tilebox-data build: writes the whole data folder the game runs in.
#include <chrono>
#include <cstdio>
#include <exception>

#include "tools/datatool/Command.h"
#include "tools/generator/Build.h"

namespace tilebox::datatool {
namespace {

// Runs BuildDataFolder as a command: one or two arguments, exit code 2 for wrong usage, 1 with the
// message of a thrown exception, and 0 with the elapsed time on success.
int RunBuild(const Args& args) {
  if (args.empty() || args.size() > 2) {
    std::fprintf(stderr, "usage: tilebox-data build DIR [SOURCES]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  try {
    generator::BuildDataFolder(args[0], args.size() > 1 ? args[1] : generator::DefaultSourceFolder());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tilebox-data build: %s\n", e.what());
    return 1;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("tilebox-data build: %s written in %.2f s\n", args[0].c_str(), took.count());
  return 0;
}

// The constant exists for its initialiser, which enters the command in the table during static
// initialisation.
const bool registered = RegisterCommand(
    {"build", "build DIR [SOURCES]   write the data folder into DIR (text sources: the project's data/)",
     RunBuild});

}  // namespace
}  // namespace tilebox::datatool
