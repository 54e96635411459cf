// Fuzz target: a saved tile-collapse game read back by the Collector, Remover and Turn modes, played on, saved and read again.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Config.h"
#include "games/collapse/CollectorGame.h"
#include "games/collapse/Global.h"
#include "games/collapse/RemoverGame.h"
#include "games/collapse/TurnGame.h"

namespace {

using SpaceCollapse::CGameField;

int Colour(const CGameField& field, unsigned cell) {
  const SpaceCollapse::CPiece* piece = field.map.At(int(cell));
  return piece != nullptr ? piece->colour : -1;
}

std::unique_ptr<CGameField> Make(int mode, SpaceCollapse::CGlobal& family) {
  std::unique_ptr<CGameField> field;
  if (mode == SpaceCollapse::kCollector) field = std::make_unique<SpaceCollapse::CCollectorGame>(family);
  if (mode == SpaceCollapse::kRemover) field = std::make_unique<SpaceCollapse::CRemoverGame>(family);
  if (mode == SpaceCollapse::kTurn) field = std::make_unique<SpaceCollapse::CTurnGame>(family);
  field->Attach(nullptr, nullptr, nullptr, 10, 10, 580, 580);
  return field;
}

void Play(int mode, OConfig& store) {
  SpaceCollapse::CGlobal family;
  family.soundPlayer = nullptr;
  family.speedFactor = 0.5;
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
    if (Colour(*again, i) != Colour(*game, i)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OConfig store;
  store.Parse(std::string(reinterpret_cast<const char*>(data), size));
  for (int mode : {SpaceCollapse::kCollector, SpaceCollapse::kRemover, SpaceCollapse::kTurn}) Play(mode, store);
  return 0;
}
