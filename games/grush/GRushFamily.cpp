// The rotating-rows family's entry in the shell's game registry.
#include "games/grush/GRushFamily.h"

#include <memory>

#include "games/grush/MyGame.h"
#include "shell/GameRegistry.h"

namespace SpaceGRush {

void RegisterGRushFamily(tilebox::GameRegistry& registry) {
  tilebox::GameFamily family;
  family.make = [](AMainWnd* shell) -> std::unique_ptr<AGameWnd> { return std::make_unique<AMyGame>(shell); };
  family.kindOf = [](int pickerKind) { return pickerKind >= 0 && pickerKind <= 2 ? pickerKind : -1; };
  registry.Register(2, family);
}

}  // namespace SpaceGRush
