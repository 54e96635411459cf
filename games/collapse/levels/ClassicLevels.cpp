// SpaceCollapse::ClassicRules: the Classic mode's level table and its rule values, read, made playable and checked.
#include "games/collapse/levels/ClassicLevels.h"

#include <algorithm>
#include <cmath>

#include "engine/Config.h"

namespace SpaceCollapse {

namespace {

// Reads the Classic mode's level table and rule values from an OConfig under dotted keys.
// ReadClassicRules takes most numbers as they stand; PlayableLevel then forces one level into the
// ranges a given board can play, while ClassicTableFault changes nothing and names the first key
// that breaks a rule. The reader and the checker build level keys through ClassicLevelKey, so a
// fault message names the very key that was read.
constexpr const char* kPrefix = "CClassicCollapseGame.";
constexpr const char* kWords[3] = {"easy", "medium", "hard"};

int Read(OConfig& rules, const std::string& key) { return rules.GetInt(key.c_str(), 0); }

// Keeps the index into kWords in range.
int Difficulty(int difficulty) { return difficulty >= 0 && difficulty < 3 ? difficulty : 0; }

}  // namespace

// An empty field gives a key ending in a dot, which ClassicTableFault uses to name a level as a
// whole.
std::string ClassicLevelKey(int difficulty, int level, const char* field) {
  std::string key = kPrefix;
  key += kWords[Difficulty(difficulty)];
  key += ".level";
  key += std::to_string(level);
  key += ".";
  key += field;
  return key;
}

ClassicRules ReadClassicRules(OConfig& rules, int difficulty) {
  ClassicRules r;
  const std::string p = kPrefix;
  r.levelsCount = Read(rules, p + "levelsCount");
  r.bonusFragments = Read(rules, p + "BonusFragments");
  r.delayShowBonusEffect = Read(rules, p + "delayShowBonusEffect");
  r.speedShowBonusEffect = rules.GetFloat((p + "speedShowBonusEffect").c_str(), 0.0);
  const double cycle = rules.GetFloat((p + "timeDoBonus5").c_str(), 0.0);
  // Converting a NaN or an oversized double to int is undefined, hence the test and the clamp: 2.9
  // becomes 2, 5e12 becomes 1000000000, infinity becomes 0.
  r.timeDoBonus5 = std::isfinite(cycle) ? int(std::clamp(std::trunc(cycle), -1e9, 1e9)) : 0;
  r.probabilityBegin = Read(rules, p + "Probability.begin");
  r.probabilityEnd = Read(rules, p + "Probability.end");
  // Only the list is limited; levelsCount keeps the value read. A count of 900 gives 500 entries,
  // -3 gives none, so loops over levels must go by its size.
  const int count = std::clamp(r.levelsCount, 0, kMaxClassicLevels);
  r.levels.resize(std::size_t(count));
  for (int i = 0; i < count; ++i) {
    ClassicLevel& level = r.levels[std::size_t(i)];
    level.rowCount = Read(rules, ClassicLevelKey(difficulty, i, "rowCount"));
    level.rowBegin = Read(rules, ClassicLevelKey(difficulty, i, "rowBegin"));
    level.colors = Read(rules, ClassicLevelKey(difficulty, i, "colors"));
    level.timeRowBegin = Read(rules, ClassicLevelKey(difficulty, i, "timeRowBegin"));
    level.timeRowEnd = Read(rules, ClassicLevelKey(difficulty, i, "timeRowEnd"));
    level.bonusesCount = Read(rules, ClassicLevelKey(difficulty, i, "bonusesCount"));
    level.timeOnLevel = Read(rules, ClassicLevelKey(difficulty, i, "timeOnLevel"));
  }
  return r;
}

ClassicLevel PlayableLevel(const ClassicLevel& level, int w, int h) {
  ClassicLevel p = level;
  p.colors = std::clamp(level.colors, 1, 6);
  // Must come before the clamps below: rowCount raised to 1 would turn a bonus stage into a normal
  // level.
  if (level.IsBonusStage()) return p;
  // Leaves at least the top row free: on height 12, 15 starting rows become 11. The inner max
  // keeps the clamp's bounds in order when h is 0.
  p.rowBegin = std::clamp(level.rowBegin, 0, std::max(0, h - 1));
  p.bonusesCount = std::clamp(level.bonusesCount, 0, kClassicBonusSlots);
  p.rowCount = std::max(1, level.rowCount);
  p.timeRowBegin = std::max(w, level.timeRowBegin);
  p.timeRowEnd = std::max(w, level.timeRowEnd);
  return p;
}

int ColoursForBonuses(int bonusesCount) {
  // Kind 11 clears colour 2, 12 colour 0, 13 colour 1, 14 colour 3 and 16 (the seventh) colour 4.
  if (bonusesCount >= 7) return 5;
  // The result is one more than the highest colour cleared: clearing colour 3 takes colours 0 to
  // 3, so 4.
  if (bonusesCount >= 5) return 4;
  if (bonusesCount >= 2) return 3;
  return 1;
}

std::string ClassicTableFault(OConfig& rules) {
  const int count = Read(rules, std::string(kPrefix) + "levelsCount");
  // Checked first because the loops below index r.levels up to count, which matches the list's
  // size only within these limits.
  if (count < 1 || count > kMaxClassicLevels) return std::string(kPrefix) + "levelsCount must be 1 to 500";
  for (int d = 0; d < 3; ++d) {
    const std::string board = std::string(kPrefix) + kWords[d];
    const int w = rules.GetInt((board + ".w").c_str(), -1);
    // The default of -1 makes a missing size fail the next test.
    const int h = rules.GetInt((board + ".h").c_str(), -1);
    if (w < 1 || h < 1) return board + ".w/h must give the Classic board";
    const ClassicRules r = ReadClassicRules(rules, d);
    for (int i = 0; i < count; ++i) {
      const ClassicLevel& level = r.levels[std::size_t(i)];
      auto key = [&](const char* field) { return ClassicLevelKey(d, i, field); };
      if (level.colors < 1 || level.colors > 5) return key("colors") + " must be 1 to 5";
      if (level.bonusesCount < 0 || level.bonusesCount > kClassicBonusSlots) return key("bonusesCount") + " must be 0 to 7";
      if (level.colors < ColoursForBonuses(level.bonusesCount))
        return key("colors") + " must be at least " + std::to_string(ColoursForBonuses(level.bonusesCount)) +
               " for the bonus kinds of the level";
      if (level.rowBegin < 0 || level.rowBegin >= h) return key("rowBegin") + " must lie below the board height";
      if (level.IsBonusStage()) {
        if (level.timeOnLevel < 1) return key("timeOnLevel") + " must be positive on a bonus stage";
        // Start levels are zero-based like i, so 4 stands for "Level 5 ".
        for (int start : kClassicStartLevels) {
          if (start == i) return key("") + " is a start level and cannot be a bonus stage";
        }
        // A bonus stage has rowCount 0 and would fail the row checks that follow.
        continue;
      }
      if (level.rowCount < 1) return key("rowCount") + " must be at least 1";
      if (level.timeRowBegin < w || level.timeRowEnd < w) return key("timeRowBegin") + "/timeRowEnd must be at least the board width in ms";
    }
  }
  return {};
}

}  // namespace SpaceCollapse
