// SpaceGRush::RField: the 12 x 12 field of four-quarter cells and every rule that changes it.
#include "games/grush/model/Field.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_set>

#include "engine/Config.h"
#include "engine/Random.h"

namespace SpaceGRush {

namespace {

const RRuleValues kDefaultRules;

// Facing quarter and neighbour offset of each quarter: top, right, bottom, left.
constexpr int kFacing[kQuarters] = {2, 3, 0, 1};
constexpr int kDx[kQuarters] = {0, 1, 0, -1};
constexpr int kDy[kQuarters] = {-1, 0, 1, 0};

// A cell that cannot be drawn after this many tries belongs to colour values that allow none.
constexpr int kMaxCellDraws = 100000;

std::int8_t MarkFall(std::int8_t v) { return static_cast<std::int8_t>(v | 0x80); }
std::int8_t Unmark(std::int8_t v) { return static_cast<std::int8_t>(v & 0x7F); }

// Whether a side quarter (1 or 3) of a cell with its top and bottom free slips into the cell below.
bool Slips(const std::int8_t* self, const std::int8_t* below, int q) {
  auto freeOrMarked = [](std::int8_t v) { return v == 0 || Marked(v); };
  return self[0] == 0 && self[2] == 0 && freeOrMarked(below[0]) && self[q] > 0 && freeOrMarked(below[q]);
}

}  // namespace

RField::RField() : rules(&kDefaultRules) {}

bool RField::Empty(int column, int row) const {
  const std::int8_t* q = quarters[column][row];
  return q[0] == 0 && q[1] == 0 && q[2] == 0 && q[3] == 0;
}

bool RField::DrawCell(int column, int row) {
  std::int8_t* cell = quarters[column][row];
  for (int attempt = 0; attempt < kMaxCellDraws; ++attempt) {
    for (int q = 0; q < kQuarters; ++q) cell[q] = static_cast<std::int8_t>(tilebox::RandBelow(colourCount) + 1);
    bool accepted = true;
    for (int q = 0; q < kQuarters && accepted; ++q) {
      floodCount = 0;
      floodColour = cell[q];
      FloodMark(column, row, q);
      FloodUnmark(column, row, q);
      accepted = floodCount <= maxNear;
    }
    if (accepted) return true;
  }
  return false;
}

bool RField::NewField() {
  visibleElems = 0;
  lastColumn = 11;
  std::memset(quarters, 0, sizeof quarters);
  const int lines = rules->startLineCount;
  if (colourCount < 2 || colourCount > kMaxColours || maxNear < 1 || lines < 0 || lines > kRows) return false;
  const int firstRow = isNextRow ? 0 : kRows - lines;
  const int endRow = isNextRow ? 1 : kRows;
  for (int c = 0; c < kColumns; ++c) {
    for (int r = firstRow; r < endRow; ++r) {
      if (!DrawCell(c, r)) {
        std::memset(quarters, 0, sizeof quarters);
        return false;
      }
    }
  }
  return true;
}

void RField::Rotate(int column, int row, bool clockwise) {
  std::int8_t* q = quarters[column][row];
  if (clockwise) {
    const std::int8_t left = q[3];
    q[3] = q[2];
    q[2] = q[1];
    q[1] = q[0];
    q[0] = left;
  } else {
    const std::int8_t top = q[0];
    q[0] = q[1];
    q[1] = q[2];
    q[2] = q[3];
    q[3] = top;
  }
}

void RField::FloodMark(int column, int row, int quarter) {
  std::int8_t& v = quarters[column][row][quarter];
  if (v != floodColour) return;
  ++floodCount;
  v = static_cast<std::int8_t>(-v);
  const int before = (quarter + 3) % kQuarters, after = (quarter + 1) % kQuarters;
  FloodMark(column, row, std::min(before, after));
  FloodMark(column, row, std::max(before, after));
  const int c = column + kDx[quarter], r = row + kDy[quarter];
  if (Inside(c, r)) FloodMark(c, r, kFacing[quarter]);
}

void RField::FloodUnmark(int column, int row, int quarter) {
  std::int8_t& v = quarters[column][row][quarter];
  if (floodColour <= 0 || v != -floodColour) return;
  v = floodColour;
  const int before = (quarter + 3) % kQuarters, after = (quarter + 1) % kQuarters;
  FloodUnmark(column, row, std::min(before, after));
  FloodUnmark(column, row, std::max(before, after));
  const int c = column + kDx[quarter], r = row + kDy[quarter];
  if (Inside(c, r)) FloodUnmark(c, r, kFacing[quarter]);
}

void RField::TestCellGroups(int column, int row) {
  for (int q = 0; q < kQuarters; ++q) {
    const std::int8_t v = quarters[column][row][q];
    if (v <= 0) continue;
    floodCount = 0;
    floodColour = v;
    FloodMark(column, row, q);
    if (floodCount < rules->colorDestroy) {
      FloodUnmark(column, row, q);
    } else {
      destroyed += floodCount;
    }
  }
}

void RField::TestAllGroups() {
  // The same groups as TestCellGroups on every cell, each flooded once: a quarter met by a flood is
  // not flooded again, whatever the size of its group.
  destroyed = 0;
  std::int8_t* flat = &quarters[0][0][0];
  bool seen[kFieldText] = {};
  std::int16_t pending[kFieldText];
  std::int16_t group[kFieldText];
  for (int start = 0; start < kFieldText; ++start) {
    const std::int8_t colour = flat[start];
    if (seen[start] || colour <= 0) continue;
    int size = 0, top = 0;
    pending[top++] = std::int16_t(start);
    seen[start] = true;
    while (top > 0) {
      const int i = pending[--top];
      group[size++] = std::int16_t(i);
      const int q = i % kQuarters, cell = i / kQuarters;
      const int column = cell / kRows, row = cell % kRows;
      const int c = column + kDx[q], r = row + kDy[q];
      const int next[3] = {cell * kQuarters + (q + 1) % kQuarters, cell * kQuarters + (q + 3) % kQuarters,
                           Inside(c, r) ? (c * kRows + r) * kQuarters + kFacing[q] : -1};
      for (const int j : next) {
        if (j < 0 || seen[j] || flat[j] != colour) continue;
        seen[j] = true;
        pending[top++] = std::int16_t(j);
      }
    }
    if (size < rules->colorDestroy) continue;
    for (int k = 0; k < size; ++k) flat[group[k]] = static_cast<std::int8_t>(-colour);
    destroyed += size;
  }
}

bool RField::TestBottomRow() {
  destroyed = 0;
  for (int c = 0; c < kColumns; ++c) TestCellGroups(c, kRows - 1);
  return destroyed > 0;
}

void RField::ClearMarked() {
  for (auto& column : quarters)
    for (auto& cell : column)
      for (std::int8_t& v : cell)
        if (Marked(v)) v = 0;
}

bool RField::CanFall(int column, int row) const {
  if (row >= kRows - 1 || Empty(column, row)) return false;
  const std::int8_t* self = quarters[column][row];
  const std::int8_t* below = quarters[column][row + 1];
  if (below[0] != 0) return false;
  for (int q = 1; q < kQuarters; ++q)
    if (self[q] != 0 && below[q] != 0) return false;
  return (below[1] == 0 && below[2] == 0 && below[3] == 0) || self[2] == 0;
}

bool RField::CanShiftLeft(int column, int row) const {
  if (Empty(column, row)) return true;
  const std::int8_t* self = quarters[column][row];
  const std::int8_t* left = quarters[column - 1][row];
  if (left[1] != 0) return false;
  for (int q : {0, 2, 3})
    if (self[q] != 0 && left[q] != 0) return false;
  return (left[0] == 0 && left[2] == 0 && left[3] == 0) || self[3] == 0;
}

bool RField::MarkSideSlips(int column, int rowLimit) {
  bool marked = false;
  for (int r = kRows - 2; r > rowLimit; --r) {
    std::int8_t* self = quarters[column][r];
    const std::int8_t* below = quarters[column][r + 1];
    for (int q : {1, 3}) {
      if (Slips(self, below, q)) {
        self[q] = MarkFall(self[q]);
        marked = true;
      }
    }
  }
  return marked;
}

bool RField::RowFalls(int column, int row) const {
  // What MarkFalling marks in a column is one of these rows as the column stands: a mark only frees
  // the quarter it is made on for the cell above.
  const std::int8_t* self = quarters[column][row];
  const std::int8_t* below = quarters[column][row + 1];
  return CanFall(column, row) || Slips(self, below, 1) || Slips(self, below, 3);
}

bool RField::MarkFalling() {
  bool any = false;
  for (int c = 0; c < kColumns; ++c) {
    int falling = -1;
    for (int r = kRows - 2; r >= 0 && falling < 0; --r)
      if (CanFall(c, r)) falling = r;
    if (falling < 0) {
      any = MarkSideSlips(c, -1) || any;
      continue;
    }
    for (int r = falling; r >= 0; --r)
      for (std::int8_t& v : quarters[c][r])
        if (v != 0) v = MarkFall(v);
    MarkSideSlips(c, falling);
    any = true;
  }
  return any;
}

void RField::MoveMarkedDown() {
  for (int r = kRows - 2; r >= 0; --r) {
    for (int c = 0; c < kColumns; ++c) {
      for (int q = 0; q < kQuarters; ++q) {
        std::int8_t& v = quarters[c][r][q];
        if (!Marked(v)) continue;
        quarters[c][r + 1][q] = Unmark(v);
        v = 0;
      }
    }
  }
}

int RField::LastShiftColumn() const {
  for (int c = std::min(lastColumn, kColumns - 1); c >= 1; --c)
    if (!Empty(c, kRows - 1)) return c;
  return 0;
}

bool RField::FindShiftColumn() {
  lastColumn = LastShiftColumn();
  for (int c = 1; c <= lastColumn; ++c) {
    if (Empty(c, kRows - 1)) continue;
    bool fits = true;
    for (int r = kRows - 1; r >= 0 && fits; --r) fits = CanShiftLeft(c, r);
    if (fits) {
      shiftColumn = c;
      return true;
    }
  }
  shiftColumn = -1;
  return false;
}

void RField::ShiftColumnsLeft() {
  if (shiftColumn < 1) return;
  for (int c = shiftColumn; c <= lastColumn; ++c) {
    for (int r = 0; r < kRows; ++r) {
      for (int q = 0; q < kQuarters; ++q) {
        std::int8_t& v = quarters[c][r][q];
        if (v == 0) continue;
        quarters[c - 1][r][q] = v;
        v = 0;
      }
    }
  }
  --lastColumn;
}

void RField::PushRowIn(const RField& next) {
  for (int c = 0; c <= lastColumn; ++c) {
    std::memmove(quarters[c][0], quarters[c][1], sizeof(quarters[c][0]) * (kRows - 1));
    std::memcpy(quarters[c][kRows - 1], next.quarters[c][0], sizeof(quarters[c][0]));
  }
}

int RField::TopmostRow() const {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      if (!Empty(c, r)) return r;
  return -1;
}

int RField::CellShape(int column, int row) const {
  const std::int8_t* q = quarters[column][row];
  const int count = (q[0] != 0) + (q[1] != 0) + (q[2] != 0) + (q[3] != 0);
  switch (count) {
    case 0: return 0;
    case 1: return 1;
    case 2: return (q[0] != 0 && q[2] != 0) || (q[1] != 0 && q[3] != 0) ? 3 : 2;
    case 3: return 4;
    default: return 5;
  }
}

int RField::ColourRun(int column, int row, int colour) const {
  const std::int8_t* q = quarters[column][row];
  int first = 0;
  while (first < kQuarters && q[first] != colour) ++first;
  if (first == kQuarters) return 0;
  int run = 1;
  for (int k = first + 1; run < kQuarters && q[k % kQuarters] == colour; ++k) ++run;
  for (int k = first + kQuarters - 1; run < kQuarters && q[k % kQuarters] == colour; --k) ++run;
  return run;
}

RField::Standing RField::StandingMotion() const {
  Standing standing;
  standing.last = LastShiftColumn();
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; ++r) {
      if (r < kRows - 1 && RowFalls(c, r)) standing.fallRows[c] |= std::uint16_t(1u << r);
      if (c >= 1 && !CanShiftLeft(c, r)) standing.blockedRows[c] |= std::uint16_t(1u << r);
    }
  }
  return standing;
}

