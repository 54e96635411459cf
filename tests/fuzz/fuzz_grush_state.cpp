// Fuzz target: a rotating-rows state file's keys resumed onto the family's fields, saved, and resumed again the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Config.h"
#include "games/grush/GRushGlobal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace SpaceGRush;
  static RGRushGlobal& g = [] () -> RGRushGlobal& {
    RGRushGlobal& global = grushGlobal();
    global.CreateFields(nullptr, nullptr);  // no screen, no sounds
    return global;
  }();
  OConfig store;
  store.Parse(std::string(reinterpret_cast<const char*>(data), size));
  g.family = RFamily();
  g.family.kind = int(size % 3);
  g.LoadSettings();

  // The last game's recording: taken whole or not at all, and written back the same.
  if (g.family.lastGame.Load(store, "ReplayData")) {
    OConfig written;
    g.family.lastGame.Save(written, "ReplayData");
    RRecorder back;
    if (!back.Load(written, "ReplayData") || back.events.size() != g.family.lastGame.events.size() ||
        back.rows != g.family.lastGame.rows)
      std::abort();
  }

  // The game in progress: resumed, saved as the window saves it, resumed again to the same game.
  if (!g.ResumeGame(store)) return 0;
  const std::string field = g.mainField->QuarterText(), row = g.nextRow->QuarterText();
  const int score = g.mainField->score, clock = g.mainField->clock;
  OConfig saved;
  g.SaveSettledGame(saved);
  if (!g.ResumeGame(saved)) std::abort();
  if (g.mainField->QuarterText() != field || g.nextRow->QuarterText() != row || g.mainField->score != score ||
      g.mainField->clock != clock)
    std::abort();
  for (int i = 0; i < 1500 && !g.mainField->gameOver; ++i) {
    g.mainField->Tick(30);
    g.nextRow->Tick(30);
    if (g.mainField->state == kIdle && i % 40 == 0) {
      g.mainField->FindMove();
      g.mainField->RotateByPlayer(g.mainField->hintColumn, g.mainField->hintRow < 0 ? 11 : g.mainField->hintRow, true);
    }
  }
  return 0;
}
