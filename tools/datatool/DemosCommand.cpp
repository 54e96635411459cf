// tilebox-data demos: records the rotating-rows demo games and prints what each game did.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/datatool/Command.h"
#include "tools/generator/Build.h"
#include "tools/generator/GrushDemos.h"

namespace tilebox::datatool {
namespace {

// Reads cfg/Grush.txt below the given or default source folder, lets MakeGrushDemos record the
// games from that text, and prints one table row per game. The recording is timed, and an
// exception from it becomes a message and exit code 1. Of the sealed result just the size is
// shown; this command does not store it.
int RunDemos(const Args& args) {
  if (args.size() > 1) {
    std::fprintf(stderr, "usage: tilebox-data demos [SOURCES]\n");
    return 2;
  }
  const std::filesystem::path rules =
      std::filesystem::path(args.empty() ? generator::DefaultSourceFolder() : args[0]) / "cfg/Grush.txt";
  std::ifstream in(rules, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A failed open leaves the stream in a failed state and the copy above adds nothing, so one test
  // here is enough.
  if (!in) {
    std::fprintf(stderr, "tilebox-data demos: %s cannot be read\n", rules.string().c_str());
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  generator::GrushDemoFile demos;
  try {
    demos = generator::MakeGrushDemos(text.str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tilebox-data demos: %s\n", e.what());
    return 1;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  static const char* const kinds[] = {"Strip", "Shift", "Time"};
  static const char* const levels[] = {"Novice", "Expert", "Master"};
  std::printf("kind   level   seed  moves setup  destroying  quarters/turn chains doublings pushes   score  length  last event\n");
  for (const generator::GrushDemoStats& g : demos.games) {
    // A game without destroying turns shows 0.0 instead of dividing by zero; 30 quarters in 12
    // such turns show 2.5.
    const double perTurn = g.destroyingTurns > 0 ? double(g.quartersDestroyed) / g.destroyingTurns : 0.0;
    // kind and difficulty index the tables above unchecked, so both must lie in 0..2 and follow
    // the tables' order.
    std::printf("%-6s %-7s %5u %6d %5d %11d %14.1f %6d %9d %6d %7d %6.1fs %10.1fs\n", kinds[g.kind], levels[g.difficulty],
                g.seed, g.moves, g.setupMoves, g.destroyingTurns, perTurn, g.chains, g.doublings, g.rowsPushed, g.score,
                g.lengthMs / 1000.0, g.lastEventMs / 1000.0);
  }
  std::printf("recorded and checked in %.2f s; cfg/GRu_demo.dat is %zu bytes\n", took.count(), demos.sealed.size());
  return 0;
}

const bool registered = RegisterCommand(
    {"demos", "demos [SOURCES]       record the rotating-rows demo games and print what each did", RunDemos});

}  // namespace
}  // namespace tilebox::datatool
