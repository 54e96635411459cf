// Fuzz target: a rotating-rows rule text read as the rule file is, and when the file is taken, a game of each kind and difficulty played with its values.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Config.h"
#include "games/grush/model/Rules.h"
#include "games/grush/model/TurnField.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace SpaceGRush;
  OConfig store;
  if (store.Parse(std::string(reinterpret_cast<const char*>(data), size)) != 0) return 0;  // as the rule file is read
  bool taken = true;
  for (int kind = 0; kind < kKindCount; ++kind)
    for (int difficulty = 0; difficulty < kDifficultyCount; ++difficulty)
      taken = taken && RuleFault(LoadRuleValues(store, kind, difficulty)).empty();
  if (!taken) return 0;  // the program refuses the file and does not start

  // Values the file may hold: every kind and difficulty gives a field and a game that goes on.
  for (int kind = 0; kind < kKindCount; ++kind) {
    for (int difficulty = 0; difficulty < kDifficultyCount; ++difficulty) {
      RFamily family;
      family.kind = kind;
      family.difficulty = difficulty;
      family.rules = LoadRuleValues(store, kind, difficulty);
      family.SetSpeed(4);
      RTurnField main, next;
      main.Link(&family, &next);
      ApplyFieldSettings(main);
      if (!main.NewField() || !next.NewField()) std::abort();
      main.StartRecording();
      for (int i = 0; i < 400 && !main.gameOver; ++i) {
        main.Tick(30);
        next.Tick(30);
        if (main.AcceptsRotation() && i % 20 == 0) {
          main.FindMove();
          if (main.hintColumn >= 0) main.RotateByPlayer(main.hintColumn, main.hintRow < 0 ? 11 : main.hintRow, true);
        }
      }
    }
  }
  return 0;
}
