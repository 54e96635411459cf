// The two save files of a game family: paths, common keys, options and keyed reads and writes.
#include "shell/SavedGameState.h"

#include <cstdio>
#include <cstring>

#include "engine/Config.h"
#include "engine/KeyedFile.h"
#include "platform/Files.h"
#include "shell/FileNotice.h"
#include "shell/ScoresTable.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellSettings.h"
#include "tilebox/BuildConfig.h"

namespace tilebox {

namespace {

// Turns the state and options of a game family into key/value stores and moves those stores to and
// from keyed files. A save fills an OConfig through WriteCommonKeys or WriteOptions and hands it
// to SaveSaveFile; a load runs ReadSaveFile first and then the matching reader, which replaces
// out-of-range values. Both directions share shellGlobals.heldFiles: a path that ReadSaveFile
// found unreadable is refused by SaveSaveFile.
constexpr int kLevelMax = 2;

int KeyLength() { return static_cast<int>(std::strlen(config::kKeySettings)); }

std::string SkinKey(std::size_t i) { return "Game.Options.Skin_" + std::to_string(i); }

// A table read from a save keeps only what a game writes into it: names as the name field takes
// them, scores the counter can show; a record with any other score goes.
void KeepRecordsAGameCanWrite(TScoresTable& table) {
  for (auto it = table.records.begin(); it != table.records.end();) {
    if (it->first < 0 || it->first > kScoreMax) {
      // The map key is the score. erase already returns the next record, so the loop must not
      // advance again.
      it = table.records.erase(it);
      continue;
    }
    it->second.name = FilterPlayerName(it->second.name);
    ++it;
  }
}

}  // namespace

std::string StateFilePath(const std::string& gameName, int kind) {
  return std::string(kSaveFolder) + "/" + gameName + "_" + std::to_string(kind) + ".sav";
}

std::string OptionsFilePath(const std::string& gameName) { return std::string(kSaveFolder) + "/" + gameName + ".sav"; }

SavedContent ContentOfFile(const std::string& path) {
  const std::string folder = std::string(kSaveFolder) + "/", ending = ".sav";
  // rfind limited to position 0 matches only at the start, which makes this a prefix test.
  if (path.rfind(folder, 0) != 0) return SavedContent::kSettings;
  // The length check comes first because the subtractions here and below are unsigned: a path
  // shorter than "save/" plus ".sav", 5 + 4 characters, would wrap around.
  if (path.size() < folder.size() + ending.size() || path.compare(path.size() - ending.size(), ending.size(), ending) != 0) {
    return SavedContent::kGame;
  }
  const std::string name = path.substr(folder.size(), path.size() - folder.size() - ending.size());
  // Only the part after the last underscore decides: "a_b_12" is a game's state, while "a_b" and
  // "a_" lack a number there and count as options.
  const std::size_t cut = name.rfind('_');
  const bool kind = cut != std::string::npos && cut + 1 < name.size() &&
                    name.find_first_not_of("0123456789", cut + 1) == std::string::npos;
  // An empty name, or one with a further folder in it such as "save/a/b.sav", is never taken for
  // an options file.
  return kind || name.empty() || name.find('/') != std::string::npos ? SavedContent::kGame : SavedContent::kOptions;
}

void WriteCommonKeys(OConfig& store, const SavedCommonState& state, TScoresTable& table) {
  store.SetInt("Game.Options.Autosave", state.autosave ? 1 : 0);
  store.SetInt("Game.Options.Level", state.level);
  store.SetInt("Game.Options.Score", state.score);
  store.SetInt("Game.Options.NewGameNeeded", state.newGameNeeded ? 1 : 0);
  std::string text;
  // ToText leaves out records past ten per name and kind, so the saved text can hold fewer records
  // than the table in memory.
  table.ToText(text);
  store.SetString("Game.Scores.Table", text);
}

bool ReadCommonKeys(OConfig& store, SavedCommonState& state, TScoresTable& table) {
  bool complete = true;
  state.level = store.GetInt("Game.Options.Level", 0);
  if (store.error) complete = false;
  // A bad level does not stop the read: it becomes 0 and the other keys are still taken, so the
  // caller gets a usable state together with the false result.
  if (state.level < 0 || state.level > kLevelMax) {
    state.level = 0;
    complete = false;
  }
  state.score = store.GetInt("Game.Options.Score", 0);
  if (store.error) complete = false;
  if (state.score < 0 || state.score > kScoreMax) {
    state.score = 0;
    complete = false;
  }
  state.newGameNeeded = store.GetInt("Game.Options.NewGameNeeded", 1) != 0;
  state.autosave = store.GetInt("Game.Options.Autosave", 0) != 0;
  if (store.error) complete = false;
  // FromText only adds records, so without this a second read would double the table.
  table.Clear();
  table.FromText(store.GetString("Game.Scores.Table", ""));
  KeepRecordsAGameCanWrite(table);
  return complete;
}

void WriteOptions(OConfig& store, const SavedOptions& options) {
  store = OConfig();
  // The count is the size of skinSlots; skinCount plays no part in writing.
  store.SetInt("Game.Options.SkinsQuantity", static_cast<int>(options.skinSlots.size()));
  for (std::size_t i = 0; i < options.skinSlots.size(); ++i) {
    store.SetInt(SkinKey(i).c_str(), options.skinSlots[i]);
  }
  store.SetInt("Game.Options.Speed", options.speed);
  store.SetInt("Game.Options.ExplodeEffect", options.explodeEffect ? 1 : 0);
}

void ReadOptions(OConfig& store, SavedOptions& options, const OptionLimits& limits) {
  const int slots = static_cast<int>(options.skinSlots.size());
  int count = store.GetInt("Game.Options.SkinsQuantity", options.skinCount);
  // The slots are never resized. With 3 slots, a stored 5 is cut to 3, and a stored 1 reads Skin_0
  // and leaves the other two slots at the values the caller put there.
  if (count > slots) count = slots;
  if (count < 0) count = 0;
  options.skinCount = count;
  for (int i = 0; i < count; ++i) {
    const int skin = store.GetInt(SkinKey(static_cast<std::size_t>(i)).c_str(), 0);
    options.skinSlots[static_cast<std::size_t>(i)] = skin < 0 || skin > limits.maxSkin ? 0 : skin;
  }
  const int speed = store.GetInt("Game.Options.Speed", 3);
  options.speed = speed < 0 || speed > limits.maxSpeed ? 3 : speed;
  options.explodeEffect = store.GetInt("Game.Options.ExplodeEffect", 1) != 0;
}

KeyedFileState ReadSaveFile(const std::string& path, OConfig& store) {
  std::string text;
  KeyedFileState found = ReadKeyedFile(path.c_str(), text, config::kKeySettings, KeyLength());
  // The set holds resolved paths, so the lookup in SaveSaveFile has to resolve its path the same
  // way to find the entry.
  if (found == KeyedFileState::kUnreadable) shellGlobals.heldFiles.insert(platform::ResolvePath(path));
  // Parse runs even when nothing was read, on an empty text, so that the store does not keep keys
  // from an earlier file.
  const bool parsed = store.Parse(found == KeyedFileState::kRead ? text : std::string()) == 0;
  if (found == KeyedFileState::kRead && !parsed) found = KeyedFileState::kDamaged;
  return found;
}

bool LoadSaveFile(const std::string& path, OConfig& store) { return ReadSaveFile(path, store) == KeyedFileState::kRead; }

bool SaveSaveFile(const std::string& path, OConfig& store) {
  // A file this run could not read is not written over: its save fails like any other.
  const bool held = shellGlobals.heldFiles.count(platform::ResolvePath(path)) != 0;
  if (!held) {
    if (path.rfind(std::string(kSaveFolder) + "/", 0) == 0) platform::MakeFolder(kSaveFolder);
    if (SaveKeyedFile(path.c_str(), store.Serialize(), config::kKeySettings, KeyLength())) return true;
  }
  ReportFailedSave(path);
  return false;
}

}  // namespace tilebox
