// SpaceCollapse row timing and bonus chance of the modes that push rows in: the row time after a push, the bonus chance.
#include "games/collapse/CollapseRows.h"

#include <algorithm>
#include <limits>

namespace SpaceCollapse {

int NextRowTime(int rowTime, int base, int step, int& restarts) {
  // In 64 bits: the rule file's row step may be any int; the time returned stays an int.
  const long long third = base / 3;
  long long next = static_cast<long long>(rowTime) - step;
  if (next < third) {
    next = base - static_cast<long long>(restarts) * step;
    ++restarts;
    if (next < third) next = base;
  }
  return static_cast<int>(std::clamp<long long>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int BonusChance(int height, int emptyTopRows, int probabilityBegin, int probabilityEnd) {
  if (height <= 0) return 0;
  // In signed arithmetic: an end below the begin, or more empty rows than the board has, gives no
  // chance instead of a wrapped, huge one.
  const long long span = std::max(0LL, static_cast<long long>(probabilityEnd) - probabilityBegin);
  const long long rows = std::clamp(static_cast<long long>(height) - emptyTopRows, 0LL, static_cast<long long>(height));
  return static_cast<int>(rows * span / height);
}

}  // namespace SpaceCollapse
