// tilebox-data: dispatches to the registered sub-commands.
#include <cstdio>
#include <cstring>

#include "tools/datatool/Command.h"

namespace tilebox::datatool {

// Keeps the table that commands join during static initialisation, then runs the one named by the
// first argument and returns its exit status.
std::vector<Command>& CommandTable() {
  // A function-local static is built on first use, so registrations from other source files work
  // in whatever order their initialisers run.
  static std::vector<Command> table;
  return table;
}

bool RegisterCommand(const Command& command) {
  CommandTable().push_back(command);
  return true;
}

const std::vector<Command>& Commands() { return CommandTable(); }

}  // namespace tilebox::datatool

int main(int argc, char** argv) {
  using namespace tilebox::datatool;
  auto usage = [] {
    std::fprintf(stderr, "usage: tilebox-data COMMAND ...\n");
    for (const Command& c : Commands()) std::fprintf(stderr, "  tilebox-data %s\n", c.usage);
  };
  // The count is tested first, so argv[1] is not read when absent. A missing command gives 2, a
  // request for help 0.
  if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
    usage();
    return argc < 2 ? 2 : 0;
  }
  for (const Command& c : Commands()) {
    // The handler gets what follows the command name: "tilebox-data seal a b c" passes a, b and c.
    if (std::strcmp(argv[1], c.name) == 0) return c.run(Args(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "tilebox-data: unknown command '%s'\n", argv[1]);
  usage();
  return 2;
}
