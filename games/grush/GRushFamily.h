// The rotating-rows family's entry in the shell's game registry.
#pragma once

namespace tilebox {
class GameRegistry;
}

namespace SpaceGRush {

// Registers the family as family 2: the picker's "Strip rush", "Shift Rush" and "Time Rush" (kinds 0-2).
void RegisterGRushFamily(tilebox::GameRegistry& registry);

}  // namespace SpaceGRush
