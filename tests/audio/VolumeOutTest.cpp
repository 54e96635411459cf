// OVolumeOut: the program's own effects and music lines.
#include <gtest/gtest.h>

#include "audio/AudioFixture.h"
#include "engine/VolumeOut.h"

using audiotest::AudioTest;

// Sets the effects and music lines through OVolumeOut and reads them back, also through a second
// object on the same line. A line the program does not have must answer -1 and pass nothing on to
// the device.
TEST_F(AudioTest, LinesAreSeparateAndKeepToTheirRange) {
  OVolumeOut effects(OVolumeOut::kWaveOut);
  OVolumeOut music(OVolumeOut::kSynthesizer);
  EXPECT_EQ(effects.GetVolume(), 65535);
  EXPECT_EQ(music.GetVolume(), 65535);
  EXPECT_EQ(effects.GetMinimum(), 0);
  EXPECT_EQ(effects.GetMaximum(), 65535);

  effects.SetVolume(0);
  music.SetVolume(12345);
  EXPECT_EQ(effects.GetVolume(), 0);
  EXPECT_EQ(music.GetVolume(), 12345);
  EXPECT_EQ(OVolumeOut(OVolumeOut::kSynthesizer).GetVolume(), 12345) << "one line, several readers";

  music.SetVolume(65536);  // above the maximum: nothing changes
  EXPECT_EQ(music.GetVolume(), 12345);
  // One call each for the 0 and the 12345; the refused 65536 never reached the device.
  EXPECT_EQ(audio->Calls(platform::AudioOp::SetLineVolume).size(), 2u);
}

TEST_F(AudioTest, LineThatDoesNotExistReadsMinusOneAndIgnoresWrites) {
  OVolumeOut speakers(OVolumeOut::kSpeakers);
  EXPECT_FALSE(speakers.HasVolumeControl());
  EXPECT_EQ(speakers.GetVolume(), -1);
  EXPECT_EQ(speakers.GetMinimum(), -1);
  EXPECT_EQ(speakers.GetMaximum(), -1);
  EXPECT_EQ(speakers.GetSteps(), -1);
  speakers.SetVolume(100);
  // Neither the reads nor the write may leave a trace.
  EXPECT_TRUE(audio->Calls().empty());
}
