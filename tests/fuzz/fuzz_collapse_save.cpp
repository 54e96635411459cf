// Fuzz target: a saved tile-collapse game read back by the Collector, Collapse, Remover, Turn and Classic modes, played on, saved and read again.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Config.h"
#include "games/collapse/ClassicGame.h"
#include "games/collapse/CollectorGame.h"
#include "games/collapse/Global.h"
#include "games/collapse/CollapseGame.h"
#include "games/collapse/RemoverGame.h"
#include "games/collapse/TurnGame.h"

namespace {

using SpaceCollapse::CGameField;

constexpr const char* kClassicRules =
    "CClassicCollapseGame.levelsCount = 3\nCClassicCollapseGame.BonusFragments = 6\n"
    "CClassicCollapseGame.easy.level0.rowCount = 4\nCClassicCollapseGame.easy.level0.rowBegin = 2\n"
    "CClassicCollapseGame.easy.level0.colors = 4\nCClassicCollapseGame.easy.level0.timeRowBegin = 900\n"
    "CClassicCollapseGame.easy.level0.timeRowEnd = 600\nCClassicCollapseGame.easy.level0.bonusesCount = 7\n"
    "CClassicCollapseGame.easy.level1.colors = 3\nCClassicCollapseGame.easy.level1.timeOnLevel = 900\n"
    "CClassicCollapseGame.easy.level2.rowCount = 2\nCClassicCollapseGame.easy.level2.rowBegin = 1\n"
    "CClassicCollapseGame.easy.level2.colors = 6\nCClassicCollapseGame.easy.level2.timeRowBegin = 600\n"
    "CClassicCollapseGame.easy.level2.timeRowEnd = 300\nCClassicCollapseGame.easy.level2.bonusesCount = 2\n";

// The colour a cell is saved with: Classic drops the filler of a level that is ending.
int SavedColour(const CGameField& field, unsigned cell) {
  const int colour = field.map.At(int(cell)) != nullptr ? field.map.At(int(cell))->colour : -1;
  const auto* classic = dynamic_cast<const SpaceCollapse::CClassicCollapseGame*>(&field);
  const bool ending = classic != nullptr && (classic->endLevelEffect || classic->nextLevelPending);
  return ending && colour == SpaceCollapse::kFillerColour ? -1 : colour;
}

int Colour(const CGameField& field, unsigned cell) {
  const SpaceCollapse::CPiece* piece = field.map.At(int(cell));
  return piece != nullptr ? piece->colour : -1;
}

std::unique_ptr<CGameField> Make(int mode, SpaceCollapse::CGlobal& family) {
  std::unique_ptr<CGameField> field;
  if (mode == SpaceCollapse::kCollector) field = std::make_unique<SpaceCollapse::CCollectorGame>(family);
  if (mode == SpaceCollapse::kCollapse) field = std::make_unique<SpaceCollapse::CCollapseGame>(family);
  if (mode == SpaceCollapse::kRemover) field = std::make_unique<SpaceCollapse::CRemoverGame>(family);
  if (mode == SpaceCollapse::kTurn) field = std::make_unique<SpaceCollapse::CTurnGame>(family);
  if (mode == SpaceCollapse::kClassic) field = std::make_unique<SpaceCollapse::CClassicCollapseGame>(family);
  field->Attach(nullptr, nullptr, nullptr, 10, 10, 580, 580);
  return field;
}

void Play(int mode, OConfig& store) {
  SpaceCollapse::CGlobal family;
  family.soundPlayer = nullptr;
  family.speedFactor = 0.5;
  // Classic's level table: two levels and a bonus stage between them.
  SpaceCollapse::CRuleTextReader rules(kClassicRules);
  family.ruleReader = &rules;
  std::unique_ptr<CGameField> game = Make(mode, family);
  if (!game->Load(store)) {
    if (game->CountPieces() != 0) std::abort();  // a refused save leaves no board
    return;
  }
  // On to rest; the Turn mode's computer may move meanwhile.
  for (int i = 0; i < 4000 && (game->map.hasExplode || game->map.hasNormalize); ++i) game->Update(15);
  for (unsigned i = 0; i < game->map.size; ++i) {
    const SpaceCollapse::CPiece* piece = game->map.At(int(i));
    if (piece != nullptr && piece->moving && !game->map.hasNormalize) std::abort();  // a piece left in flight
  }
  OConfig saved;
  game->Save(saved);
  std::unique_ptr<CGameField> again = Make(mode, family);
  if (!again->Load(saved)) std::abort();  // what the game writes it reads back
  if (again->map.size != game->map.size) std::abort();
  for (unsigned i = 0; i < game->map.size; ++i) {
    if (Colour(*again, i) != SavedColour(*game, i)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OConfig store;
  store.Parse(std::string(reinterpret_cast<const char*>(data), size));
  for (int mode : {SpaceCollapse::kCollector, SpaceCollapse::kCollapse, SpaceCollapse::kRemover, SpaceCollapse::kTurn,
                   SpaceCollapse::kClassic})
    Play(mode, store);
  return 0;
}
