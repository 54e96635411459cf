// Fuzz target: rotating-rows saved fields and recordings (state file, demo file) read back, played, saved and read again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Config.h"
#include "games/grush/model/TurnField.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace SpaceGRush;
  OConfig store;
  store.Parse(std::string(reinterpret_cast<const char*>(data), size));
  RFamily family;
  family.SetSpeed(4);
  RTurnField main, next;
  main.Link(&family, &next);
  ApplyFieldSettings(main);

  // The saved game: fields refused are left empty; fields taken are written back the same.
  if (main.Load(store) && next.Load(store)) {
    OConfig saved;
    main.Save(saved);
    next.Save(saved);
    RTurnField again, againNext;
    again.Link(&family, &againNext);
    if (!again.Load(saved) || !againNext.Load(saved)) std::abort();
    if (again.QuarterText() != main.QuarterText() || againNext.QuarterText() != next.QuarterText()) std::abort();
    for (int i = 0; i < 2000 && main.state != kIdle; ++i) main.Tick(30);
  } else if (main.TopmostRow() != -1 && next.TopmostRow() != -1) {
    std::abort();
  }

  // The recordings (a state file's or the demo file's), each played back for a while.
  for (const char* stem : {"demo0", "demo1", "demo2", "replay_data"}) {
    if (!family.current.Load(store, stem)) continue;
    family.kind = family.current.gameKind;
    OConfig written;
    family.current.Save(written, stem);
    RRecorder back;
    if (!back.Load(written, stem) || back.events.size() != family.current.events.size() ||
        back.rows != family.current.rows || back.startField != family.current.startField)
      std::abort();
    main.StartPlayback();
    for (int i = 0; i < 3000 && !main.gameOver; ++i) {
      main.Tick(30);
      next.Tick(30);
    }
  }
  return 0;
}
