// The tile-collapse family's entry in the shell's game registry.
#include "games/collapse/CollapseFamily.h"

#include <memory>

#include "games/collapse/Global.h"
#include "games/collapse/MyGame.h"
#include "shell/GameRegistry.h"

namespace SpaceCollapse {

// Maps picker entries to the family's window kinds, giving -1 outside 0 to kModeCount - 1, and
// hands the registry the functions that make a game window and read or set its start level.
int ModeOfPickerKind(int pickerKind) {
  const int mode = tilebox::CollapseModeOfPickerKind(pickerKind);
  return mode >= 0 && mode < kModeCount ? mode : -1;
}

void RegisterCollapseFamily(tilebox::GameRegistry& registry) {
  tilebox::GameFamily family;
  family.make = [](AMainWnd* shell) -> std::unique_ptr<AGameWnd> { return std::make_unique<AMyGame>(shell); };
  family.kindOf = ModeOfPickerKind;
  // A window of another class gives -1 here and is left unchanged by the setter below.
  family.startLevel = [](AGameWnd* game) {
    auto* window = dynamic_cast<ACollapseWnd*>(game);
    return window != nullptr ? window->CollapseLevelNum : -1;
  };
  family.setStartLevel = [](AGameWnd* game, int level) {
    if (auto* window = dynamic_cast<ACollapseWnd*>(game)) window->CollapseLevelNum = level;
  };
  registry.Register(1, family);
}

}  // namespace SpaceCollapse
