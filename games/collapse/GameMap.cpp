// SpaceCollapse::CGameMap: the cells of a tile-collapse board and the floods over same-coloured neighbours.
#include "games/collapse/GameMap.h"

#include "games/collapse/Global.h"

namespace SpaceCollapse {

// Holds the board as a row-major array of owned pieces and answers questions about groups of
// joined cells. Highlighting, size counting and exploding all run through one flood, which sets a
// different mark for each purpose; the caller then keeps the marks or takes them back. Resize must
// come before anything that indexes cells, because At checks no bounds. Clips are only told which
// frame to show; the map neither creates nor places them.
CGameMap::CGameMap() : global(&collapseGlobal) {}

CGameMap::~CGameMap() = default;

// A zero size leaves width and height at their former values, so size and cells are what tell an
// empty board.
bool CGameMap::Resize(unsigned w, unsigned h) {
  cells.clear();
  cellSize = 0;
  size = w * h;
  if (size == 0) return false;
  cells.resize(size);
  width = w;
  height = h;
  return true;
}

// The columns share what is left after a gap at both outer edges and between neighbours: an area
// of 400 with gap 2 and 10 columns gives (400 - 22) / 10 = 37.8.
double CGameMap::CellSize(double areaWidth) const {
  if (width == 0) return 0;
  return (areaWidth - double(gap) * double(width + 1)) / double(width);
}

bool& CGameMap::MarkOf(CPiece& piece, Mark mark) {
  switch (mark) {
    case Mark::Visited:
      return piece.visited;
    case Mark::Highlighted:
      return piece.highlighted;
    case Mark::Exploding:
      break;
  }
  return piece.exploding;
}

// Returns 0 when the start is empty or already carries the mark, so callers check the count before
// they touch reached[0].
int CGameMap::Flood(int start, Mark mark, std::vector<CPiece*>* reached) {
  const CPiece* first = At(start);
  if (first == nullptr) return 0;
  const int target = first->colour;
  const bool throughBonus = mark == Mark::Exploding;
  int count = 0;
  // An explicit stack in place of recursion: the neighbours are pushed in reverse so the cells are
  // visited right, down, left, up, exactly as the recursive flood would.
  std::vector<int> stack{start};
  while (!stack.empty()) {
    const int cell = stack.back();
    stack.pop_back();
    CPiece* piece = At(cell);
    if (piece == nullptr) continue;
    bool& marked = MarkOf(*piece, mark);
    if (marked) continue;
    // An explosion also spreads through neighbours of colour 10 and up; the other marks stay with
    // the starting colour, so a highlighted group can be smaller than the one that explodes.
    if (piece->colour != target && !(throughBonus && piece->colour >= 10)) continue;
    marked = true;
    ++count;
    if (reached != nullptr) reached->push_back(piece);
    const unsigned x = unsigned(cell) % width;
    const unsigned y = unsigned(cell) / width;
    if (y >= 1) stack.push_back(cell - int(width));
    // The column tests keep the flood from wrapping round: on a board 10 wide, cell 10 has x 0 and
    // must not reach cell 9.
    if (x >= 1) stack.push_back(cell - 1);
    if (y + 1 < height) stack.push_back(cell + int(width));
    if (x + 1 < width) stack.push_back(cell + 1);
  }
  return count;
}

int CGameMap::FrameOf(const CPiece& piece) const {
  const int skin = piece.colour >= 0 && piece.colour < kColourCount ? global->skins[piece.colour] : 0;
  return skin * 2 + (piece.highlighted ? 1 : 0);
}

void CGameMap::ShowFrame(CPiece& piece) const {
  if (piece.clip != nullptr) piece.clip->SetFrame(FrameOf(piece), -1);
}

bool CGameMap::IsHighlighted(int cell) {
  CPiece* piece = At(cell);
  if (piece == nullptr) return false;
  // Asking about a plain piece while a group is lit clears that group as a side effect.
  if (!piece->highlighted && highlightShown) ClearHighlight();
  return piece->highlighted;
}

void CGameMap::ClearHighlight() {
  if (!highlightShown) return;
  for (auto& piece : cells) {
    if (piece == nullptr) continue;
    piece->highlighted = false;
    ShowFrame(*piece);
  }
  highlightShown = false;
}

int CGameMap::GroupSize(int cell) {
  std::vector<CPiece*> reached;
  const int count = Flood(cell, Mark::Visited, &reached);
  // The marks are taken back at once, or the next count over these cells would return 0.
  for (CPiece* piece : reached) piece->visited = false;
  return count;
}

int CGameMap::Highlight(int cell) {
  std::vector<CPiece*> reached;
  const int count = Flood(cell, Mark::Highlighted, &reached);
  for (CPiece* piece : reached) ShowFrame(*piece);
  // A single piece is no group, so its mark and frame are reverted and highlightShown stays as it
  // was.
  if (count == 1) {
    reached[0]->highlighted = false;
    ShowFrame(*reached[0]);
  } else if (count > 1) {
    highlightShown = true;
  }
  return count;
}

void CGameMap::Explode(int cell) {
  std::vector<CPiece*> reached;
  const int count = Flood(cell, Mark::Exploding, &reached);
  for (CPiece* piece : reached) piece->highlighted = false;
  if (count == 1) {
    reached[0]->exploding = false;
    ShowFrame(*reached[0]);
  }
  // A flood from a piece already marked reaches nothing: nothing explodes and no sound plays.
  if (count < 2) return;
  hasExplode = true;
  global->PlaySound(11);
}

bool CGameMap::AnyMoving() const {
  for (const auto& piece : cells) {
    if (piece != nullptr && piece->moving) return true;
  }
  return false;
}

unsigned CGameMap::EmptyTopRows() const {
  unsigned p = 0;
  while (p < size && cells[p] == nullptr) ++p;
  if (p < 2 || width == 0) return 0;
  return (p - 2) / width;
}

int CGameMap::CountPieces() const {
  int count = 0;
  for (const auto& piece : cells) count += piece != nullptr ? 1 : 0;
  return count;
}

void CGameMap::Colours(std::vector<int>& out) const {
  out.assign(cells.size(), -1);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i] != nullptr) out[i] = cells[i]->colour;
  }
}

std::unique_ptr<CGameMap> CGameMap::SnapshotCopy() const {
  auto copy = std::make_unique<CGameMap>();
  copy->cells.resize(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i] != nullptr) copy->cells[i] = std::make_unique<CPiece>(cells[i]->colour);
  }
  copy->highlightShown = highlightShown;
  copy->hasExplode = hasExplode;
  copy->hasNormalize = hasNormalize;
  copy->size = size;
  copy->width = width;
  copy->height = height;
  copy->gap = gap;
  copy->cellSize = cellSize;
  copy->global = global;
  return copy;
}

}  // namespace SpaceCollapse
