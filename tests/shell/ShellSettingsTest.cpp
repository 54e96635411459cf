// The settings of "tilebox.cfg": defaults, range checks, the name filter and the written keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Config.h"
#include "shell/ShellSettings.h"
#include "support/ScratchFolder.h"

namespace {

using tilebox::ShellSettings;

// Drives ShellSettings through an OConfig store, both in memory and by way of a file on disk. Read
// takes a store's text to checked fields and Write puts the fields back. LoadSettingsFile and
// SaveSettingsFile carry the store to and from the file. Tests that touch the file make a
// ScratchFolder first, so the relative name finds only what the test itself put there.
std::vector<std::string> KeysOf(const OConfig& store) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : store.Values()) keys.push_back(key);
  return keys;
}

// A failed load leaves a store that Read must still accept, with each absent key falling back by
// itself. Absent volumes stay empty, because 0 is a real volume.
TEST(ShellSettings, MissingFileGivesDefaults) {
  tilebox::test::ScratchFolder folder;
  OConfig store;
  EXPECT_FALSE(tilebox::LoadSettingsFile("tilebox.cfg", store));
  ShellSettings s;
  s.Read(store);
  EXPECT_EQ(s.music, 1);
  EXPECT_TRUE(s.sound && s.directSound && s.windowMode && s.animation && s.globalAutosave);
  EXPECT_EQ(s.playerName, "Anonymous");
  EXPECT_FALSE(s.soundVolume.has_value());
  EXPECT_FALSE(s.musicVolume.has_value());
  EXPECT_EQ(s.gameIndex, 255);
  EXPECT_EQ(s.gameKind, 0);
}

// The index is cut to its low byte before its range check: 257 becomes 1 and is kept, -1 becomes
// 255, and 3 is no family and also gives 255. The kind is then checked against that family, so
// kind 3 stands with index 0 but falls to 0 with index 2.
TEST(ShellSettings, ValuesOutOfRangeTakeTheirDefaults) {
  const struct {
    const char* text;
    int soundVolume;  // -1: none
    int gameIndex;
    int gameKind;
  } cases[] = {
      {"SoundVolume = 65535\nGameIndex = 1\nGameKind = 4\n", 65535, 1, 4},
      // The kind must be one of the family's: sliding gems 0..3, rotating rows 0..2.
      {"GameIndex = 0\nGameKind = 3\n", -1, 0, 3},
      {"GameIndex = 0\nGameKind = 4\n", -1, 0, 0},
      {"GameIndex = 2\nGameKind = 2\n", -1, 2, 2},
      {"GameIndex = 2\nGameKind = 3\n", -1, 2, 0},
      {"GameIndex = 2\nGameKind = 4\n", -1, 2, 0},
      {"SoundVolume = 0\nGameIndex = 0\nGameKind = 0\n", 0, 0, 0},
      {"SoundVolume = 65536\nGameIndex = 3\nGameKind = 5\n", -1, 255, 0},
      {"SoundVolume = -1\nGameIndex = -1\nGameKind = -3\n", -1, 255, 0},
      {"SoundVolume = 7\nGameIndex = 257\n", 7, 1, 0},  // the low byte of the index
  };
  for (const auto& c : cases) {
    OConfig store;
    ASSERT_EQ(store.Parse(c.text), 0) << c.text;
    ShellSettings s;
    s.Read(store);
    // -1 can stand for an empty volume because accepted values run from 0 to 65535.
    EXPECT_EQ(s.soundVolume.value_or(-1), c.soundVolume) << c.text;
    EXPECT_EQ(s.gameIndex, c.gameIndex) << c.text;
    EXPECT_EQ(s.gameKind, c.gameKind) << c.text;
  }
}

