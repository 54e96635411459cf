// A linked main field and next row of the rotating-rows model, with hooks that count what a screen would show.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Config.h"
#include "games/grush/model/TurnField.h"
#include "grush/FieldFixture.h"

namespace grush_test {

class ProbeField : public SpaceGRush::RTurnField {
 public:
  int settles = 0;
  std::vector<std::pair<int, int>> frames;
  std::vector<int> sounds;
  // Field, score and rows taken at every settle of a turn (not those of a replayed time mark).
  std::vector<std::string> trace;

 protected:
  void OnSettle() override {
    ++settles;
    if (!settleFromTimeMark) trace.push_back(SettledState());
  }
  void ShowFrame(int column, int row) override { frames.emplace_back(column, row); }
  void PlaySound(int id) override { sounds.push_back(id); }
};

// A main field and its next row, linked to one family.
template <class Field>
struct LinkedFields {
  template <class... Args>
  explicit LinkedFields(Args... args) : main(args...), next(args...) {
    family.SetSpeed(4);
    main.Link(&family, &next);
  }

  // An empty field of the kind, ready for cells; the settled values follow the cells by Ready().
  void Empty(int kind) {
    family.kind = kind;
    main.NewField();
    next.NewField();
    for (auto* f : {static_cast<SpaceGRush::RField*>(&main), static_cast<SpaceGRush::RField*>(&next)})
      std::fill(&f->quarters[0][0][0], &f->quarters[0][0][0] + SpaceGRush::kFieldText, std::int8_t(0));
  }
  // Takes the cells as the settled position (through a save and load, as a resumed game).
  void Ready(int lastColumn) {
    main.lastColumn = lastColumn;
    OConfig store;
    main.Save(store);
    next.Save(store);
    main.Load(store);
    next.Load(store);
    main.UpdateSprites();
    next.UpdateSprites();
  }
  // Ticks until the turn is idle with no push waiting; false when it never gets there.
  bool RunTurn(int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      main.Tick(30);
      next.Tick(30);
      if (main.state == SpaceGRush::kIdle && !main.pushPending) return true;
    }
    return false;
  }

  SpaceGRush::RFamily family;
  Field main;
  Field next;
};

using TurnFixture = LinkedFields<ProbeField>;

}  // namespace grush_test
