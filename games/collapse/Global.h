// SpaceCollapse::CGlobal: the family-wide state of the tile-collapse games and the rule-file read.
#pragma once

#include <string>
#include <utility>

class OClip;
class OConfig;
class OSound;
extern OSound theSound;

namespace SpaceCollapse {

// The modes of the family, in the order of the board sizes and the window's kinds.
enum Mode : int { kCollector = 0, kCollapse = 1, kRemover = 2, kTurn = 3, kClassic = 4 };
inline constexpr int kModeCount = 5;
inline constexpr int kDifficultyCount = 3;
inline constexpr int kColourCount = 6;
// The names of the modes and the difficulties in the rule file's keys.
inline constexpr const char* kModePrefixes[kModeCount] = {"CollectorGame", "CollapseGame", "RemoverGame", "TurnGame",
                                                          "CClassicCollapseGame"};
inline constexpr const char* kDifficultyWords[kDifficultyCount] = {"easy", "medium", "hard"};

// The timing values of one difficulty.
struct DifficultyRecord {
  int alphaStep = 15;       // explosion fade step per 30 ms of game time
  int timeEndLevel = 209;   // ms, the Classic level-end fill
  double speed = 8.0;       // falling and column-shift speed in pixels per update
};

struct BoardSize {
  int w = -1;
  int h = -1;
};

// Where the family's sounds go: the program's sound table, or a test's recorder.
class CSoundPlayer {
 public:
  virtual ~CSoundPlayer() = default;
  // Plays the sound of the id from its start.
  virtual void Play(int id) = 0;
};

// The program's player: the sound table the family window loads sounds 11 to 19 into.
class CTableSoundPlayer : public CSoundPlayer {
 public:
  constexpr explicit CTableSoundPlayer(OSound& table) : table_(table) {}
  void Play(int id) override;

 private:
  OSound& table_;
};
extern CTableSoundPlayer familySound;

// The side panel's texts end by this x: inside the panel's boxes, whose rims end at 796, and inside
// the top-10 dialog, which covers the window from x 6 to 786, so that no letter shows in the strip
// right of it.
inline constexpr int kPanelTextRight = 786;
// Classic's rows-left number: its four digits end at the panel texts' right, and the "lines" caption
// ends before them. A glyph's cell has blank sides, so the caption's last cell may reach 3 pixels
// into the first digit's and their letters still stand apart.
inline constexpr double kRowsLeftX = 693.0;
inline constexpr double kRowsLeftY = 310.0;
inline constexpr int kLinesCaptionRight = 696;
// Turn Play's caption of whose turn it is (two lines), then the "comp score" caption and the
// computer's score below it. The caption stands low enough that a demo's last line ("play", whose
// letters may stand lowered by a fifth of their height) ends rows above it, and the two below keep
// their distance under it.
inline constexpr int kTurnCaptionY = 239;
inline constexpr int kCompScoreCaptionY = 303;
inline constexpr double kCompScoreY = kCompScoreCaptionY + 27.0;

// The side-panel caption the family window puts on the screen; the rules only name its text.
class CCaption {
 public:
  virtual ~CCaption() = default;
  // Shows the text from (x, y); letters that would end past `right` are drawn closer.
  virtual void Show(const char* text, int x, int y, int right) = 0;
  virtual void Hide() = 0;
};

// Counters that pace the modes for the whole program run: a new game, and the new family window
// every kind start builds, leave them running. Tests reset them all at once.
struct RunCounters {
  int removerFloatingFade = 0;  // ms since the Remover's floating numbers last faded a step
  int turnComputerMove = 0;     // ms the computer has waited for its next move
  int turnDemoMove = 0;         // ms the demo's player has waited for its next move
  int collapseRowRestarts = 0;  // restarts of the Collapse row time after it reached a third of its base
  int collapseDemoMove = 0;     // ms the Collapse demo has waited for its next move
  int collapseFloatingFade = 0; // ms since the Collapse floating numbers last faded a step
  int classicDemoMove = 0;      // ms the Classic demo has waited for its next move
  int classicFloatingFade = 0;  // ms since the Classic floating numbers last faded a step
  int classicColourCycle = 0;   // ms since the colour-cycling blocks last changed colour
  int classicFill = 0;          // ms since the level-end fill last filled cells
  int classicRowFade = 0;       // fade level of the next row's exploding pieces
  int stageFloatingFade = 0;    // ms since the bonus stage's floating numbers last faded a step
  int stageDemoMove = 0;        // ms the bonus stage's demo has waited for its next move
};

// Where the rule text comes from: the program reads the rule file, tests hand it text.
class CRuleReader {
 public:
  virtual ~CRuleReader() = default;
  // Fills the store; false when the rules cannot be read.
  virtual bool Read(OConfig& rules) = 0;
};

class CGlobal {
 public:
  constexpr CGlobal() : soundPlayer(&familySound) {}
  CGlobal(const CGlobal&) = delete;
  CGlobal& operator=(const CGlobal&) = delete;
  virtual ~CGlobal();

