// The rotating-rows family's two read-only files: the rule file "cfg/Grush.dat" and the demo file "cfg/GRu_demo.dat".
#include "games/grush/model/RuleFiles.h"

#include <string>

#include "engine/Config.h"
#include "engine/KeyedFile.h"
#include "games/grush/model/Rules.h"

namespace SpaceGRush {

bool LoadFamilyFile(const char* path, OConfig& store) {
  std::string text;
  if (!LoadKeyedFile(path, text, tilebox::KeyOf(tilebox::KeyGroup::kGrush), 8)) return false;
  return store.Parse(text) == 0;
}

bool LoadRuleFile(const char* path, OConfig& store) {
  if (!LoadFamilyFile(path, store)) return false;
  for (int kind = 0; kind < kKindCount; ++kind)
    for (int difficulty = 0; difficulty < kDifficultyCount; ++difficulty)
      if (!RuleFault(LoadRuleValues(store, kind, difficulty)).empty()) return false;
  return true;
}

}  // namespace SpaceGRush
