// SpaceFacetRun::BoardRules: the sliding-gem board as plain rules: shots, groups, colour rules, counters, new cubes, stored keys.
#include "games/facetrun/BoardRules.h"

#include <algorithm>
#include <istream>
#include <string>

#include "engine/Config.h"
#include "engine/Random.h"
#include "games/facetrun/Global.h"
#include "shell/SavedGameState.h"

namespace SpaceFacetRun {

namespace {

// The start of the miss counters per difficulty, and what a cleared colour adds to the new cubes.
constexpr int kCounterStart[] = {12, 8, 4};
// Also the lowest value Acceptable lets a stored game hold, since NewCubes only grows from here.
constexpr int kNewCubesStart = 4;
// Indexed by GameMode: in mode 1, two cleared colours take NewCubes from 4 to 12.
constexpr int kNewCubesStep[] = {2, 4, 6};
// Equals the largest kCounterStart; play only lowers maxcountforlevel, so a stored value above it
// is refused.
constexpr int kMaxCountForLevel = 12;
constexpr int kLowestSpeed = 1;
constexpr int kHighestSpeed = 36;
constexpr int kMostNewCubes = 128;
// LineCell and FindTarget use it as the last column as well, so the board has to stay square.
constexpr int kRingRow = kBoardHeight - 1;

struct Step {
  int dr = 0;
  int dc = 0;
};

// The flight direction of a side.
Step Direction(int side) {
  switch (side) {
    case kBottom: return {-1, 0};
    case kTop: return {1, 0};
    case kRight: return {0, -1};
    case kLeft: return {0, 1};
    // No movement. A walk with this step would never leave the grid, so FindTarget and PlanShot
    // turn away anything that is not a side first.
    default: return {};
  }
}

// Relies on the four sides being numbered without a gap, kBottom first and kLeft last.
bool IsSide(int side) { return side >= kBottom && side <= kLeft; }

// The launcher position of a launch cell: the column for bottom and top, the row for right and left.
int PositionOf(int side, int row, int col) { return side == kBottom || side == kTop ? col : row; }

// The cell k steps along the line of a side's launcher position: 0 the ring cell the shot starts on,
// 1 the first interior cell, 11 the last, 12 the far ring cell.
CellPos LineCell(int side, int position, int k) {
  // Bottom and right count down from the ring at 12, top and left count up from 0. For kRight at
  // position 5, k = 1 gives row 5, column 11.
  switch (side) {
    case kBottom: return {kRingRow - k, position};
    case kTop: return {k, position};
    case kRight: return {position, kRingRow - k};
    default: return {position, k};
  }
}

int Index(CellPos p) { return CellIndex(p.row, p.col); }

bool InGrid(int row, int col) { return row >= 0 && row < kBoardHeight && col >= 0 && col < kBoardWidth; }

std::string CellKey(int cell) { return "Game.GameField.Cube_" + std::to_string(cell); }

// A score stops at the largest there is (clearings double it), so that a stored game loads back.
int CappedScore(long long score) { return int(std::min<long long>(score, tilebox::kScoreMax)); }

}  // namespace

BoardRules::BoardRules(int rules, int gameMode) : Rules(rules), GameMode(gameMode) {
  // All colours count as present until Fill or Adopt matches the flags to the board.
  colourEnabled.fill(true);
  Count = maxcount = maxcountforlevel = kCounterStart[std::clamp(gameMode, 0, 2)];
  NewCubes = kNewCubesStart;
  auto draw = [] { return tilebox::Rand() % kColourCount + 1; };
  // Under these two rules the sides start with one common colour, and RepickDisabledColours
  // replaces equal colours alike to keep them so.
  if (Rules == kUnicolor || Rules == kSmartMix) {
    currentColorRigth = currentColorLeft = currentColorUp = currentColorDown = draw();
    nextColorRigth = nextColorLeft = nextColorUp = nextColorDown = PickColour();
  } else {
    currentColorRigth = draw();
    currentColorLeft = draw();
    currentColorUp = draw();
    currentColorDown = draw();
    nextColorRigth = PickColour();
    nextColorLeft = PickColour();
    nextColorUp = PickColour();
    nextColorDown = PickColour();
  }
}

// For trying out shots: without events nothing is played or shown, and the simulation flag makes
// ResolveAt score groups that are too small to remove as well, so that trial shots can be told
// apart.
BoardRules BoardRules::SimulationCopy() const {
  BoardRules copy = *this;
  copy.simulation = true;
  copy.events = nullptr;
  return copy;
}

void BoardRules::Sound(int id) const {
  if (events != nullptr) events->PlaySound(id);
}

void BoardRules::Fill() {
  cells.fill(0);
  for (int row = kFirstInterior; row <= kLastInterior; ++row) {
    for (int col = kFirstInterior; col <= kLastInterior; ++col) {
      // A chequered layout: no cube touches another side by side, so no group exists at the start,
      // and each line has an empty cell among its first two, so every launcher can shoot.
      if ((row + col) % 2 == 0) cells[std::size_t(CellIndex(row, col))] = PickColour();
    }
  }
  // A colour the layout happens not to hold would count as cleared at the first removal.
  DisableAbsentColours();
  // The launcher colours were drawn in the constructor, before the layout, and may name a colour
  // just disabled.
  RepickDisabledColours();
}

bool BoardRules::CanShoot(int side, int row, int col) const {
  const int position = PositionOf(side, row, col);
  if (!IsSide(side) || position < kFirstInterior || position > kLastInterior) return false;
  // One gap in the first two cells is enough: either the shot rests in the first cell, or the cube
  // there slides inward and makes room.
  return cells[std::size_t(Index(LineCell(side, position, 1)))] == 0 ||
         cells[std::size_t(Index(LineCell(side, position, 2)))] == 0;
}

bool BoardRules::CanPush(int side, int row, int col) const {
  const Step d = Direction(side);
  const int r = row + d.dr;
  const int c = col + d.dc;
  // Also true when the next cell lies outside the grid or the side is none; PlanShot finds out for
  // itself whether the cube can really move.
  return !IsSide(side) || !InGrid(r, c) || cells[std::size_t(CellIndex(r, c))] == 0;
}

// row and col are both input and output: on a hit they become the cube's cell, on a miss they keep
// their values and 0 is returned.
int BoardRules::FindTarget(int side, int& row, int& col) const {
  if (!IsSide(side)) return 0;
  const Step d = Direction(side);
  // Bottom and right launch cells lie one step outside the grid, at 13, and are drawn back onto
  // the ring at 12; otherwise the walk would end before it began.
  int r = std::min(row, kRingRow);
  int c = std::min(col, kRingRow);
  for (; InGrid(r, c); r += d.dr, c += d.dc) {
    const int colour = cells[std::size_t(CellIndex(r, c))];
    if (colour != 0) {
      row = r;
      col = c;
      return colour;
    }
  }
  return 0;
}

// Works out the whole shot without touching the board; Land carries it out later. No plan is
// returned unless the cell is a launch cell of that side and CanShoot allows it.
std::optional<ShotPlan> BoardRules::PlanShot(int side, int row, int col) const {
  if (!IsSide(side)) return std::nullopt;
  const bool launchCell = (side == kBottom && row == kBoardHeight) || (side == kTop && row == 0) ||
                          (side == kRight && col == kBoardWidth) || (side == kLeft && col == 0);
  if (!launchCell || !CanShoot(side, row, col)) return std::nullopt;
  const int position = PositionOf(side, row, col);
  const Step d = Direction(side);
  ShotPlan plan;
  plan.side = side;
  plan.launchRow = row;
  plan.launchCol = col;
  plan.colour = CurrentColour(side);
  plan.startCell = Index(LineCell(side, position, 0));
  int r = row;
  int c = col;
  if (FindTarget(side, r, c) == 0) {
    // On an empty line the flight ends on the far ring cell, but the cube comes to rest on the
    // last interior cell, as cubes may not stay on the ring.
    const CellPos far = LineCell(side, position, kBoardWidth - 1);
    plan.shotRow = far.row;
    plan.shotCol = far.col;
    plan.shotCell = Index(LineCell(side, position, kLastInterior));
    return plan;
  }
  plan.shotRow = r;
  plan.shotCol = c;
  // struckTo starts out equal to struckCell, which means no slide.
  plan.struckCell = plan.struckTo = CellIndex(r, c);
  // The cell just before the struck cube. CanShoot has ruled out a line whose first two cells are
  // both taken, so on a blocked push this cell is still inside the ring.
  plan.frontCell = plan.shotCell = CellIndex(r - d.dr, c - d.dc);
  if (!CanPush(side, r, c)) return plan;
  int stopRow = r + d.dr;
  int stopCol = c + d.dc;
  int struckTo = 0;
  int shotTo = 0;
  if (FindTarget(side, stopRow, stopCol) != 0) {
    // The struck cube stops against the next one and the shot behind it. From the left, with cubes
    // in columns 3 and 8, the struck cube goes to 7 and the shot to 6.
    struckTo = CellIndex(stopRow - d.dr, stopCol - d.dc);
    shotTo = CellIndex(stopRow - 2 * d.dr, stopCol - 2 * d.dc);
  } else {
    const CellPos far = LineCell(side, position, kBoardWidth - 1);
    stopRow = far.row;
    stopCol = far.col;
    // With nothing in the way the cube slides to the last interior cell and the shot rests one
    // cell before it.
    struckTo = Index(LineCell(side, position, kLastInterior));
    shotTo = Index(LineCell(side, position, kLastInterior - 1));
  }
  // A cube struck on the last cell of its line has nowhere to slide: it stays, the shot lands in front.
  if (struckTo == plan.struckCell) return plan;
  plan.slides = true;
  plan.slideStopRow = stopRow;
  plan.slideStopCol = stopCol;
  plan.struckTo = struckTo;
  plan.shotCell = shotTo;
  return plan;
}

void BoardRules::Land(const ShotPlan& plan) {
  // ResolveAt hands this on to CheckClearedColours, which needs the side whose colours move up.
  shotSide = plan.side;
  if (plan.slides) {
    // The struck cube has to move before the shot is written: after a slide of one cell shotCell
    // equals struckCell, and in the other order the new cube would be wiped.
    cells[std::size_t(plan.struckTo)] = cells[std::size_t(plan.struckCell)];
    cells[std::size_t(plan.struckCell)] = 0;
  }
  cells[std::size_t(plan.shotCell)] = plan.colour;
  const bool removedAtShot = ResolveAt(plan.shotCell);
  const bool removedAtStruck = plan.slides && ResolveAt(plan.struckTo);
  // A miss is a shot that removes nothing at either cell; a single removal spares the counter.
  if (!removedAtShot && !removedAtStruck) CountDown();
}

// On a shot that clears no colour the launcher colours stay as they are; AdvanceColours and
// PickNextColours are separate calls.
bool BoardRules::Play(int side, int row, int col) {
  const std::optional<ShotPlan> plan = PlanShot(side, row, col);
  if (!plan) return false;
  Land(*plan);
  return true;
}

bool BoardRules::ResolveAt(int cell) {
  const int colour = cells[std::size_t(cell)];
  // After a slide the shot's group may already have taken the struck cube with it.
  if (colour == 0) return false;
  const CellPos p = CellPosition(cell);
  groupSize = 0;
  // CountGroup adds to groupSize and skips marked cells, so both have to be reset before it
  // starts.
  ClearMarks();
  CountGroup(p.row, p.col, colour);
  const int n = groupSize;
  groupSize = 0;
  ClearMarks();
  // A trial earns one point per cube even below the removal size of 4.
  if (simulation) Score = CappedScore(static_cast<long long>(Score) + n);
  if (n < 4) return false;
  Sound(kGroupSound);
  RemoveGroup(p.row, p.col, colour);
  // Runs before the group's own points are added, so the doubling for a cleared colour applies to
  // the earlier score only: 500 points and a clearing group of 4 give 1000 + 100.
  CheckClearedColours(shotSide);
  // 4 cubes earn 100 points, 5 earn 150. The long long factor keeps the product from overflowing
  // before it is capped.
  Score = CappedScore(Score + 10LL * n * (n + 1) / 2);
  scoreChanged = true;
  return true;
}

// Flood fill over the four neighbours. The marks stop it from counting a cell twice or going round
// in circles.
void BoardRules::CountGroup(int row, int col, int colour) {
  if (!IsInterior(row, col) || colour == 0) return;
  const auto cell = std::size_t(CellIndex(row, col));
  if (cells[cell] != colour || marks_[cell]) return;
  ++groupSize;
  marks_[cell] = true;
  CountGroup(row, col + 1, colour);
  CountGroup(row, col - 1, colour);
  CountGroup(row + 1, col, colour);
  CountGroup(row - 1, col, colour);
}

void BoardRules::RemoveGroup(int row, int col, int colour) {
  if (!IsInterior(row, col) || colour == 0) return;
  const auto cell = std::size_t(CellIndex(row, col));
  if (cells[cell] != colour) return;
  // Reported while the cell still holds its cube, so a listener can still see what is being
  // removed.
  if (events != nullptr) events->CubeRemoved(int(cell));
  // Emptying the cell before the recursion takes the place of marks: a visited cell no longer
  // matches the colour.
  cells[cell] = 0;
  RemoveGroup(row, col + 1, colour);
  RemoveGroup(row, col - 1, colour);
  RemoveGroup(row + 1, col, colour);
  RemoveGroup(row - 1, col, colour);
}

int BoardRules::GroupCount() {
  // CountGroup uses groupSize as its running total, so the value is put aside and restored at the
  // end.
  const int kept = groupSize;
  ClearMarks();
  int groups = 0;
  for (int row = kFirstInterior; row <= kLastInterior; ++row) {
    for (int col = kFirstInterior; col <= kLastInterior; ++col) {
      const auto cell = std::size_t(CellIndex(row, col));
      if (cells[cell] == 0 || marks_[cell]) continue;
      CountGroup(row, col, cells[cell]);
      ++groups;
    }
  }
  ClearMarks();
  groupSize = kept;
  return groups;
}

int BoardRules::EmptyCount() const {
  int empty = 0;
  for (int row = kFirstInterior; row <= kLastInterior; ++row) {
    for (int col = kFirstInterior; col <= kLastInterior; ++col) empty += At(row, col) == 0 ? 1 : 0;
  }
  return empty;
}

bool BoardRules::HasColour(int colour) const {
  for (int row = kFirstInterior; row <= kLastInterior; ++row) {
    for (int col = kFirstInterior; col <= kLastInterior; ++col) {
      if (At(row, col) == colour) return true;
    }
  }
  return false;
}

int BoardRules::EnabledColourCount() const { return int(std::count(colourEnabled.begin(), colourEnabled.end(), true)); }

int BoardRules::PickColour() {
  int enabled[kColourCount] = {};
  int n = 0;
  for (int c = 1; c <= kColourCount; ++c) {
    if (IsEnabled(c)) enabled[n++] = c;
  }
  // 0 stands for no colour and is returned only when none is enabled; drawing from an empty list
  // is avoided.
  return n == 0 ? 0 : enabled[tilebox::RandBelow(n)];
}

// A value other than bottom, top or right falls to the left colour, which is why AdvanceColours
// and PickNextColours test IsSide first.
const int& BoardRules::CurrentColour(int side) const {
  switch (side) {
    case kBottom: return currentColorDown;
    case kTop: return currentColorUp;
    case kRight: return currentColorRigth;
    default: return currentColorLeft;
  }
}

const int& BoardRules::NextColour(int side) const {
  switch (side) {
    case kBottom: return nextColorDown;
    case kTop: return nextColorUp;
    case kRight: return nextColorRigth;
    default: return nextColorLeft;
  }
}

void BoardRules::AdvanceColours(int side) {
  // Under these rules only the side that shot moves up. With kAllSides, and under the other rules,
  // all four do.
  if ((Rules == kSmartMix || Rules == kAdvancedMix) && IsSide(side)) {
    CurrentColour(side) = NextColour(side);
    return;
  }
  currentColorDown = nextColorDown;
  currentColorUp = nextColorUp;
  currentColorRigth = nextColorRigth;
  currentColorLeft = nextColorLeft;
}

void BoardRules::PickNextColours(int side) {
  // Drawn before the rules are told apart, so kAdvancedMix uses up a number as well; moving this
  // line would shift the random sequence.
  const int r = tilebox::RandBelow(101);
  if (Rules == kAdvancedMix) {
    if (IsSide(side)) NextColour(side) = PickColour();
    return;
  }
  // Fresh colours come about half the time, and without fail under kSmartMix or once
  // colourRepeatCount has passed 3.
  if (r > 50 || colourRepeatCount > 3 || Rules == kSmartMix) {
    if (Rules == kQuadcolor) {
      nextColorRigth = PickColour();
      nextColorLeft = PickColour();
      nextColorUp = PickColour();
      nextColorDown = PickColour();
      colourRepeatCount = 0;
      return;
    }
    int c = PickColour();
    if (c == currentColorRigth) {
      ++colourRepeatCount;
    } else {
      colourRepeatCount = 0;
      // With fewer than two colours enabled, switching one off could leave PickColour nothing to
      // draw and it would return 0.
      if (EnabledColourCount() >= 2) {
        // Drawn again without the current colour, which then gets back the state it had.
        bool& enabled = colourEnabled[std::size_t(currentColorRigth - 1)];
        const bool was = enabled;
        enabled = false;
        c = PickColour();
        enabled = was;
      }
    }
    nextColorRigth = nextColorLeft = nextColorUp = nextColorDown = c;
    return;
  }
  ++colourRepeatCount;
  if (Rules == kUnicolor) {
    nextColorRigth = currentColorRigth;
    nextColorLeft = currentColorLeft;
    nextColorUp = currentColorUp;
    nextColorDown = currentColorDown;
    return;
  }
  // The next colours are the current four dealt out again, each used once: 1, 2, 2, 5 may become
  // 2, 5, 1, 2.
  std::vector<int> current{currentColorRigth, currentColorLeft, currentColorUp, currentColorDown};
  for (int* next : {&nextColorRigth, &nextColorLeft, &nextColorUp, &nextColorDown}) {
    const int k = tilebox::RandBelow(int(current.size()));
    *next = current[std::size_t(k)];
    current.erase(current.begin() + k);
  }
}

void BoardRules::CheckClearedColours(int side) {
  if (EnabledColourCount() == 1) {
    // On the last colour every removal grants a new allowance of misses, equal to Count.
    FinalCount = Count;
    return;
  }
  bool cleared = false;
  for (int colour = 1; colour <= kColourCount; ++colour) {
    if (!IsEnabled(colour) || HasColour(colour)) continue;
    // Disabled before any of the draws below, so PickColour cannot bring the cleared colour back.
    colourEnabled[std::size_t(colour - 1)] = false;
    cleared = true;
    if (Rules == kSmartMix) {
      for (int* current : {&currentColorUp, &currentColorDown, &currentColorRigth, &currentColorLeft}) {
        if (*current == colour) *current = PickColour();
      }
      // The sides share one next colour: it must not hand the cleared colour back to the shot's side.
      if (nextColorUp == colour || nextColorDown == colour || nextColorRigth == colour || nextColorLeft == colour) {
        // One draw for all sides, as separate draws would give them different next colours.
        const int fresh = PickColour();
        for (int* next : {&nextColorUp, &nextColorDown, &nextColorRigth, &nextColorLeft}) {
          if (*next == colour) *next = fresh;
        }
      }
      AdvanceColours(side);
      PickNextColours(side);
    } else {
      for (int* next : {&nextColorUp, &nextColorDown, &nextColorRigth, &nextColorLeft}) {
        if (*next == colour) *next = PickColour();
      }
      // The replacements above were drawn one by one and may differ; this rule needs the same
      // colour on all sides.
      if (Rules == kUnicolor) nextColorLeft = nextColorRigth = nextColorDown = nextColorUp;
      AdvanceColours(kAllSides);
      PickNextColours(kAllSides);
    }
    // Applied once per cleared colour: two colours cleared by one removal turn 300 into 1200.
    Score = CappedScore(2LL * Score);
    maxcountforlevel = std::max(0, maxcountforlevel - 1);
    NewCubes += kNewCubesStep[std::clamp(GameMode, 0, 2)];
    Sound(kColourClearedSound);
  }
  // The removal has just left a single colour, so its allowance of misses begins here.
  if (EnabledColourCount() == 1) FinalCount = Count;
  if (cleared) {
    Sound(kNewCubesSound);
    newCubesDue = true;
  }
}

void BoardRules::CountDown() {
  --Count;
  // Runs only once an allowance has been set. From 3, the fourth miss in a row brings it to -1,
  // which IsOver takes as the end.
  if (FinalCount >= 0) --FinalCount;
  // Each round is one miss shorter. From Count and maxcount 4, the fifth miss makes new cubes due
  // and Count restarts at 3; when maxcount would fall below 0 it returns to maxcountforlevel.
  if (Count < 0 || maxcount == 0) {
    --maxcount;
    maxcountChanged = true;
    if (maxcount < 0) maxcount = maxcountforlevel;
    Count = maxcount;
    newCubesDue = true;
    Sound(kNewCubesSound);
  }
  countChanged = true;
}

void BoardRules::AddNewCubes(std::vector<int>* record) {
  // Listed before a possible refill, so after one the list may name cells that have since been
  // filled.
  std::vector<int> empty;
  for (int cell = 0; cell < kCellCount; ++cell) {
    const CellPos p = CellPosition(cell);
    if (IsInterior(p.row, p.col) && cells[std::size_t(cell)] == 0) empty.push_back(cell);
  }
  if (NewCubes >= kInteriorCellCount) {
    // Only a stored game can hold so many: the board is laid anew but for its first cell.
    for (int cell = 0; cell < kCellCount; ++cell) {
      const CellPos p = CellPosition(cell);
      if (!IsInterior(p.row, p.col)) continue;
      auto& slot = cells[std::size_t(cell)];
      if (slot != 0 && events != nullptr) events->CubeDropped(cell);
      slot = 0;
      // The corner stays empty so that its row and column remain open; on a completely full board
      // IsOver would find no shot left.
      if (p.row == kFirstInterior && p.col == kFirstInterior) continue;
      slot = PickColour();
      if (events != nullptr) events->CubeAdded(cell, slot);
    }
    DisableAbsentColours();
    RepickDisabledColours();
  }
  // Leaves before newCubesDue is cleared and before anything is added to the record.
  if (IsOver()) return;
  // With 9 empty cells and NewCubes at 12, only 9 cubes are placed.
  const int n = std::min(EmptyCount(), NewCubes);
  std::vector<int> placed;
  bool stopped = false;
  for (int i = 0; i < n; ++i) {
    if (empty.empty()) {
      stopped = true;
      break;
    }
    const int k = tilebox::RandBelow(int(empty.size()));
    const int cell = empty[std::size_t(k)];
    // A refill's list is older than the refill.
    if (cells[std::size_t(cell)] != 0) {
      stopped = true;
      break;
    }
    const int colour = PickColour();
    cells[std::size_t(cell)] = colour;
    if (events != nullptr) events->CubeAdded(cell, colour);
    empty.erase(empty.begin() + k);
    placed.push_back(cell);
  }
  // After an early stop the cubes remain due.
  if (!stopped) newCubesDue = false;
  if (record == nullptr) return;
  // The record gets the number of cubes, then row, column and colour for each, so two cubes add 7
  // numbers.
  record->push_back(int(placed.size()));
  for (const int cell : placed) {
    const CellPos p = CellPosition(cell);
    record->insert(record->end(), {p.row, p.col, cells[std::size_t(cell)]});
  }
}

bool BoardRules::IsOver() const {
  // Ends the game on a cleared board or when CountDown has used up the last colour's misses;
  // otherwise it goes on while any side has an open line.
  if (IsCleared() || FinalCount == -1) return true;
  for (int p = kFirstInterior; p <= kLastInterior; ++p) {
    if (CanShoot(kTop, 0, p) || CanShoot(kBottom, kBoardHeight, p) || CanShoot(kRight, p, kBoardWidth) ||
        CanShoot(kLeft, p, 0)) {
      return false;
    }
  }
  return true;
}

void BoardRules::DisableAbsentColours() {
  std::array<bool, kColourCount> shown{};
  for (int c = 1; c <= kColourCount; ++c) shown[std::size_t(c - 1)] = HasColour(c);
  // An empty board would disable every colour and leave PickColour only 0 to return, so the flags
  // then stay as they are.
  if (std::count(shown.begin(), shown.end(), true) > 0) colourEnabled = shown;
}

void BoardRules::RepickDisabledColours() {
  const bool shared = Rules == kUnicolor || Rules == kSmartMix;
  auto repick = [&](std::initializer_list<int*> slots) {
    int replaced = 0;
    int drawn = 0;
    for (int* slot : slots) {
      if (IsEnabled(*slot)) continue;
      // With shared colours, slots holding the same disabled colour receive the same draw: four
      // times 3 may become four times 5. Otherwise each slot draws for itself.
      if (!shared || *slot != replaced) {
        replaced = *slot;
        drawn = PickColour();
      }
      *slot = drawn;
    }
  };
  repick({&currentColorRigth, &currentColorLeft, &currentColorUp, &currentColorDown});
  repick({&nextColorRigth, &nextColorLeft, &nextColorUp, &nextColorDown});
}

// colourEnabled is not stored because Adopt derives it from the cubes. A key added here also needs
// a read in Load, which starts from the present object and so keeps its values for whatever is not
// stored.
void BoardRules::Save(OConfig& store) const {
  store.SetInt("Game.GameField.Count", Count);
  store.SetInt("Game.GameField.maxcount", maxcount);
  store.SetInt("Game.GameField.maxcountforlevel", maxcountforlevel);
  store.SetInt("Game.GameField.FinalCount", FinalCount);
  store.SetInt("Game.GameField.currentColorRigth", currentColorRigth);
  store.SetInt("Game.GameField.currentColorLeft", currentColorLeft);
  store.SetInt("Game.GameField.currentColorUp", currentColorUp);
  store.SetInt("Game.GameField.currentColorDown", currentColorDown);
  store.SetInt("Game.GameField.nextColorRigth", nextColorRigth);
  store.SetInt("Game.GameField.nextColorLeft", nextColorLeft);
  store.SetInt("Game.GameField.nextColorUp", nextColorUp);
  store.SetInt("Game.GameField.nextColorDown", nextColorDown);
  store.SetInt("Game.GameField.Rules", Rules);
  store.SetInt("Game.GameField.GameMode", GameMode);
  store.SetInt("Game.GameField.Score", Score);
  store.SetFloat("Game.GameField.VV", VV);
  store.SetInt("Game.GameField.NewCubes", NewCubes);
  for (int cell = 0; cell < kCellCount; ++cell) store.SetInt(CellKey(cell).c_str(), cells[std::size_t(cell)]);
}

bool BoardRules::Acceptable(const BoardRules& b) const {
  auto colour = [](int c) { return c >= 1 && c <= kColourCount; };
  // CountDown never leaves Count below 0 or above maxcount, so other values cannot come from play.
  if (b.Count < 0 || b.Count > b.maxcount || b.maxcountforlevel < 0 || b.maxcountforlevel > kMaxCountForLevel) {
    return false;
  }
  for (const int c : {b.currentColorRigth, b.currentColorLeft, b.currentColorUp, b.currentColorDown, b.nextColorRigth,
                      b.nextColorLeft, b.nextColorUp, b.nextColorDown}) {
    if (!colour(c)) return false;
  }
  // A stored game of another kind cannot continue under this window's rules.
  if (b.Rules != Rules || b.GameMode < 0 || b.GameMode > 2 || b.Score < 0 || b.Score > tilebox::kScoreMax ||
      b.VV < kLowestSpeed || b.VV > kHighestSpeed || b.NewCubes < kNewCubesStart || b.NewCubes > kMostNewCubes) {
    return false;
  }
  // PickNextColours draws one colour for all sides under this rule, so a game whose sides differ
  // is refused.
  if (b.Rules == kUnicolor && (b.currentColorRigth != b.currentColorLeft || b.currentColorRigth != b.currentColorUp ||
                               b.currentColorRigth != b.currentColorDown || b.nextColorRigth != b.nextColorLeft ||
                               b.nextColorRigth != b.nextColorUp || b.nextColorRigth != b.nextColorDown)) {
    return false;
  }
  for (int cell = 0; cell < kCellCount; ++cell) {
    const int value = b.cells[std::size_t(cell)];
    const CellPos p = CellPosition(cell);
    // Cubes rest only inside the ring.
    if (value < 0 || value > kColourCount || (value != 0 && !IsInterior(p.row, p.col))) return false;
  }
  // A cleared board is a finished game and leaves nothing to continue.
  return !b.IsCleared();
}

void BoardRules::Adopt(BoardRules& loaded) {
  // A colour is enabled exactly when the loaded board holds it, the same state that clearing
  // leaves behind in play.
  for (int c = 1; c <= kColourCount; ++c) loaded.colourEnabled[std::size_t(c - 1)] = loaded.HasColour(c);
  // Set before the copy below, so that this object keeps its own listener.
  loaded.events = events;
  *this = loaded;
}

bool BoardRules::Load(OConfig& store) {
  // All values go into a copy first; when a key is missing or a value is refused, the running game
  // stays untouched.
  BoardRules b = *this;
  bool missing = false;
  auto read = [&store, &missing](const char* key, int& value) {
    value = store.GetInt(key, value);
    // Gathered after every read, so a single failed key refuses the whole game.
    missing = missing || store.error;
  };
  read("Game.GameField.Count", b.Count);
  read("Game.GameField.maxcount", b.maxcount);
  read("Game.GameField.maxcountforlevel", b.maxcountforlevel);
  read("Game.GameField.FinalCount", b.FinalCount);
  read("Game.GameField.currentColorRigth", b.currentColorRigth);
  read("Game.GameField.currentColorLeft", b.currentColorLeft);
  read("Game.GameField.currentColorUp", b.currentColorUp);
  read("Game.GameField.currentColorDown", b.currentColorDown);
  read("Game.GameField.nextColorRigth", b.nextColorRigth);
  read("Game.GameField.nextColorLeft", b.nextColorLeft);
  read("Game.GameField.nextColorUp", b.nextColorUp);
  read("Game.GameField.nextColorDown", b.nextColorDown);
  read("Game.GameField.Rules", b.Rules);
  read("Game.GameField.GameMode", b.GameMode);
  read("Game.GameField.Score", b.Score);
  // The reader fills an int, so VV passes through a whole number and is checked against the speed
  // limits afterwards.
  int speed = int(b.VV);
  read("Game.GameField.VV", speed);
  b.VV = speed;
  read("Game.GameField.NewCubes", b.NewCubes);
  for (int cell = 0; cell < kCellCount; ++cell) read(CellKey(cell).c_str(), b.cells[std::size_t(cell)]);
  if (missing || !Acceptable(b)) return false;
  Adopt(b);
  return true;
}

// Appends 19 numbers and then all cells. The next colours go up, down, left, right, unlike the
// current ones, and ReadSnapshot has to read in exactly this order.
void BoardRules::Snapshot(std::vector<int>& record) const {
  record.insert(record.end(), {Count, maxcount, maxcountforlevel, FinalCount, currentColorRigth, currentColorLeft,
                               currentColorUp, currentColorDown, nextColorUp, nextColorDown, nextColorLeft,
                               nextColorRigth, Rules, GameMode, Score, int(VV), NewCubes, kBoardWidth, kBoardHeight});
  record.insert(record.end(), cells.begin(), cells.end());
}

bool BoardRules::ReadSnapshot(std::istream& in) {
  // As in Load, a copy takes the values, so a broken record changes nothing.
  BoardRules b = *this;
  int width = 0;
  int height = 0;
  in >> b.Count >> b.maxcount >> b.maxcountforlevel >> b.FinalCount >> b.currentColorRigth >> b.currentColorLeft >>
      b.currentColorUp >> b.currentColorDown >> b.nextColorUp >> b.nextColorDown >> b.nextColorLeft >>
      b.nextColorRigth >> b.Rules >> b.GameMode >> b.Score >> b.VV >> b.NewCubes >> width >> height;
  // The program always records the whole grid.
  if (!in || width != kBoardWidth || height != kBoardHeight) return false;
  for (int& cell : b.cells) in >> cell;
  // One test after the loop is enough, because a stream that has failed once stays failed.
  if (!in || !Acceptable(b)) return false;
  Adopt(b);
  return true;
}

}  // namespace SpaceFacetRun
