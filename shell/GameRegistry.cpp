// The registry of game families.
#include "shell/GameRegistry.h"

namespace tilebox {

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
