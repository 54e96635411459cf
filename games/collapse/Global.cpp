// SpaceCollapse::CGlobal: the family-wide state of the tile-collapse games and the rule-file read.
#include "games/collapse/Global.h"

#include <algorithm>
#include <string>

#include "engine/Config.h"
#include "engine/KeyedFile.h"
#include "engine/Sound.h"
#include "engine/Window.h"
#include "games/collapse/RuleLimits.h"
#include "platform/Host.h"
#include "shell/SavedGameState.h"

namespace SpaceCollapse {

// Keeps the settings and running values shared by the family's modes and fills them from a keyed
// rule text. ReadRuleFileAtStart installs the reader, loads the text into a store, copies the
// values with ReadRules and ends the process when one is out of range; later reads fetch the text
// again through the same reader. Sounds and captions go through pointers that are tested first, so
// either may be absent. Both objects here are constant-initialised, so no other static constructor
// can see them unset.
constinit CTableSoundPlayer familySound{theSound};
constinit CGlobal collapseGlobal;

namespace {

int ReadInt(OConfig& rules, const std::string& key, int defaultValue) {
  return rules.GetInt(key.c_str(), defaultValue);
}

}  // namespace

CGlobal::~CGlobal() = default;

// Resets more than the rules: score, difficulty, skins, sound switch and the star and marker clips
// return to their start values, so a call during play would lose them.
void CGlobal::ReadRules(OConfig& rules) {
  soundPlayer = &familySound;
  scores = 0;
  pieceDepth = 5;
  currentDifficulty = 0;
  kvmin = rules.GetFloat("kvmin", 0.5);
  kvmax = rules.GetFloat("kvmax", 1.5);
  // With the defaults 0.5 and 1.5 this is 1.0, which leaves elapsed time unscaled.
  speedFactor = kvmax - kvmin;
  for (int& skin : skins) skin = 0;
  starClip = nullptr;
  markerClip = nullptr;
  soundOn = true;
  for (int d = 0; d < kDifficultyCount; ++d) {
    const std::string word = kDifficultyWords[d];
    DifficultyRecord& record = difficultyRecords[d];
    record.alphaStep = ReadInt(rules, word + ".alphaStep", 15);
    record.speed = double(ReadInt(rules, word + ".speed", 8));
    record.timeEndLevel = ReadInt(rules, word + ".timeEndLevel", 209);
  }
  for (int m = 0; m < kModeCount; ++m) {
    for (int d = 0; d < kDifficultyCount; ++d) {
      // Keys look like CollapseGame.easy.w; a missing one gives -1, a size with which the window
      // starts no board.
      const std::string prefix = std::string(kModePrefixes[m]) + "." + kDifficultyWords[d];
      boardSizes[m][d].w = ReadInt(rules, prefix + ".w", -1);
      boardSizes[m][d].h = ReadInt(rules, prefix + ".h", -1);
    }
  }
  removerDelayShowBonusEffect = ReadInt(rules, "RemoverGame.delayShowBonusEffect", 0);
  removerSpeedShowBonusEffect = rules.GetFloat("RemoverGame.speedShowBonusEffect", 0.0);
  collapseBonusFragments = ReadInt(rules, "CollapseGame.BonusFragments", 0);
  collapseDelayShowBonusEffect = ReadInt(rules, "CollapseGame.delayShowBonusEffect", 0);
  collapseSpeedShowBonusEffect = rules.GetFloat("CollapseGame.speedShowBonusEffect", 0.0);
  probabilityBegin = ReadInt(rules, "CollapseGame.Probability.begin", 0);
  probabilityEnd = ReadInt(rules, "CollapseGame.Probability.end", 0);
  classicBonusFragments = ReadInt(rules, "CClassicCollapseGame.BonusFragments", 0);
  classicDelayShowBonusEffect = ReadInt(rules, "CClassicCollapseGame.delayShowBonusEffect", 0);
  classicSpeedShowBonusEffect = rules.GetFloat("CClassicCollapseGame.speedShowBonusEffect", 0.0);
  classicTimeDoBonus5 = rules.GetFloat("CClassicCollapseGame.timeDoBonus5", 0.0);
  classicProbabilityBegin = ReadInt(rules, "CClassicCollapseGame.Probability.begin", 0);
  classicProbabilityEnd = ReadInt(rules, "CClassicCollapseGame.Probability.end", 0);
  classicLevelsCount = ReadInt(rules, "CClassicCollapseGame.levelsCount", 0);
}

void CGlobal::ReadRulesOrExit(OConfig& rules) const {
  // Without a reader the store stays as it came, so an empty one yields the callers' defaults.
  if (ruleReader == nullptr || ruleReader->Read(rules)) return;
  ExitWithRuleFileMessage();
}

// Loads the text afresh into a local store at each call, because ReadRules does not take these two
// values. A difficulty of 5 falls back to easy, so the key becomes
// CollapseGame.easy.timeBuildLine.
void CGlobal::ReadCollapseRowTiming(int difficulty) {
  OConfig rules;
  ReadRulesOrExit(rules);
  const int d = difficulty >= 0 && difficulty < kDifficultyCount ? difficulty : 0;
  const std::string prefix = std::string("CollapseGame.") + kDifficultyWords[d];
  timeBuildLine = ReadInt(rules, prefix + ".timeBuildLine", 300);
  timeBuildLineStep = ReadInt(rules, prefix + ".timeBuildLineStep", 200);
}

void CGlobal::ReadBonusProbability() {
  OConfig rules;
  ReadRulesOrExit(rules);
  probabilityBegin = ReadInt(rules, "CollapseGame.Probability.begin", 0);
  probabilityEnd = ReadInt(rules, "CollapseGame.Probability.end", 0);
}

const DifficultyRecord& CGlobal::Record(int difficulty) const {
  return difficultyRecords[difficulty >= 0 && difficulty < kDifficultyCount ? difficulty : 0];
}

// An out-of-range difficulty becomes 0, which keeps the index used by CurrentRecord within the
// array.
void CGlobal::SelectRecord(int difficulty) {
  currentDifficulty = difficulty >= 0 && difficulty < kDifficultyCount ? difficulty : 0;
}

BoardSize CGlobal::Board(int mode, int difficulty) const {
  // The empty BoardSize is -1 by -1, unlike Record, which falls back to easy.
  if (mode < 0 || mode >= kModeCount || difficulty < 0 || difficulty >= kDifficultyCount) return {};
  return boardSizes[mode][difficulty];
}

void CTableSoundPlayer::Play(int id) { table_.Play(id, true); }

void CGlobal::PlaySound(int id) const {
  if (soundOn && soundPlayer != nullptr) soundPlayer->Play(id);
}

void CGlobal::ShowTimeCaption() {
  if (caption != nullptr) caption->Show("time", 600, 302, kPanelTextRight);
}

void CGlobal::ShowLinesCaption() {
  if (caption != nullptr) caption->Show("lines", 600, int(kRowsLeftY), kLinesCaptionRight);
}

void CGlobal::ShowCompScoreCaption() {
  if (caption != nullptr) caption->Show("comp score", 600, kCompScoreCaptionY, kPanelTextRight);
}

void CGlobal::ShowForThisBlockCaption() {
  if (caption != nullptr) caption->Show("for this\nblock", 600, 240, kPanelTextRight);
}

void CGlobal::HideCaption() {
  if (caption != nullptr) caption->Hide();
}

// The sum is made in long long so that it cannot overflow before the clamp; a score of 5 with -8
// points gives 0.
int AddPoints(int score, int points) {
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(score) + points, 0, tilebox::kScoreMax));
}

bool LoadRuleFile(OConfig& rules) {
  std::string text;
  if (!LoadKeyedFile(kRuleFile, text, tilebox::KeyOf(tilebox::KeyGroup::kCollapseRules), 8)) return false;
  rules.LoadFromText(text.c_str());
  return true;
}

bool CRuleTextReader::Read(OConfig& rules) {
  rules.LoadFromText(text.c_str());
  return true;
}

void ExitWithRuleFileMessage() {
  ShowError("%s", kRuleFileMessage);
  platform::FatalExit(1);
}

void ReadRuleFileAtStart() {
  // Static because collapseGlobal keeps the pointer for reads made after this function has
  // returned.
  static CRuleFileReader fileReader;
  // Must be set first: with a null reader ReadRulesOrExit returns without loading, and the values
  // would all be defaults.
  collapseGlobal.ruleReader = &fileReader;
  OConfig rules;
  collapseGlobal.ReadRulesOrExit(rules);
  collapseGlobal.ReadRules(rules);
  // A value that would size a board beyond the area or stall the game fails like a missing file.
  if (!RuleValueOutOfRange(collapseGlobal).empty()) ExitWithRuleFileMessage();
}

}  // namespace SpaceCollapse
