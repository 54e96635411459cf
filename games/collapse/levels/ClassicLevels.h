// SpaceCollapse::ClassicRules: the Classic mode's level table and its rule values, read, made playable and checked.
#pragma once

#include <string>
#include <vector>

class OConfig;

namespace SpaceCollapse {

// The table holds at most this many levels; a level allows at most this many bonus kinds.
inline constexpr int kMaxClassicLevels = 500;
inline constexpr int kClassicBonusSlots = 7;
// The start levels the options offer ("Level 1 ", "Level 5 ", ... "Level 25 ").
inline constexpr int kClassicStartLevels[] = {0, 4, 9, 14, 19, 24};

struct ClassicLevel {
  int rowCount = 0;      // rows that arrive during the level
  int rowBegin = 0;      // full rows at the bottom at the start
  int colors = 0;        // block colours 0 .. colors - 1
  int timeRowBegin = 0;  // ms, the first arriving row
  int timeRowEnd = 0;    // ms, the row time the level works toward
  int bonusesCount = 0;  // bonus kinds that can appear
  int timeOnLevel = 0;   // ms, the length of a bonus stage

  // A level that brings no rows, no starting rows and no bonus kinds is a bonus stage.
  bool IsBonusStage() const { return rowCount == 0 && rowBegin == 0 && bonusesCount == 0; }
};

struct ClassicRules {
  int levelsCount = 0;
  int bonusFragments = 0;
  int delayShowBonusEffect = 0;
  double speedShowBonusEffect = 0.0;
  int timeDoBonus5 = 0;
  int probabilityBegin = 0;
  int probabilityEnd = 0;
  // levelsCount entries (at most kMaxClassicLevels) of the difficulty read.
  std::vector<ClassicLevel> levels;
};

// The rule keys of one level of a difficulty 0-2: "CClassicCollapseGame.easy.level3.rowCount" ...
std::string ClassicLevelKey(int difficulty, int level, const char* field);

// The Classic values and the level table of a difficulty 0-2 (out of range: easy); a missing key
// reads as 0.
ClassicRules ReadClassicRules(OConfig& rules, int difficulty);

// The level as it is played on a board of w x h: the table's values brought into the ranges the
// game works in (1 to 6 colours, 0 to 7 bonus kinds, starting rows below the height; a normal
// level brings at least one row, at row times of at least w ms).
ClassicLevel PlayableLevel(const ClassicLevel& level, int w, int h);

// The colours a level needs for the colour-clearing bonus kinds its bonusesCount allows.
int ColoursForBonuses(int bonusesCount);

// The first fault of the Classic values of a rule text, named by its key; empty when the table
// plays as written for every difficulty on the difficulty's Classic board.
std::string ClassicTableFault(OConfig& rules);

}  // namespace SpaceCollapse
