// The global settings of "tilebox.cfg": reading with checks, writing in the file's order.
#include "shell/ShellSettings.h"

#include "engine/Config.h"
#include "shell/SavedGameState.h"

namespace tilebox {

namespace {

// Reads the global settings from a key/value store, with fallbacks for bad values, and writes them
// back as a fresh store. It also holds the rules for player names and for the number of kinds in a
// family, which the save and picker code use too. Volumes are optional when read, while Write
// takes the current ones from its caller. File access goes through the save-file functions, so a
// settings file that could not be read is not overwritten either.
constexpr int kVolumeMax = 65535;
constexpr int kKindMax = 4;  // the largest kind within any family (the tile-collapse modes 0..4)

bool ReadFlag(OConfig& store, const char* key, bool fallback) {
  const int v = store.GetInt(key, fallback ? 1 : 0);
  return v != 0;
}

int ReadInRange(OConfig& store, const char* key, int fallback, int low, int high) {
  const int v = store.GetInt(key, fallback);
  // A value outside the range gives the fallback, not the nearest bound: 7 in a range of 0 to 4
  // with fallback 0 reads as 0.
  return v < low || v > high ? fallback : v;
}

std::optional<int> ReadVolume(OConfig& store, const char* key) {
  const int v = store.GetInt(key, -1);
  // Zero is a valid volume, so a missing or bad one is reported as no value at all.
  if (store.error || v < 0 || v > kVolumeMax) return std::nullopt;
  return v;
}

}  // namespace

int KindCountOfFamily(int family) {
  // The picker's family starts 0, 4 and 9 follow from these counts; change them together.
  constexpr int kCounts[3] = {4, 5, 3};
  return family >= 0 && family <= 2 ? kCounts[family] : 0;
}

bool IsNameCharacter(char c) {
  const int u = static_cast<unsigned char>(c);
  return u >= 32 && u <= 127;
}

std::string FilterPlayerName(const std::string& name) {
  std::string out;
  for (char c : name) {
    // The limit counts kept characters, so dropped ones do not use up room.
    if (out.size() == kPlayerNameMax) break;
    if (IsNameCharacter(c)) out += c;
  }
  return out;
}

void ShellSettings::Read(OConfig& store) {
  const ShellSettings defaults;
  music = store.GetInt("Music", defaults.music);
  sound = ReadFlag(store, "Sound", defaults.sound);
  directSound = ReadFlag(store, "DirectSound", defaults.directSound);
  windowMode = ReadFlag(store, "WindowMode", defaults.windowMode);
  playerName = FilterPlayerName(store.GetString("PlayerName", defaults.playerName));
  globalAutosave = ReadFlag(store, "GlobalAutosave", defaults.globalAutosave);
  soundVolume = ReadVolume(store, "SoundVolume");
  musicVolume = ReadVolume(store, "MusicVolume");
  animation = ReadFlag(store, "Animation", defaults.animation);
  // The index is handled as a byte: -1 becomes 255, and after the mask whatever exceeds 2 is
  // stored as 255, meaning no family.
  const int index = store.GetInt("GameIndex", -1) & 0xFF;
  gameIndex = index <= 2 ? index : 255;
  // A kind the family does not have would preselect nothing in the picker.
  const int kinds = KindCountOfFamily(gameIndex);
  // Needs gameIndex settled first: family 2 allows kinds 0 to 2, while 255 allows 0 to kKindMax.
  gameKind = ReadInRange(store, "GameKind", 0, 0, kinds > 0 ? kinds - 1 : kKindMax);
}

void ShellSettings::Write(OConfig& store, int currentSoundVolume, int currentMusicVolume,
                          std::optional<int> runningKind) const {
  store = OConfig();
  store.SetInt("Music", music);
  store.SetInt("Sound", sound ? 1 : 0);
  store.SetInt("DirectSound", directSound ? 1 : 0);
  store.SetInt("WindowMode", windowMode ? 1 : 0);
  store.SetString("PlayerName", playerName);
  store.SetInt("GlobalAutosave", globalAutosave ? 1 : 0);
  store.SetInt("SoundVolume", currentSoundVolume);
  store.SetInt("MusicVolume", currentMusicVolume);
  store.SetInt("Animation", animation ? 1 : 0);
  // The signed char turns 255 into -1, which Read masks back to 255; 0 to 2 pass unchanged.
  store.SetInt("GameIndex", static_cast<signed char>(static_cast<unsigned char>(gameIndex)));
  // The store was emptied above, so without a running kind the key is absent from the file and the
  // next Read gives kind 0.
  if (runningKind) store.SetInt("GameKind", *runningKind);
}

bool LoadSettingsFile(const char* path, OConfig& store) { return LoadSaveFile(path, store); }

bool SaveSettingsFile(const char* path, OConfig& store) { return SaveSaveFile(path, store); }

}  // namespace tilebox
