// SpaceCollapse row timing and bonus chance of the modes that push rows in: the row time after a push, the bonus chance.
#include "games/collapse/CollapseRows.h"

#include <algorithm>
#include <limits>

#include "games/collapse/CollapseGame.h"
#include "games/collapse/FieldScreen.h"
#include "games/collapse/GameField.h"
#include "games/collapse/Global.h"

namespace SpaceCollapse {

int RowTimePassed(int passed, int ms) {
  const long long sum = static_cast<long long>(passed) + ms;
  return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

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

int ClassicBonusChance(int height, int emptyTopRows, int probabilityBegin, int probabilityEnd, int level,
                       int difficulty) {
  const long long end = static_cast<long long>(probabilityEnd) + level;
  const int chance = BonusChance(height, emptyTopRows, probabilityBegin, int(std::min<long long>(end, 1 << 30)));
  return std::max(0, chance - 10 * std::clamp(difficulty, 0, 2));
}

int EmptyRowsForChance(const CGameField& field) {
  // The map's count of empty top rows stops one short on an empty board.
  return field.CountPieces() == 0 ? int(field.map.height) : int(field.map.EmptyTopRows());
}

namespace {

// The next row stands on this line under the board.
constexpr double kRowBaseline = 588.0;
// Stars are added while a marked piece is more opaque than this.
constexpr int kStarFadeLimit = 80;

}  // namespace

void PlaceNextRowPiece(const CGameField& field, CPiece& piece, int slot) {
  if (piece.clip == nullptr) return;
  const double height = piece.clip->height > 0 ? piece.clip->height : field.map.cellSize;
  piece.clip->x = double(field.originX) + slot * field.map.cellSize;
  piece.clip->y = kRowBaseline - height;
  piece.clip->z = field.global.pieceDepth;
  piece.clip->visible = true;
}

bool PushNextRow(CGameField& field, std::vector<std::unique_ptr<CPiece>>& nextRow) {
  CGameMap& map = field.map;
  const unsigned w = map.width;
  for (unsigned x = 0; x < w; ++x) {
    if (map.At(int(x)) != nullptr) return false;
  }
  map.ClearHighlight();
  for (unsigned i = w; i < map.size; ++i) field.MovePiece(int(i), int(i - w));
  const unsigned bottom = map.size - w;
  for (unsigned x = 0; x < w && x < nextRow.size(); ++x) {
    map.cells[bottom + x] = std::move(nextRow[x]);
    CPiece* piece = map.At(int(bottom + x));
    if (piece != nullptr && piece->clip != nullptr) {
      piece->clip->x = field.CellX(int(bottom + x));
      piece->clip->y = field.CellY(int(bottom + x));
    }
  }
  if (map.EmptyTopRows() < 3) field.global.PlaySound(18);
  return true;
}

bool StarsForMarked(CGameField& field, int alphaStep) {
  int marked = 0;
  bool unmarkedLeft = false;
  for (const auto& piece : field.map.cells) {
    if (piece == nullptr) continue;
    if (piece->exploding) {
      ++marked;
    } else {
      unmarkedLeft = true;
    }
  }
  if (field.screen != nullptr) {
    const int stars = CollapseStarsPerPiece(marked);
    for (const auto& piece : field.map.cells) {
      if (piece != nullptr && piece->exploding && piece->clip != nullptr && piece->clip->transparency < kStarFadeLimit)
        field.screen->AddStars(*piece, stars, alphaStep);
    }
  }
  return unmarkedLeft;
}

}  // namespace SpaceCollapse