  // Takes the values of a rule text already loaded into a store; a missing key gives its default.
  void ReadRules(OConfig& rules);
  // Reads the rules through `ruleReader` (none: no keys); on failure shows the rule file's message
  // and ends the process with code 0.
  void ReadRulesOrExit(OConfig& rules) const;

  // Reads the Collapse row timing of a difficulty 0-2 from the rules into `timeBuildLine` and
  // `timeBuildLineStep` (defaults 300 and 200 ms); an unreadable rule file ends the process.
  void ReadCollapseRowTiming(int difficulty);

  // Reads the bonus chance bounds "CollapseGame.Probability.begin" and ".end" (default 0) from the
  // rules into `probabilityBegin` and `probabilityEnd`; an unreadable rule file ends the process.
  void ReadBonusProbability();

  // The record of a difficulty 0-2 (out of range: the easy record).
  const DifficultyRecord& Record(int difficulty) const;
  const DifficultyRecord& CurrentRecord() const { return difficultyRecords[currentDifficulty]; }
  void SelectRecord(int difficulty);
  BoardSize Board(int mode, int difficulty) const;

  // Plays a family sound when sound is on.
  void PlaySound(int id) const;

  // The side-panel captions; nothing when there is no caption.
  void ShowTimeCaption();
  void ShowLinesCaption();
  void ShowCompScoreCaption();
  void ShowForThisBlockCaption();
  void HideCaption();

  CSoundPlayer* soundPlayer;
  int timeBuildLine = 0;
  int timeBuildLineStep = 0;
  int pieceDepth = 5;
  BoardSize boardSizes[kModeCount][kDifficultyCount] = {};
  DifficultyRecord difficultyRecords[kDifficultyCount] = {};
  int currentDifficulty = 0;
  int scores = 0;
  int probabilityBegin = 0;
  int probabilityEnd = 0;
  bool soundOn = true;
  int skins[kColourCount] = {};
  OClip** clipTable = nullptr;
  OClip* starClip = nullptr;
  OClip* markerClip = nullptr;
  double kvmin = 0.5;
  double kvmax = 1.5;
  double speedFactor = 1.0;
  CCaption* caption = nullptr;
  // The explosion fade level, one for every field of the family (one explosion runs at a time).
  int fadeLevel = 0;
  // The Remover's floating numbers: the fade period in game ms and the rise in pixels per frame.
  int removerDelayShowBonusEffect = 0;
  double removerSpeedShowBonusEffect = 0.0;
  // Collapse: the group size from which a group scores triple with a floating number, and its
  // floating numbers' fade period in game ms and rise in pixels per frame.
  int collapseBonusFragments = 0;
  int collapseDelayShowBonusEffect = 0;
  double collapseSpeedShowBonusEffect = 0.0;
  // Classic, as read at start-up for the range check (the mode reads them again with its level
  // table): the square-scoring group size, its floating numbers, the colour-cycle period in ms, the
  // bonus chance bounds and the number of levels.
  int classicBonusFragments = 0;
  int classicDelayShowBonusEffect = 0;
  double classicSpeedShowBonusEffect = 0.0;
  double classicTimeDoBonus5 = 0.0;
  int classicProbabilityBegin = 0;
  int classicProbabilityEnd = 0;
  int classicLevelsCount = 0;
  RunCounters counters;
  CRuleReader* ruleReader = nullptr;
};

// The program's one instance: constant-initialised with the defaults of an empty rule file; the
// program reads the rule file into it during start-up (ReadRuleFileAtStart).
extern CGlobal collapseGlobal;

// score + points, at least 0 and at most what the score counter shows (tilebox::kScoreMax).
int AddPoints(int score, int points);

// The rule file and its failure message.
inline constexpr const char* kRuleFile = "cfg/tumbletile.cfg";
inline constexpr const char* kRuleFileMessage = "Unable loading game resources! (\"cfg/tumbletile.cfg\")\n Please reinstall.";

// Reads the rule file into the store; false when it is missing, unreadable or fails its checksum.
bool LoadRuleFile(OConfig& rules);

// The program's reader: the rule file.
class CRuleFileReader : public CRuleReader {
 public:
  bool Read(OConfig& rules) override { return LoadRuleFile(rules); }
};

// A reader of a rule text held in memory.
class CRuleTextReader : public CRuleReader {
 public:
  explicit CRuleTextReader(std::string ruleText) : text(std::move(ruleText)) {}
  bool Read(OConfig& rules) override;
  std::string text;
};

// Shows the rule file's failure message and ends the process with code 0.
[[noreturn]] void ExitWithRuleFileMessage();
// The process-start read of the rule file into collapseGlobal, which keeps reading through it; a
// value outside its range (RuleValueOutOfRange) ends the process as a missing file does.
void ReadRuleFileAtStart();

}  // namespace SpaceCollapse
