// The sliding-gem family's entry in the shell's game registry.
#pragma once

namespace tilebox {
class GameRegistry;
}

namespace SpaceFacetRun {

// Registers the family as family 0; the picker's four kinds are the window's kinds.
void RegisterFacetRunFamily(tilebox::GameRegistry& registry);

}  // namespace SpaceFacetRun
