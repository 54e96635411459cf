// The two save files of a game family: the state file of a kind and the family's options file.
#pragma once

#include <string>
#include <vector>

class OConfig;
class TScoresTable;

namespace tilebox {

// "save/" + name + "_" + kind + ".sav" and "save/" + name + ".sav".
std::string StateFilePath(const std::string& gameName, int kind);
std::string OptionsFilePath(const std::string& gameName);

// The common keys of the state file.
struct SavedCommonState {
  bool autosave = false;
  int level = 0;  // 0..2
  int score = 0;  // 0 and up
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

// Reads a keyed save file into the store (replacing it); false when the file is missing, damaged
// or not parsed whole.
bool LoadSaveFile(const std::string& path, OConfig& store);
// Makes the folder "save" when needed and writes the store through a temporary file and rename.
// A failure leaves the previous file as it was and is reported to the player (once per file).
bool SaveSaveFile(const std::string& path, OConfig& store);

}  // namespace tilebox