// The groups a turn of a few cells can make. The field's other quarters form groups that no turn of
// those cells changes: each one next to a quarter of the cells is measured once, with the cells
// taken out of the field. However the cells are turned, a group through one of their quarters is
// then its quarters among the cells joined with the measured groups they touch in their colour.
class RField::TurnedGroups {
 public:
  TurnedGroups(const RField& field, const Cell* cells, int count) {
    for (int k = 0; k < count; ++k)
      if (field.Inside(cells[k].column, cells[k].row) && cellCount_ < kMostCells) cells_[cellCount_++] = cells[k];
    RField rest = field;
    for (int k = 0; k < cellCount_; ++k)
      for (std::int8_t& v : rest.quarters[cells_[k].column][cells_[k].row]) v = 0;
    for (int k = 0; k < cellCount_; ++k) {
      for (int q = 0; q < kQuarters; ++q) {
        offset_[k * kQuarters + q] = (cells_[k].column * kRows + cells_[k].row) * kQuarters + q;
        Link& link = links_[k * kQuarters + q];
        const int c = cells_[k].column + kDx[q], r = cells_[k].row + kDy[q];
        if (!field.Inside(c, r)) continue;
        const int named = CellAt(c, r);
        if (named >= 0) {
          link.node = named * kQuarters + kFacing[q];
          continue;
        }
        const std::int8_t v = rest.quarters[c][r][kFacing[q]];
        if (v <= 0) continue;
        link.colour = v;
        link.group = GroupOf(rest, c, r, kFacing[q]);
      }
    }
    // However the cells turn, a group of a colour holds at most the cells' quarters of it and the
    // measured groups of it next to them.
    for (int i = 0; i < cellCount_ * kQuarters; ++i) {
      const std::int8_t colour = (&field.quarters[0][0][0])[offset_[i]];
      if (colour <= 0) continue;
      int most = 0;
      for (int j = 0; j < cellCount_ * kQuarters; ++j) most += (&field.quarters[0][0][0])[offset_[j]] == colour;
      for (int g = 0; g < groupCount_; ++g)
        if (groupColour_[g] == colour) most += groupSize_[g];
      largest_ = std::max(largest_, most);
    }
  }

