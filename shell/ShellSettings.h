// The global settings of "tilebox.cfg": their keys, defaults, range checks and the file's key order.
#pragma once

#include <optional>
#include <string>

class OConfig;

namespace tilebox {

// The longest player name the program keeps, and the characters its name field accepts.
inline constexpr std::size_t kPlayerNameMax = 25;
bool IsNameCharacter(char c);
// The name with every character the name field would refuse taken out, cut to kPlayerNameMax.
std::string FilterPlayerName(const std::string& name);

// The number of game kinds of a family (0 sliding gems 4, 1 tile collapse 5, 2 rotating rows 3); 0
// for any other number.
int KindCountOfFamily(int family);

struct ShellSettings {
  int music = 1;  // "Music": kept as read, non-zero means on
  bool sound = true;
  bool directSound = true;
  bool windowMode = true;  // full screen
  bool animation = true;
  std::string playerName = "Anonymous";
  bool globalAutosave = true;
  std::optional<int> soundVolume;  // none: the current volume stays
  std::optional<int> musicVolume;
  int gameIndex = 255;  // 0..2, 255 none
  int gameKind = 0;

  // Every key with its default; a value out of its range also takes the default.
  void Read(OConfig& store);
  // Empties the store and writes the keys in the file's order; "GameKind" only when given.
  void Write(OConfig& store, int currentSoundVolume, int currentMusicVolume,
             std::optional<int> runningKind) const;
};

// The settings file's text: false (store emptied) when it is missing, damaged or not parsed whole.
// A file that is there but cannot be read is not written over this run (LoadSaveFile).
bool LoadSettingsFile(const char* path, OConfig& store);
// Serialises the store into the file through the temporary file and rename (SaveSaveFile). A
// failure leaves the previous file as it was and is reported to the player (once per file).
bool SaveSettingsFile(const char* path, OConfig& store);

}  // namespace tilebox
