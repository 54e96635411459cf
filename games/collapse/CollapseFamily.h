// The tile-collapse family's entry in the shell's game registry.
#pragma once

namespace tilebox {
class GameRegistry;
}

namespace SpaceCollapse {

// The window kind of a picker entry of the family (-1 for an entry beyond the five kinds).
int ModeOfPickerKind(int pickerKind);
// Registers the family as family 1.
void RegisterCollapseFamily(tilebox::GameRegistry& registry);

}  // namespace SpaceCollapse