  // Whether a group through a quarter of the cells, as they now stand in the field, has `size`
  // quarters or more.
  bool Reaches(const RField& field, int size) const {
    if (largest_ < size) return false;
    const std::int8_t* flat = &field.quarters[0][0][0];
    const int nodes = cellCount_ * kQuarters;
    std::int8_t colour[kMostNodes] = {};
    unsigned coloured = 0;
    for (int i = 0; i < nodes; ++i) {
      colour[i] = flat[offset_[i]];
      if (colour[i] > 0) coloured |= 1u << i;
    }
    // The quarters each one joins in its colour: the next one in its cell, the one of another of the
    // cells it faces, and those that touch the same measured group.
    unsigned near[kMostNodes] = {}, touching[kMostNodes] = {};
    auto touches = [&](int i) { return links_[i].group >= 0 && links_[i].colour == colour[i]; };
    for (int i = 0; i < nodes; ++i) {
      if (colour[i] <= 0) continue;
      const int next = i - i % kQuarters + (i + 1) % kQuarters;
      if (colour[next] == colour[i]) {
        near[i] |= 1u << next;
        near[next] |= 1u << i;
      }
      if (links_[i].node >= 0 && colour[links_[i].node] == colour[i]) near[i] |= 1u << links_[i].node;
      if (touches(i)) touching[links_[i].group] |= 1u << i;
    }
    for (int i = 0; i < nodes; ++i)
      if (colour[i] > 0 && touches(i)) near[i] |= touching[links_[i].group];
    for (unsigned left = coloured; left != 0;) {
      unsigned group = left & (~left + 1), frontier = group;
      while (frontier != 0) {
        const int j = std::countr_zero(frontier);
        frontier &= frontier - 1;
        const unsigned more = near[j] & ~group;
        group |= more;
        frontier |= more;
      }
      left &= ~group;
      unsigned measured = 0;
      for (unsigned g = group; g != 0; g &= g - 1)
        if (const int j = std::countr_zero(g); touches(j)) measured |= 1u << links_[j].group;
      int total = std::popcount(group);
      for (; measured != 0; measured &= measured - 1) total += groupSize_[std::countr_zero(measured)];
      if (total >= size) return true;
    }
    return false;
  }

