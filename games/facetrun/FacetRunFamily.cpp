// The sliding-gem family's entry in the shell's game registry.
#include "games/facetrun/FacetRunFamily.h"

#include <memory>

#include "games/facetrun/FacetRunGame.h"
#include "shell/GameRegistry.h"

namespace SpaceFacetRun {

void RegisterFacetRunFamily(tilebox::GameRegistry& registry) {
  tilebox::GameFamily family;
  family.make = [](AMainWnd* shell) -> std::unique_ptr<AGameWnd> { return std::make_unique<AFacetRunGame>(shell); };
  family.kindOf = [](int pickerKind) { return pickerKind >= 0 && pickerKind <= 3 ? pickerKind : -1; };
  registry.Register(0, family);
}

}  // namespace SpaceFacetRun
