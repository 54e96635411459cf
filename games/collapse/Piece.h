// SpaceCollapse::CPiece: one block of a tile-collapse board and its clip.
#pragma once

#include <memory>

#include "engine/Clip.h"

namespace SpaceCollapse {

class CPiece {
 public:
  explicit CPiece(int pieceColour = -1) : colour(pieceColour) {}
  virtual ~CPiece() = default;

  int colour = -1;  // 0-5 blocks, 10 and above bonus pieces
  bool highlighted = false;
  bool exploding = false;
  bool colourCycling = false;
  // The piece's clip: its place, velocity, look and fade. The field owns it and puts it on the screen;
  // a snapshot piece has none.
  std::unique_ptr<OClip> clip;
  bool moving = false;
  bool visited = false;
  int startNormPos = -1;
  int endNormPos = -1;
};

}  // namespace SpaceCollapse