 private:
  static constexpr int kMostCells = 3;
  static constexpr int kMostNodes = kMostCells * kQuarters;
  struct Link {
    int node = -1;   // a quarter of another of the cells that this quarter faces
    int group = -1;  // or the measured group of the quarter it faces, and its colour
    std::int8_t colour = 0;
  };

  int CellAt(int column, int row) const {
    for (int k = 0; k < cellCount_; ++k)
      if (cells_[k].column == column && cells_[k].row == row) return k;
    return -1;
  }

  // The measured group of a quarter of the rest of the field: one already measured that holds it, or
  // a new one.
  int GroupOf(RField& rest, int column, int row, int quarter) {
    for (int g = 0; g < groupCount_; ++g) {
      const Quarter& start = groupStart_[g];
      if (rest.quarters[start.column][start.row][start.quarter] != rest.quarters[column][row][quarter]) continue;
      rest.floodCount = 0;
      rest.floodColour = rest.quarters[start.column][start.row][start.quarter];
      rest.FloodMark(start.column, start.row, start.quarter);
      const bool holds = rest.quarters[column][row][quarter] < 0;
      rest.FloodUnmark(start.column, start.row, start.quarter);
      if (holds) return g;
    }
    rest.floodCount = 0;
    rest.floodColour = rest.quarters[column][row][quarter];
    rest.FloodMark(column, row, quarter);
    rest.FloodUnmark(column, row, quarter);
    groupStart_[groupCount_] = {column, row, quarter};
    groupSize_[groupCount_] = rest.floodCount;
    groupColour_[groupCount_] = rest.floodColour;
    return groupCount_++;
  }

