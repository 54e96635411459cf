// The presets a song selects, and the SoundFont image of just those: the synthesizer renders a song
// from it exactly as from the whole SoundFont.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "audio/AudioFixture.h"
#include "platform/SoundFontSubset.h"

using audiotest::AudioTest;
using audiotest::MidiFile;
using platform::PresetId;

namespace {

// A song of four channels: strings, a bass under a bank select, a flute, and drums on the
// drum channel (which keeps its kit), each note held long enough to reach its loop.
std::vector<std::uint8_t> QuartetSong() {
  return MidiFile({
      0x00, 0xC0, 48,                  // strings
      0x00, 0xB1, 0x00, 0x00,          // bank 0 on channel 2
      0x00, 0xC1, 33,                  // bass
      0x00, 0xC2, 73,                  // flute
      0x00, 0x90, 60, 100,             // notes on, running status on the drum channel
      0x00, 0x91, 36, 110,
      0x00, 0x92, 72, 90,
      0x00, 0x99, 36, 120, 0x83, 0x60, 38, 120, 0x83, 0x60, 42, 100,  // a quarter note apart
      0x87, 0x40, 0x80, 60, 0,         // notes off
      0x00, 0x81, 36, 0,
      0x00, 0x82, 72, 0,
  });
}

TEST(SongPresets, AreTheStartingOnesAndEveryProgramChangeWithItsFallback) {
  const std::set<PresetId> starting = {{0, 0}, {128, 0}};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> midi;
    std::set<PresetId> expected;
  };
  std::set<PresetId> quartet = starting;
  quartet.insert({{0, 48}, {0, 33}, {0, 73}});
  std::set<PresetId> banked = starting;
  banked.insert({{5, 10}, {0, 10}, {128, 25}});
  const Case cases[] = {
      {"notes only", MidiFile({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}), starting},
      {"quartet", QuartetSong(), quartet},
      // A bank select and a meta event between; a program change on the drum channel picks a kit.
      {"bank and kit",
       MidiFile({0x00, 0xB3, 0x00, 5, 0x00, 0xFF, 0x03, 2, 'a', 'b', 0x00, 0xC3, 10, 0x00, 0xC9, 25}), banked},
  };
  for (const Case& c : cases) {
    const auto presets = platform::SongPresets(c.midi);
    ASSERT_TRUE(presets) << c.what;
    EXPECT_EQ(*presets, c.expected) << c.what;
  }
  std::vector<std::uint8_t> cut = QuartetSong();
  cut.resize(cut.size() - 6);  // the track announces more than the file holds
  for (const auto& damaged : {cut, std::vector<std::uint8_t>{'M', 'T', 'h', 'd', 0, 0}, MidiFile({0x00, 0x45, 1})}) {
    EXPECT_FALSE(platform::SongPresets(damaged));
  }
}

// The few synthesizer functions the comparison needs, from the library itself.
struct Synthesizer {
  using Settings = void;
  using Synth = void;
  void* lib = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
  template <typename F>
  F Get(const char* name) const {
    return reinterpret_cast<F>(lib ? dlsym(lib, name) : nullptr);
  }

  // Renders `frames` frames of the song with the SoundFont file, 16-bit stereo; empty when the
  // SoundFont does not load.
  std::vector<std::int16_t> Render(const std::string& soundFont, const std::string& song, int frames) const {
    auto newSettings = Get<Settings* (*)()>("new_fluid_settings");
    auto setStr = Get<int (*)(Settings*, const char*, const char*)>("fluid_settings_setstr");
    auto newSynth = Get<Synth* (*)(Settings*)>("new_fluid_synth");
    auto load = Get<int (*)(Synth*, const char*, int)>("fluid_synth_sfload");
    auto newPlayer = Get<void* (*)(Synth*)>("new_fluid_player");
    auto add = Get<int (*)(void*, const char*)>("fluid_player_add");
    auto play = Get<int (*)(void*)>("fluid_player_play");
    auto write = Get<int (*)(Synth*, int, void*, int, int, void*, int, int)>("fluid_synth_write_s16");
    auto deletePlayer = Get<void (*)(void*)>("delete_fluid_player");
    auto deleteSynth = Get<void (*)(Synth*)>("delete_fluid_synth");
    auto deleteSettings = Get<void (*)(Settings*)>("delete_fluid_settings");
    Settings* settings = newSettings();
    setStr(settings, "player.timing-source", "sample");  // the song's time is the rendered samples'
    Synth* synth = newSynth(settings);
    std::vector<std::int16_t> out;
    if (load(synth, soundFont.c_str(), 1) >= 0) {
      void* player = newPlayer(synth);
      add(player, song.c_str());
      play(player);
      out.resize(2 * std::size_t(frames));
      for (int at = 0; at < frames; at += 512) {
        write(synth, std::min(512, frames - at), out.data(), 2 * at, 2, out.data(), 2 * at + 1, 2);
      }
      deletePlayer(player);
    }
    deleteSynth(synth);
    deleteSettings(settings);
    return out;
  }
};

// In a scratch folder, for the song and the image.
using SoundFontSubsetRender = AudioTest;

// The image holds a small part of the SoundFont and renders the song the same to the last bit.
TEST_F(SoundFontSubsetRender, IsTheSongAsTheWholeSoundFontRendersIt) {
  const std::string soundFont = TILEBOX_SOUNDFONT;
  if (!std::filesystem::is_regular_file(soundFont)) GTEST_SKIP() << "no SoundFont at " << soundFont;
  Synthesizer synthesizer;
  ASSERT_NE(synthesizer.lib, nullptr);
  audiotest::WriteFile("song.mid", QuartetSong());
  const auto presets = platform::SongPresets(QuartetSong());
  ASSERT_TRUE(presets);
  const auto image = platform::SoundFontSubset(soundFont, *presets);
  ASSERT_TRUE(image);
  EXPECT_LT(image->size(), std::filesystem::file_size(soundFont) / 3);
  audiotest::WriteFile("subset.sf2", *image);

  constexpr int kFrames = 44100 * 3;
  const auto whole = synthesizer.Render(soundFont, "song.mid", kFrames);
  const auto subset = synthesizer.Render("subset.sf2", "song.mid", kFrames);
  ASSERT_EQ(whole.size(), 2u * kFrames);
  ASSERT_EQ(subset.size(), whole.size()) << "the image did not load";
  std::size_t sounding = 0, differing = 0;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    sounding += std::abs(int(whole[i])) > 256;
    differing += whole[i] != subset[i];
  }
  EXPECT_GT(sounding, whole.size() / 4) << "the song sounds";
  EXPECT_EQ(differing, 0u);
}

TEST(SoundFontSubset, RefusesWhatIsNoSoundFont) {
  const std::set<PresetId> presets = {{0, 0}};
  EXPECT_FALSE(platform::SoundFontSubset("/nonexistent/font.sf2", presets));
  EXPECT_FALSE(platform::SoundFontSubset("/proc/self/cmdline", presets));
}

}  // namespace
