// SpaceGRush::RRuleValues: the seven rule values of one kind and difficulty, their keys and their limits.
#include "games/grush/model/Rules.h"

#include "engine/Config.h"

namespace SpaceGRush {

// Turns a kind and a difficulty into keys of the rule store, reads the seven values under them and
// tells whether they can be played. LoadRuleValues only caps the start rows; the other limits are
// left to RuleFault, so a caller runs both before it draws a field.
const char* DifficultyName(int difficulty) {
  static const char* const names[kDifficultyCount] = {"Novice", "Expert", "Master"};
  return difficulty >= 0 && difficulty < kDifficultyCount ? names[difficulty] : nullptr;
}

// A difficulty outside 0-2 leaves its part empty, as in "Game1..MaxNear", since a null name cannot
// be appended to a string.
std::string RuleKey(int kind, int difficulty, const char* valueName) {
  const char* name = DifficultyName(difficulty);
  return "Game" + std::to_string(kind) + "." + (name != nullptr ? name : "") + "." + valueName;
}

RRuleValues LoadRuleValues(OConfig& store, int kind, int difficulty) {
  RRuleValues v;
  // The member's own initial value is the fallback for a missing key.
  auto get = [&](const char* name, int& value) { value = store.GetInt(RuleKey(kind, difficulty, name).c_str(), value); };
  get("ColorCount", v.colorCount);
  get("MaxNear", v.maxNear);
  get("ColorDestroy", v.colorDestroy);
  get("ElemsToAdd", v.elemsToAdd);
  get("StartLineCount", v.startLineCount);
  // Only the upper side is held: a negative count passes through and is reported by RuleFault.
  if (v.startLineCount > 12) v.startLineCount = 12;  // the field's rows
  get("AddTimeMin", v.addTimeMin);
  get("AddTimeMax", v.addTimeMax);
  return v;
}

// AddTimeMin is tested before AddTimeMax, so values that pass satisfy 1 <= min <= max and give a
// positive interval for every column. With 200 and 100 the answer is "AddTimeMax 100: must not be
// below AddTimeMin".
std::string RuleFault(const RRuleValues& v) {
  auto fault = [](const char* name, int value, const char* why) {
    return std::string(name) + " " + std::to_string(value) + ": " + why;
  };
  if (v.colorCount < 2) return fault("ColorCount", v.colorCount, "at least 2 colours are needed to draw a field");
  if (v.colorCount > kMaxColours) return fault("ColorCount", v.colorCount, "there are pictures for 4 colours only");
  if (v.maxNear < 2) return fault("MaxNear", v.maxNear, "below 2 a new field may never be drawn");
  if (v.colorDestroy < 1) return fault("ColorDestroy", v.colorDestroy, "a group needs at least one quarter");
  if (v.startLineCount < 0 || v.startLineCount > 12) return fault("StartLineCount", v.startLineCount, "the field has 12 rows");
  if (v.elemsToAdd < 1) return fault("ElemsToAdd", v.elemsToAdd, "at least one quarter must be revealed per step");
  if (v.addTimeMin < 1) return fault("AddTimeMin", v.addTimeMin, "the reveal interval must be positive");
  if (v.addTimeMax < v.addTimeMin) return fault("AddTimeMax", v.addTimeMax, "must not be below AddTimeMin");
  return {};
}

}  // namespace SpaceGRush
