// Fuzz target: a saved tile-collapse board read back by the Collector mode, played to rest, saved and read again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Config.h"
#include "games/collapse/CollectorGame.h"
#include "games/collapse/Global.h"

namespace {

int Colour(const SpaceCollapse::CGameField& field, unsigned cell) {
  const SpaceCollapse::CPiece* piece = field.map.At(int(cell));
  return piece != nullptr ? piece->colour : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OConfig store;
  store.Parse(std::string(reinterpret_cast<const char*>(data), size));
  SpaceCollapse::CGlobal family;
  family.soundPlayer = nullptr;
  family.speedFactor = 0.5;
  SpaceCollapse::CCollectorGame game(family);
  game.Attach(nullptr, nullptr, nullptr, 10, 10, 580, 580);
  if (!game.Load(store)) {
    if (game.CountPieces() != 0) std::abort();  // a refused save leaves no board
    return 0;
  }
  for (int i = 0; i < 4000 && (game.map.hasExplode || game.map.hasNormalize); ++i) game.Update(15);
  for (unsigned i = 0; i < game.map.size; ++i) {
    const SpaceCollapse::CPiece* piece = game.map.At(int(i));
    if (piece != nullptr && piece->moving && !game.map.hasNormalize) std::abort();  // a piece left in flight
  }
  OConfig saved;
  game.Save(saved);
  SpaceCollapse::CCollectorGame again(family);
  again.Attach(nullptr, nullptr, nullptr, 10, 10, 580, 580);
  if (!again.Load(saved)) std::abort();  // what the game writes it reads back
  if (again.map.size != game.map.size) std::abort();
  for (unsigned i = 0; i < game.map.size; ++i) {
    if (Colour(again, i) != Colour(game, i)) std::abort();
  }
  return 0;
}
