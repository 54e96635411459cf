// Fuzz target: a rule text read into the tile-collapse family and, when its values are in range, a new game of each mode (Classic with its level table) played by its demo.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "engine/Config.h"
#include "games/collapse/ClassicGame.h"
#include "games/collapse/CollectorGame.h"
#include "games/collapse/Global.h"
#include "games/collapse/CollapseGame.h"
#include "games/collapse/RemoverGame.h"
#include "games/collapse/RuleLimits.h"
#include "games/collapse/TurnGame.h"

namespace {

using SpaceCollapse::CGameField;
using SpaceCollapse::CGlobal;

// The modes that are built; each new mode adds its line.
struct ModeEntry {
  int mode;
  std::unique_ptr<CGameField> (*make)(CGlobal& family);
};
const ModeEntry kModes[] = {
    {SpaceCollapse::kCollector, [](CGlobal& family) -> std::unique_ptr<CGameField> {
       return std::make_unique<SpaceCollapse::CCollectorGame>(family);
     }},
    {SpaceCollapse::kCollapse, [](CGlobal& family) -> std::unique_ptr<CGameField> {
       return std::make_unique<SpaceCollapse::CCollapseGame>(family);
     }},
    {SpaceCollapse::kRemover, [](CGlobal& family) -> std::unique_ptr<CGameField> {
       return std::make_unique<SpaceCollapse::CRemoverGame>(family);
     }},
    {SpaceCollapse::kTurn, [](CGlobal& family) -> std::unique_ptr<CGameField> {
       return std::make_unique<SpaceCollapse::CTurnGame>(family);
     }},
    {SpaceCollapse::kClassic, [](CGlobal& family) -> std::unique_ptr<CGameField> {
       return std::make_unique<SpaceCollapse::CClassicCollapseGame>(family);
     }},
};

// The rule text as the family reads it again at every game (the Collapse row timing, the bonus chances).
class TextRules : public SpaceCollapse::CRuleReader {
 public:
  explicit TextRules(std::string text) : text_(std::move(text)) {}
  bool Read(OConfig& rules) override {
    rules.LoadFromText(text_.c_str());
    return true;
  }

 private:
  std::string text_;
};

// Removals the demo makes in each game. A board that stays busy (fading, falling, closing
// columns) longer than any removal can take with values in range is a stuck game.
constexpr int kRemovalsPerGame = 3;
constexpr int kLongestBusyStretch = 4000;

void Play(const ModeEntry& entry, CGlobal& family, int difficulty) {
  const SpaceCollapse::BoardSize board = family.Board(entry.mode, difficulty);
  if (board.w <= 0 || board.h <= 0) return;  // no board given: the mode does not start
  family.SelectRecord(difficulty);
  if (entry.mode == SpaceCollapse::kCollapse) family.ReadCollapseRowTiming(difficulty);  // as the window does
  std::unique_ptr<CGameField> game = entry.make(family);
  game->Attach(nullptr, nullptr, nullptr, 10, 10, SpaceCollapse::kBoardAreaWidth, SpaceCollapse::kBoardAreaHeight);
  // Classic starts at the options' last start level, beyond a short table; its Init starts the level.
  game->SetStartLevel(SpaceCollapse::ClassicStartLevel(5));
  if (!game->Init(unsigned(board.w), unsigned(board.h))) std::abort();  // a board in range is made
  if (entry.mode != SpaceCollapse::kClassic) game->NewGame();
  game->StartAutoPlay();
  const int ms = int(std::trunc(30 * family.speedFactor));  // the game time of a 30 ms tick
  int busy = 0;
  int removals = 0;
  for (int i = 0; removals < kRemovalsPerGame && i < kRemovalsPerGame * kLongestBusyStretch; ++i) {
    game->Update(ms);
    if (game->map.hasExplode || game->map.hasNormalize) {
      if (++busy > kLongestBusyStretch) std::abort();
    } else if (busy > 0) {
      busy = 0;
      ++removals;
    }
    if (game->map.size != unsigned(board.w) * unsigned(board.h)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  OConfig rules;
  rules.LoadFromText(text.c_str());  // as the rule file is read
  CGlobal family;
  family.ReadRules(rules);
  // The modes that read the rule file again (Collapse's row timing, Classic's level table) read this text.
  TextRules again(text);
  family.ruleReader = &again;
  family.soundPlayer = nullptr;
  if (!SpaceCollapse::RuleValueOutOfRange(family).empty()) return 0;  // the program ends with its message
  family.speedFactor = family.kvmin;  // as every game runs once its window has loaded its state
  for (const ModeEntry& entry : kModes) {
    for (int d = 0; d < SpaceCollapse::kDifficultyCount; ++d) Play(entry, family, d);
  }
  return 0;
}
