// The registry of game families.
#include "shell/GameRegistry.h"

namespace tilebox {

// Keeps game families by number: registering a number again replaces its entry, and Find gives
// null for an unknown family or one whose make is empty, so callers must test the result.
void GameRegistry::Register(int family, GameFamily entry) { families_[family] = std::move(entry); }

void GameRegistry::Unregister(int family) { families_.erase(family); }

const GameFamily* GameRegistry::Find(int family) const {
  auto it = families_.find(family);
  return it == families_.end() || !it->second.make ? nullptr : &it->second;
}

GameRegistry& gameRegistry() {
  static GameRegistry registry;
  return registry;
}

}  // namespace tilebox

namespace tilebox {

// Kind 2 gives 4 and kind 3 gives 1; the table holds each of 0 to 4 once, so no two kinds share a
// mode.
int CollapseModeOfPickerKind(int pickerKind) {
  static const int modes[] = {2, 0, 4, 1, 3};
  return pickerKind >= 0 && pickerKind < 5 ? modes[pickerKind] : -1;
}

}  // namespace tilebox