// Filtering comes before the cut to 25 characters. In the last case \x01 is dropped and \x7f
// stays, so "Zo\x7f" takes 3 places and 22 of the 30 q's fit; cutting first would leave only 21.
TEST(ShellSettings, PlayerNameIsFilteredAndCut) {
  EXPECT_EQ(tilebox::FilterPlayerName("Ann\tBob\n"), "AnnBob");
  EXPECT_EQ(tilebox::FilterPlayerName(std::string(40, 'x')), std::string(25, 'x'));
  EXPECT_EQ(tilebox::FilterPlayerName("\xe9t\xe9"), "t");
  OConfig store;
  store.SetString("PlayerName", "Zo\x01\x7f" + std::string(30, 'q'));
  ShellSettings s;
  s.Read(store);
  EXPECT_EQ(s.playerName, "Zo\x7f" + std::string(22, 'q'));
}

TEST(ShellSettings, WritesExactlyTheFileKeysAndReadsThemBack) {
  tilebox::test::ScratchFolder folder;
  ShellSettings s;
  // Values that differ from the defaults, so the read-back below cannot pass on defaults alone.
  s.music = 0;
  s.windowMode = false;
  s.playerName = "Ann \"A\"";
  s.gameIndex = 255;
  OConfig store;
  s.Write(store, 1234, 4321, std::nullopt);
  const std::vector<std::string> without = {"Animation",   "DirectSound", "GameIndex", "GlobalAutosave",
                                            "Music",       "MusicVolume", "PlayerName", "Sound",
                                            "SoundVolume", "WindowMode"};
  // The comparison depends on order, so Values() must list the keys alphabetically.
  EXPECT_EQ(KeysOf(store), without);
  // 255 is stored as -1; the fallback of 0 keeps a missing key from passing.
  EXPECT_EQ(store.GetInt("GameIndex", 0), -1);
  s.gameIndex = 1;
  // The kind comes from the last argument, not from s.gameKind, and adds the one extra key.
  s.Write(store, 1234, 4321, 3);
  EXPECT_EQ(KeysOf(store).size(), without.size() + 1);
  ASSERT_TRUE(tilebox::SaveSettingsFile("tilebox.cfg", store));

  OConfig back;
  ASSERT_TRUE(tilebox::LoadSettingsFile("tilebox.cfg", back));
  ShellSettings r;
  r.Read(back);
  EXPECT_EQ(r.music, 0);
  EXPECT_FALSE(r.windowMode);
  EXPECT_EQ(r.playerName, "Ann \"A\"");
  EXPECT_EQ(r.soundVolume.value_or(-1), 1234);
  EXPECT_EQ(r.musicVolume.value_or(-1), 4321);
  EXPECT_EQ(r.gameIndex, 1);
  EXPECT_EQ(r.gameKind, 3);
}

TEST(ShellSettings, DamagedFileIsRefused) {
  tilebox::test::ScratchFolder folder;
  OConfig store;
  ShellSettings().Write(store, 1, 2, std::nullopt);
  ASSERT_TRUE(tilebox::SaveSettingsFile("tilebox.cfg", store));
  std::string bytes = tilebox::test::ScratchFolder::Read("tilebox.cfg");
  // Cuts to nothing, to five bytes and by just the last byte must each be refused with the store
  // left empty.
  for (std::size_t cut : {std::size_t(0), std::size_t(5), bytes.size() - 1}) {
    tilebox::test::ScratchFolder::Write("tilebox.cfg", bytes.substr(0, cut));
    OConfig damaged;
    EXPECT_FALSE(tilebox::LoadSettingsFile("tilebox.cfg", damaged)) << cut;
    EXPECT_TRUE(damaged.Values().empty());
  }
  // Starts from the intact bytes, since the file is now truncated. One changed bit keeps the
  // length, so a length check alone would miss it.
  std::string flipped = bytes;
  flipped[3] = static_cast<char>(flipped[3] ^ 0x40);
  tilebox::test::ScratchFolder::Write("tilebox.cfg", flipped);
  OConfig damaged;
  EXPECT_FALSE(tilebox::LoadSettingsFile("tilebox.cfg", damaged));
}

}  // namespace