  struct Quarter {
    int column, row, quarter;
  };
  Cell cells_[kMostCells] = {};
  int cellCount_ = 0;
  int offset_[kMostNodes] = {};  // of each quarter of the cells in the field's quarters, one after another
  Link links_[kMostNodes];
  Quarter groupStart_[kMostNodes] = {};
  int groupSize_[kMostNodes] = {};
  std::int8_t groupColour_[kMostNodes] = {};
  int groupCount_ = 0;
  int largest_ = 0;  // the most quarters a group through the cells can hold
};

bool RField::TurnedCellsStart(const Cell* cells, int count, const Standing& standing) {
  return TurnStarts(TurnedGroups(*this, cells, count), cells, count, standing);
}

bool RField::TurnStarts(const TurnedGroups& groups, const Cell* cells, int count, const Standing& standing) const {
  if (groups.Reaches(*this, rules->colorDestroy)) return true;
  // Only the rows of a turned cell and of the cell above it fall differently, and only its row of
  // its own column and of the column on its right slides differently. (A turn never empties or fills
  // a cell, so the columns FindShiftColumn looks at stay the same.)
  Standing now = standing;
  auto set = [](std::uint16_t& rows, int row, bool on) {
    rows = std::uint16_t(on ? rows | (1u << row) : rows & ~(1u << row));
  };
  for (int k = 0; k < count; ++k) {
    const int c = cells[k].column, r = cells[k].row;
    if (!Inside(c, r)) continue;
    for (const int row : {r - 1, r})
      if (row >= 0 && row < kRows - 1) set(now.fallRows[c], row, RowFalls(c, row));
    for (const int column : {c, c + 1})
      if (column >= 1 && column < kColumns) set(now.blockedRows[column], r, !CanShiftLeft(column, r));
  }
  for (int c = 0; c < kColumns; ++c)
    if (now.fallRows[c] != 0) return true;
  for (int c = 1; c <= now.last; ++c)
    if (!Empty(c, kRows - 1) && now.blockedRows[c] == 0) return true;
  return false;
}

