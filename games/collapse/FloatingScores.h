// SpaceCollapse::CFloatingScores: the numbers that rise and fade over the board for a scored move or bonus.
#pragma once

#include <vector>

#include "games/collapse/FieldScreen.h"

namespace SpaceCollapse {

class CGameField;

class CFloatingScores {
 public:
  // How a mode's numbers move: the fade period in game ms and the rise in pixels per frame before
  // the family's speed factor.
  struct Pace {
    int delay = 0;
    double rise = 0.0;
    // The bonus stage's numbers rise and fade at their own pace, without the family's speed factor.
    bool scaled = true;
  };

  // A number for the value over the field's cell, with sound 17 unless `sound` is false.
  void Show(CGameField& field, int value, int cell, Pace pace, bool sound = true);
  // One fade step of every number once `timer` (the mode's counter for the program run) passes the
  // fade period; a number that reaches 253 goes.
  void Fade(CGameField& field, int ms, int& timer, Pace pace);
  // A number is still rising (the flag alone can stay set after a pause cleared the numbers).
  bool Shown() const { return !numbers.empty(); }
  // Every number taken off the screen.
  void Clear(CFieldScreen* screen);

  struct Number {
    ScreenItem item = 0;
    int value = 0;
    int level = 0;
  };
  std::vector<Number> numbers;
  bool active = false;
};

}  // namespace SpaceCollapse
