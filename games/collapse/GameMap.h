// SpaceCollapse::CGameMap: the cells of a tile-collapse board and the floods over same-coloured neighbours.
#pragma once

#include <memory>
#include <vector>

#include "games/collapse/Piece.h"

namespace SpaceCollapse {

class CGlobal;

class CGameMap {
 public:
  CGameMap();
  CGameMap(const CGameMap&) = delete;
  CGameMap& operator=(const CGameMap&) = delete;
  virtual ~CGameMap();

  // Frees the cell array (pieces still in it are deleted), then makes w x h empty cells; false
  // (and no cells) when w x h is 0. A field resizes through CGameField::ResizeBoard, which takes the
  // pieces' clips off the screen first.
  bool Resize(unsigned w, unsigned h);
  double CellSize(double areaWidth) const;

  bool IsHighlighted(int cell);
  void ClearHighlight();
  int GroupSize(int cell);
  int Highlight(int cell);
  void Explode(int cell);
  bool AnyMoving() const;
  unsigned EmptyTopRows() const;
  int CountPieces() const;

  // The colour of every cell, -1 for an empty one.
  void Colours(std::vector<int>& out) const;

  // A colour-only copy: the same size and flags, every piece a new piece of the same colour, no clips.
  std::unique_ptr<CGameMap> SnapshotCopy() const;

  CPiece* At(int cell) const { return cells[std::size_t(cell)].get(); }
  // The frame a piece shows for its colour, skin and highlight; bonus pieces use the first pair.
  int FrameOf(const CPiece& piece) const;
  // Shows the piece's frame on its clip.
  void ShowFrame(CPiece& piece) const;

  std::vector<std::unique_ptr<CPiece>> cells;
  bool highlightShown = false;
  bool hasExplode = false;
  bool hasNormalize = false;
  unsigned size = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned gap = 0;
  double cellSize = 0;
  // The family state whose skins pick the frames and whose sound flag the explosion obeys.
  CGlobal* global = nullptr;

 private:
  enum class Mark { Visited, Highlighted, Exploding };
  // The flood from a cell: marks and counts the cells it reaches (right, down, left, up).
  int Flood(int cell, Mark mark, std::vector<CPiece*>* reached);
  static bool& MarkOf(CPiece& piece, Mark mark);
};

}  // namespace SpaceCollapse
