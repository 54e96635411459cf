// Fuzz target: the shell's settings text (a state file's common keys and top-10 table, a family's options file, "tilebox.cfg") read, written and read again the same.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "shell/SavedGameState.h"
#include "shell/ScoresTable.h"
#include "shell/ShellSettings.h"

namespace {

// Splits the text at line breaks and sorts the pieces, so two texts compare equal when they hold
// the same lines in a different order. Repeated lines are kept, so a record lost from a pair of
// equal ones still shows.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Reads the common keys, writes the result to an empty store and reads that again.
void CommonKeys(OConfig& store) {
  using namespace tilebox;
  SavedCommonState state;
  TScoresTable table;
  ReadCommonKeys(store, state, table);
  // The first read's return value is ignored because the input may be anything, but whatever it
  // leaves must be in range: level 0 to 2, score 0 to kScoreMax.
  if (state.level < 0 || state.level > 2 || state.score < 0 || state.score > kScoreMax) std::abort();
  OConfig written;
  WriteCommonKeys(written, state, table);
  SavedCommonState again;
  TScoresTable tableAgain;
  // Text from the program's own writer has to be accepted, so here a refusal aborts.
  if (!ReadCommonKeys(written, again, tableAgain)) std::abort();
  if (again.level != state.level || again.score != state.score || again.autosave != state.autosave ||
      again.newGameNeeded != state.newGameNeeded)
    std::abort();
  // The table as written holds what it read back (records of equal score may change places).
  std::string first, second;
  TScoresTable reread;
  table.ToText(first);
  reread.FromText(first);
  reread.ToText(second);
  if (SortedLines(first) != SortedLines(second)) std::abort();
}

// Runs the same round trip for a family's options, with the number of skin slots and the limits
// chosen by the caller.
void Options(OConfig& store, std::size_t slots, const tilebox::OptionLimits& limits) {
  using namespace tilebox;
  SavedOptions options;
  // The slots are sized and filled before the read, and skinCount may come back lower but never
  // above their number.
  options.skinSlots.assign(slots, 1);
  options.skinCount = int(slots);
  ReadOptions(store, options, limits);
  if (options.skinCount < 0 || options.skinCount > int(slots) || options.speed < 0 || options.speed > limits.maxSpeed)
    std::abort();
  for (int skin : options.skinSlots)
    if (skin < 0 || skin > limits.maxSkin) std::abort();
  OConfig written;
  WriteOptions(written, options);
  SavedOptions again;
  // The second read starts from the same slots as the first, so a difference can only come from
  // the written text.
  again.skinSlots.assign(slots, 1);
  again.skinCount = int(slots);
  ReadOptions(written, again, limits);
  if (again.skinSlots != options.skinSlots || again.speed != options.speed || again.explodeEffect != options.explodeEffect)
    std::abort();
}

void Settings(OConfig& store) {
  using namespace tilebox;
  ShellSettings settings;
  settings.Read(store);
  // 255 is the one gameIndex above 2 that is accepted.
  if (settings.playerName.size() > kPlayerNameMax || (settings.gameIndex > 2 && settings.gameIndex != 255)) std::abort();
  for (char c : settings.playerName)
    if (!IsNameCharacter(c)) std::abort();
  OConfig written;
  // A volume the input left unset is written as 50, and the volumes are not among the values
  // compared below.
  settings.Write(written, settings.soundVolume.value_or(50), settings.musicVolume.value_or(50), settings.gameKind);
  ShellSettings again;
  again.Read(written);
  if (again.music != settings.music || again.sound != settings.sound || again.directSound != settings.directSound ||
      again.windowMode != settings.windowMode || again.animation != settings.animation ||
      again.playerName != settings.playerName || again.globalAutosave != settings.globalAutosave ||
      again.gameIndex != settings.gameIndex || again.gameKind != settings.gameKind)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OConfig store;
  // The result of Parse is not checked: whatever the store holds after a failed parse still goes
  // through the checks.
  store.Parse(std::string(reinterpret_cast<const char*>(data), size));  // as a save file's text is read
  CommonKeys(store);
  Options(store, 4, tilebox::OptionLimits{});
  Options(store, 6, tilebox::OptionLimits{4, 3});
  Settings(store);
  return 0;
}
