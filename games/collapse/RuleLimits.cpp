// The limits of the tile-collapse boards and rule values, one table of ranges checked after the rules are read.
#include "games/collapse/RuleLimits.h"

#include <cmath>
#include <limits>
#include <vector>

#include "games/collapse/Global.h"

namespace SpaceCollapse {

namespace {

// The frame period: the shortest tick a game gets.
constexpr int kTickMs = 30;
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

struct Range {
  std::string name;
  double value;
  double low;
  double high;
};

// Fade levels a fading group gains in the shortest tick, computed as the field does: the tick's
// game time is truncated to whole milliseconds, then the level's growth.
double FadeLevelsOfTick(int alphaStep, double speedFactor) {
  const double ms = std::trunc(kTickMs * speedFactor);
  return std::trunc(alphaStep * speedFactor * ms / 30.0);
}

std::vector<Range> RangesOf(const CGlobal& global) {
  const double kv = global.kvmin;  // the speed factor every game runs with
  std::vector<Range> ranges = {
      {"kvmin", kv, 0.05, 4.0},
      {"kvmax", global.kvmax, 0.05, 4.0},
      // Remover's floating bonus: ms between its steps and pixels it rises a step (0: the defaults).
      {"RemoverGame.delayShowBonusEffect", double(global.removerDelayShowBonusEffect), 0, 60000},
      {"RemoverGame.speedShowBonusEffect", global.removerSpeedShowBonusEffect, 0, kBoardAreaHeight},
      // Collapse: a group size (0: every group scores triple), its floating numbers, the bonus
      // chance bounds per thousand.
      {"CollapseGame.BonusFragments", double(global.collapseBonusFragments), 0, 10000},
      {"CollapseGame.delayShowBonusEffect", double(global.collapseDelayShowBonusEffect), 0, 60000},
      {"CollapseGame.speedShowBonusEffect", global.collapseSpeedShowBonusEffect, 0, kBoardAreaHeight},
      {"CollapseGame.Probability.begin", double(global.probabilityBegin), 0, 1000},
      {"CollapseGame.Probability.end", double(global.probabilityEnd), 0, 1000},
      // Classic: the same values, the colour-cycle period and the size of the level table (0: no
      // table given, the mode plays one level of defaults).
      {"CClassicCollapseGame.BonusFragments", double(global.classicBonusFragments), 0, 10000},
      {"CClassicCollapseGame.delayShowBonusEffect", double(global.classicDelayShowBonusEffect), 0, 60000},
      {"CClassicCollapseGame.speedShowBonusEffect", global.classicSpeedShowBonusEffect, 0, kBoardAreaHeight},
      {"CClassicCollapseGame.timeDoBonus5", global.classicTimeDoBonus5, 0, 600000},
      {"CClassicCollapseGame.Probability.begin", double(global.classicProbabilityBegin), 0, 1000},
      {"CClassicCollapseGame.Probability.end", double(global.classicProbabilityEnd), 0, 1000},
      {"CClassicCollapseGame.levelsCount", double(global.classicLevelsCount), 0, 500},
  };
  for (int d = 0; d < kDifficultyCount; ++d) {
    const std::string word = kDifficultyWords[d];
    const DifficultyRecord& record = global.difficultyRecords[d];
    ranges.push_back({word + ".alphaStep", double(record.alphaStep), 1, 253});
    ranges.push_back({word + ".speed", record.speed, 1, kBoardAreaHeight});
    ranges.push_back({word + ".timeEndLevel", double(record.timeEndLevel), 1, 60000});
    // A fade that gains nothing in a tick, or a fall of less than a pixel an update, never ends.
    ranges.push_back({word + ".alphaStep with kvmin", FadeLevelsOfTick(record.alphaStep, kv), 1, kUnbounded});
    ranges.push_back({word + ".speed with kvmin", record.speed * kv, 1, kUnbounded});
  }
  return ranges;
}

}  // namespace

bool BoardFitsArea(long long w, long long h, unsigned areaWidth, unsigned areaHeight) {
  if (w < 1 || h < 1 || areaWidth == 0 || w > areaWidth / kSmallestCell) return false;
  // Square cells of areaWidth / w: the rows must fit the area's height.
  return h * areaWidth <= static_cast<long long>(areaHeight) * w;
}

std::string RuleValueOutOfRange(const CGlobal& global) {
  for (const Range& range : RangesOf(global)) {
    // Written so that a value that is not a number fails too.
    if (!(range.value >= range.low && range.value <= range.high)) return range.name;
  }
  for (int m = 0; m < kModeCount; ++m) {
    for (int d = 0; d < kDifficultyCount; ++d) {
      const BoardSize board = global.boardSizes[m][d];
      if (board.w == -1 || board.h == -1) continue;
      if (!BoardFitsArea(board.w, board.h, kBoardAreaWidth, kBoardAreaHeight)) {
        return std::string(kModePrefixes[m]) + "." + kDifficultyWords[d] + ".w/h";
      }
    }
  }
  return {};
}

}  // namespace SpaceCollapse
