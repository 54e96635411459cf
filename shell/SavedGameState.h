// The two save files of a game family: the state file of a kind and the family's options file.
#pragma once

#include <string>
#include <vector>

#include "engine/KeyedFile.h"

class OConfig;
class TScoresTable;

namespace tilebox {

// The folder of the save files, under the working folder.
inline constexpr const char* kSaveFolder = "save";

// "save/" + name + "_" + kind + ".sav" and "save/" + name + ".sav".
std::string StateFilePath(const std::string& gameName, int kind);
std::string OptionsFilePath(const std::string& gameName);

// What a file holds, told by its path: a family's options (a ".sav" file of the save folder whose
// name is not a state file's NAME_KIND), a game (any other file of the save folder), or settings.
enum class SavedContent { kGame, kOptions, kSettings };
SavedContent ContentOfFile(const std::string& path);

// The largest score there is: what the eight-digit score counters show. A save holding more is
// damaged (or forged), and a game's score stops there.
inline constexpr int kScoreMax = 99'999'999;

// The common keys of the state file.
struct SavedCommonState {
  bool autosave = false;
  int level = 0;  // 0..2
  int score = 0;  // 0..kScoreMax
  bool newGameNeeded = true;
};

// Writes the common keys and the table's text into the store, keeping its other keys.
void WriteCommonKeys(OConfig& store, const SavedCommonState& state, TScoresTable& table);
// Reads them back (the table emptied and refilled). False when the level, score or autosave key is
// missing or out of range; a value out of range takes its default.
bool ReadCommonKeys(OConfig& store, SavedCommonState& state, TScoresTable& table);

// The family's options file.
struct SavedOptions {
  std::vector<int> skinSlots;
  int skinCount = 0;
  int speed = 3;
  bool explodeEffect = true;
};

// Ranges of the family's option values.
struct OptionLimits {
  int maxSpeed = 5;  // speeds 0..maxSpeed
  int maxSkin = 5;   // picture sets 0..maxSkin
};

// A fresh store of "Game.Options.SkinsQuantity", the skins, the speed and the explosion effect.
void WriteOptions(OConfig& store, const SavedOptions& options);
// Reads them into `options`, whose skinSlots and skinCount hold the window's own values; a value
// out of range takes its default.
void ReadOptions(OConfig& store, SavedOptions& options, const OptionLimits& limits);

// Reads a keyed file of settings text (a save file or "tilebox.cfg") into the store, replacing it;
// the store is left empty, or with the keys before a parse error, when the file is not read whole.
// A text that does not parse whole counts as damaged. A file that is there but cannot be read is
// held for the rest of the run: the player's file is never written over by what was not read.
KeyedFileState ReadSaveFile(const std::string& path, OConfig& store);
// ReadSaveFile, true when the file was read and parsed whole.
bool LoadSaveFile(const std::string& path, OConfig& store);
// Writes the store as a keyed file through a temporary file and rename (the folder "save" made
// first for the files in it). A held file is not written. A failure, or a held file, leaves the
// previous file as it was and is reported to the player (once per file).
bool SaveSaveFile(const std::string& path, OConfig& store);

// The suffix a damaged state file is moved aside with (it also holds the kind's top 10).
inline constexpr const char* kDamagedSuffix = ".damaged";

}  // namespace tilebox
