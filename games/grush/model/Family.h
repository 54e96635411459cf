// SpaceGRush::RFamily: what the family's two fields share: kind, difficulty, rules, speed, the recordings.
#pragma once

#include "engine/Config.h"
#include "games/grush/model/Recorder.h"
#include "games/grush/model/Rules.h"

namespace SpaceGRush {

enum RKind { kStrip = 0, kShift = 1, kTime = 2 };

// The largest score: what the 8-digit counter shows and a saved game may hold.
inline constexpr int kMaxScore = 99'999'999;

// Playback pacing of the speed option: lead time before a move's frame, idle allowance, minimum highlight.
struct RPlaybackTiming {
  int lead = 450;
  int idle = 450;
  int minHighlight = 150;
};

struct RFamily {
  // The speed option s (0-4): animation factor s + 1 and the playback pacing.
  void SetSpeed(int s) {
    s = s < 0 ? 0 : (s > 4 ? 4 : s);
    speedFactor = s + 1;
    timing = {150 * (5 - s), 150 * (5 - s), 50 * (5 - s)};
  }

  int kind = kStrip;  // of the game being played or played back
  int difficulty = 0;
  RRuleValues rules;
  int speedFactor = 3;
  RPlaybackTiming timing;
  RRecorder current;   // the game being played, or the one played back
  RRecorder settled;   // copy of the current one at the last settle, kept with the settled fields
  RRecorder lastGame;  // copy taken when a game ends
  OConfig settledStore;  // the fields as they stood at the last settle
};

}  // namespace SpaceGRush