bool RField::TurnsCanStart(std::initializer_list<Cell> cells, const Standing& standing) {
  // Every orientation of every cell named: the fewest cells turned that start something win, the
  // first named first; the hint is the first of them that must turn.
  const Cell* list = cells.begin();
  const int count = int(cells.size());
  int best = count + 1, bestFirst = count;
  RField trial = *this;
  const TurnedGroups groups(trial, list, count);
  auto tryTurns = [&](auto& self, int i, int turned, int firstTurned) -> void {
    if (turned > best) return;
    if (i == count) {
      if (turned == 0 || (turned == best && firstTurned >= bestFirst)) return;
      if (trial.TurnStarts(groups, list, count, standing)) {
        best = turned;
        bestFirst = firstTurned;
      }
      return;
    }
    const Cell cell = list[i];
    if (!Inside(cell.column, cell.row) || Empty(cell.column, cell.row)) {
      self(self, i + 1, turned, firstTurned);
      return;
    }
    for (int turns = 0; turns < kQuarters; ++turns) {
      if (turns > 0) trial.Rotate(cell.column, cell.row, true);
      self(self, i + 1, turned + (turns > 0), turns > 0 && firstTurned < 0 ? i : firstTurned);
    }
    trial.Rotate(cell.column, cell.row, true);  // the fourth turn puts it back
  };
  tryTurns(tryTurns, 0, 0, -1);
  if (best > count) return false;
  hintColumn = list[bestFirst].column;
  hintRow = list[bestFirst].row;
  return true;
}

bool RField::FindMove() {
  // Each move the three searches find is tried: it counts only when turning its cells can start a
  // destroy, a fall or a slide. (Their rules alone name some that no turn can make, and a game would
  // go on for ever on such a move.)
  const Standing standing = StandingMotion();
  // A set of cells that starts nothing is not tried again: the searches meet many sets from both
  // of their cells and for each colour.
  std::unordered_set<std::uint32_t> refused;
  return SearchMoves([&](std::initializer_list<Cell> cells) {
    std::uint32_t places[3] = {0xFF, 0xFF, 0xFF};
    int n = 0;
    for (const Cell& cell : cells) places[n++] = std::uint32_t(cell.column * kRows + cell.row);
    std::sort(places, places + n);
    const std::uint32_t key = places[0] | places[1] << 8 | places[2] << 16;
    if (refused.count(key) != 0) return false;
    if (TurnsCanStart(cells, standing)) return true;
    refused.insert(key);
    return false;
  });
}

