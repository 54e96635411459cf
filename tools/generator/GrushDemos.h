// The rotating-rows demo file: a bot plays one game per kind with the family's own model, recorded and checked by playback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tilebox::generator {

// What one recorded demo game did.
struct GrushDemoStats {
  int kind = 0;
  int difficulty = 0;
  std::uint32_t seed = 0;
  int moves = 0;          // rotations made
  int setupMoves = 0;     // of them, rotations that started nothing (preparing a later move)
  int destroyingTurns = 0;
  int quartersDestroyed = 0;
  int chains = 0;         // turns in which groups faded more than once
  int doublings = 0;
  int rowsPushed = 0;
  int score = 0;
  int lengthMs = 0;       // game clock at the game over
  int lastEventMs = 0;
  // The position after every settle of a turn (SpaceGRush::RTurnField::SettledState).
  std::vector<std::string> settles;
};

struct GrushDemoFile {
  std::vector<std::uint8_t> sealed;  // "cfg/GRu_demo.dat" as the game reads it
  std::vector<GrushDemoStats> games;
};

// Checks the shipped rule text: all 63 keys present, and values a game can be played with (2 to 4
// colours, ColorDestroy 4, MaxNear from 2 to below it, start rows leaving row 0 free in the pushing
// kinds, sound reveal times). Empty when sound, else the first fault, naming its key.
std::string CheckGrushRules(const std::string& rulesText);

// Records the three demo games under the rules of the text and plays each back through the
// playback path, comparing every settle. Throws BuildError naming "cfg/GRu_demo.dat".
GrushDemoFile MakeGrushDemos(const std::string& rulesText);

}  // namespace tilebox::generator
