// The registry of game families: the shell starts games only through the families registered here.
#pragma once

#include <functional>
#include <map>
#include <memory>

class AGameWnd;
class AMainWnd;

namespace tilebox {

struct GameFamily {
  // Builds the family's game window on the shell.
  std::function<std::unique_ptr<AGameWnd>(AMainWnd* shell)> make;
  // The window's kind for the picker's kind within the family (-1 when the family has no such
  // kind); empty: the kind as it comes.
  std::function<int(int pickerKind)> kindOf;
  // The start level that carries over to the next game of the same family (-1 none); empty: none.
  std::function<int(AGameWnd* game)> startLevel;
  std::function<void(AGameWnd* game, int level)> setStartLevel;
};

class GameRegistry {
 public:
  // Registers (or replaces) the family of that number (0 sliding gems, 1 tile collapse, 2 rotating rows).
  void Register(int family, GameFamily entry);
  void Unregister(int family);
  // The family, or null when none is registered under the number.
  const GameFamily* Find(int family) const;

 private:
  std::map<int, GameFamily> families_;
};

// The program's one registry; the program entry fills it before the window is made.
GameRegistry& gameRegistry();

}  // namespace tilebox

namespace tilebox {

// The tile-collapse window's mode for the picker's kind within the family: 0 Remover (mode 2),
// 1 Collector (0), 2 Classic (4), 3 Collapse (1), 4 Turn (3); -1 for any other.
int CollapseModeOfPickerKind(int pickerKind);

}  // namespace tilebox