bool RField::SearchMoves(const std::function<bool(std::initializer_list<Cell>)>& canStart) {
  auto holds = [this](int c, int r, int colour) {
    if (!Inside(c, r)) return false;
    const std::int8_t* q = quarters[c][r];
    return q[0] == colour || q[1] == colour || q[2] == colour || q[3] == colour;
  };
  if (TopmostRow() < 0) {
    hintColumn = hintRow = -1;
    return false;
  }
  const int last = std::clamp(lastColumn, 0, kColumns - 1);
  // Colour joins: a run of the cell that a neighbour's run can complete.
  for (int c = 0; c <= last; ++c) {
    for (int r = kRows - 1; r >= 0; --r) {
      const int shape = CellShape(c, r);
      if (shape != 2 && shape != 4 && shape != 5) continue;
      for (int colour = 1; colour <= kMaxColours; ++colour) {
        const int run = ColourRun(c, r, colour);
        if (run == 2) {
          for (int d = 0; d < kQuarters; ++d) {
            const int nc = c + kDx[d], nr = r + kDy[d];
            if (!Inside(nc, nr)) continue;
            const int other = ColourRun(nc, nr, colour);
            if ((other == 2 || other == 3) && canStart({{c, r}, {nc, nr}})) return true;
            const int n = (d + 1) % kQuarters;
            if (other == 1 && holds(c + kDx[n], r + kDy[n], colour) &&
                canStart({{c, r}, {nc, nr}, {c + kDx[n], r + kDy[n]}}))
              return true;
          }
        } else if (run >= 3) {
          for (const int d : {3, 0, 2, 1}) {  // left, up, down, right
            const int nc = c + kDx[d], nr = r + kDy[d];
            if (holds(nc, nr, colour) && canStart({{c, r}, {nc, nr}})) return true;
          }
        }
      }
    }
  }
  // Falls: a cell whose quarters can be turned so that the cell above drops into it.
  for (int c = 0; c <= last; ++c) {
    for (int r = kRows - 1; r >= 1; --r) {
      const int s = CellShape(c, r), u = CellShape(c, r - 1);
      if (s == 5 || u == 0) continue;
      if ((s == 1 && u != 5) || (s == 2 && u >= 1 && u <= 3) || ((s == 3 || s == 4) && u == 1)) {
        if (canStart({{c, r}, {c, r - 1}})) return true;
      }
    }
  }
  // Column fits: two columns whose cells can be turned to slide into each other. A column whose
  // bottom cell is empty never slides, so a pair with such a right column is no move.
  for (int c = 0; c < last; ++c) {
    if (Empty(c + 1, kRows - 1)) continue;
    for (int r = kRows - 1; r >= 0; --r) {
      const int a = CellShape(c, r), b = CellShape(c + 1, r);
      if (a == 0 || b == 0) {
        hintColumn = c;
        hintRow = -1;
        return true;
      }
      const bool fits = (a == 1 && b != 5) || (a == 2 && (b == 1 || b == 2)) || ((a == 3 || a == 4) && b == 1);
      if (!fits) break;
    }
  }
  hintColumn = -1;
  hintRow = -1;
  return false;
}

bool RField::TopRowOccupied() const {
  for (int c = 0; c <= std::min(lastColumn, kColumns - 1); ++c)
    if (!Empty(c, 0)) return true;
  return false;
}

int RField::ColourCount() const {
  bool seen[128] = {};
  int count = 0;
  for (const auto& column : quarters)
    for (const auto& cell : column)
      for (const std::int8_t v : cell)
        if (v > 0 && !seen[v]) {
          seen[v] = true;
          ++count;
        }
  return count;
}

std::string RField::QuarterText() const {
  std::string text(kFieldText, char(1));
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r < (isNextRow ? 1 : kRows); ++r)
      for (int q = 0; q < kQuarters; ++q)
        text[std::size_t(c * 48 + r * 4 + q)] = char(std::max<int>(quarters[c][r][q], 0) + 1);
  return text;
}

bool RField::SetQuarterText(const std::string& text) {
  const std::size_t used = std::min<std::size_t>(text.size(), kFieldText);
  for (std::size_t i = 0; i < used; ++i)
    if (text[i] < 1 || text[i] > kMaxColours + 1) return false;
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < (isNextRow ? 1 : kRows); ++r) {
      for (int q = 0; q < kQuarters; ++q) {
        const std::size_t i = std::size_t(c * 48 + r * 4 + q);
        quarters[c][r][q] = static_cast<std::int8_t>(i < used ? text[i] - 1 : 0);
      }
    }
  }
  return true;
}

void RField::Save(OConfig& store) {
  const std::string name = Name();
  store.SetInt((name + ".visible_elems").c_str(), visibleElems);
  store.SetInt((name + ".right_column").c_str(), lastColumn);
  store.SetString((name + ".elements").c_str(), QuarterText());
}

bool RField::Load(OConfig& store) {
  const std::string name = Name();
  const int visible = store.GetInt((name + ".visible_elems").c_str(), 0);
  const int right = store.GetInt((name + ".right_column").c_str(), 0);
  const std::string text = store.GetString((name + ".elements").c_str(), "");
  if (visible < 0 || visible > kRowText || right < 0 || right >= kColumns || !SetQuarterText(text)) {
    std::memset(quarters, 0, sizeof quarters);
    visibleElems = 0;
    lastColumn = 0;
    return false;
  }
  visibleElems = visible;
  lastColumn = right;
  return true;
}

}  // namespace SpaceGRush
