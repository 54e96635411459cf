// SpaceGRush::RRuleValues: the seven rule values of one kind and difficulty, their keys and their limits.
#pragma once

#include <string>

class OConfig;

namespace SpaceGRush {

inline constexpr int kKindCount = 3;  // 0 Strip, 1 Shift, 2 Time
inline constexpr int kDifficultyCount = 3;
inline constexpr int kMaxColours = 4;  // one per picture choice

// "Novice", "Expert" or "Master"; null outside 0-2.
const char* DifficultyName(int difficulty);

struct RRuleValues {
  int colorCount = 2;
  int maxNear = 2;
  int colorDestroy = 4;
  int elemsToAdd = 1;
  int startLineCount = 12;
  int addTimeMin = 100;
  int addTimeMax = 1000;
};

// The values of a kind and difficulty from the rule store ("Game%d.%s.<value>"), each missing key
// taking its default; a StartLineCount above the field's 12 rows is held at 12.
RRuleValues LoadRuleValues(OConfig& store, int kind, int difficulty);
// The rule key of one value name, e.g. "Game1.Expert.MaxNear".
std::string RuleKey(int kind, int difficulty, const char* valueName);

// The first value that would make a field hang, divide by zero or index outside the board, as
// "<name> <value>: <why>"; empty when the values can be played.
std::string RuleFault(const RRuleValues& rules);

}  // namespace SpaceGRush
