// SpaceCollapse::CFloatingScores: the numbers that rise and fade over the board for a scored move or bonus.
#include "games/collapse/FloatingScores.h"

#include <algorithm>
#include <cmath>

#include "games/collapse/GameField.h"
#include "games/collapse/Global.h"

namespace SpaceCollapse {

namespace {

// The fade level at which a number goes.
constexpr int kFloatingGone = 253;

}  // namespace

// Centres the number, then corrects the right edge before the left. With width 70 and area width
// 130, cellX 100 gives 65, which would end at 135, so x becomes 60. CellX 10 gives -25, and a
// negative x is replaced by 20, not 0.
FloatingPlace PlaceFloatingNumber(double cellX, double cellY, double width, double height, double areaWidth) {
  double x = std::trunc(std::trunc(cellX) - width / 2);
  if (x + width > areaWidth) x = std::trunc(areaWidth - width);
  if (x < 0) x = 20;
  return {x, cellY - height};
}

// The number is recorded even without a screen; its item then stays 0, and Fade still ages it and
// drops it.
void CFloatingScores::Show(CGameField& field, int value, int cell, Pace pace, bool sound) {
  Number number;
  number.value = value;
  if (field.screen != nullptr) {
    number.item = field.screen->AddFloatingNumber(value, field.CellX(cell), field.CellY(cell), field.areaWidth,
                                                  pace.scaled ? pace.rise * field.global.speedFactor : pace.rise, field.global.pieceDepth - 1);
  }
  numbers.push_back(number);
  active = true;
  if (field.screen != nullptr) field.screen->Redraw();
  if (sound) field.global.PlaySound(17);
}

void CFloatingScores::Fade(CGameField& field, int ms, int& timer, Pace pace) {
  if (numbers.empty()) return;
  timer += ms;
  if (timer <= pace.delay) return;
  // The remainder is discarded, so one call makes at most one step however large ms is. With delay
  // 30 and 15 ms per call, the step comes on the third call, at 45.
  timer = 0;
  const double factor = pace.scaled ? field.global.speedFactor : 1.0;
  // A step that truncates to 0 would leave the number standing for ever.
  const int step = std::max(1, int(std::trunc(field.global.CurrentRecord().alphaStep * factor)));
  // Walking backwards keeps the remaining indexes valid when a number is erased. A step of 40
  // reaches 240 after six steps and removes the number on the seventh.
  for (std::size_t i = numbers.size(); i-- > 0;) {
    Number& number = numbers[i];
    number.level += step;
    if (number.level < kFloatingGone) {
      if (field.screen != nullptr) field.screen->FadeNumber(number.item, number.level);
      continue;
    }
    if (field.screen != nullptr) field.screen->Remove(number.item);
    numbers.erase(numbers.begin() + std::ptrdiff_t(i));
  }
  if (numbers.empty()) active = false;
}

// A null screen is accepted: the records are still dropped.
void CFloatingScores::Clear(CFieldScreen* screen) {
  for (const Number& number : numbers) {
    if (screen != nullptr) screen->Remove(number.item);
  }
  numbers.clear();
  active = false;
}

}  // namespace SpaceCollapse
