// The rotating-rows field model: rotations, groups, falls, side slips, column slides, the move search, new fields, save and load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "engine/Config.h"
#include "engine/Random.h"
#include "games/grush/model/Field.h"
#include "grush/FieldFixture.h"

namespace SpaceGRush {
namespace {

using grush_test::Cell;
using grush_test::SetCell;

TEST(RField, RotationsTurnTheQuartersAndFourAreTheIdentity) {
  RField f;
  SetCell(f, 3, 4, "12.4");
  f.Rotate(3, 4, true);
  EXPECT_EQ(Cell(f, 3, 4), "412.");  // top to right, right to bottom, bottom to left, left to top
  f.Rotate(3, 4, false);
  EXPECT_EQ(Cell(f, 3, 4), "12.4");
  for (bool clockwise : {true, false}) {
    for (int i = 0; i < 4; ++i) f.Rotate(3, 4, clockwise);
    EXPECT_EQ(Cell(f, 3, 4), "12.4");
  }
}

TEST(RField, GroupsJoinOnlyThroughFacingQuarters) {
  RField f;
  // Right of the left cell faces left of the right cell: 2 + 2 quarters of colour 1 make 4.
  // Left cell: right and left quarters of colour 1 do not touch; right cell: left and top do.
  SetCell(f, 0, 11, "21.1");
  SetCell(f, 1, 11, "1.21");
  f.TestAllGroups();
  EXPECT_EQ(f.destroyed, 0);  // a group of 3 stays
  SetCell(f, 0, 11, "211.");  // now the bottom joins the right quarter: 4
  f.TestAllGroups();
  EXPECT_EQ(f.destroyed, 4);
  f.ClearMarked();
  EXPECT_EQ(Cell(f, 0, 11), "2...");
  EXPECT_EQ(Cell(f, 1, 11), "..2.");
  // Quarters of neighbouring cells that do not face each other never join: the tops and bottoms of
  // two cells side by side.
  SetCell(f, 0, 11, "1.1.");
  SetCell(f, 1, 11, "1.1.");
  f.TestAllGroups();
  EXPECT_EQ(f.destroyed, 0);
}

TEST(RField, TheWholeFieldTestMarksTheGroupsOfTheCellByCellTest) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    tilebox::SeedRand(seed);
    RField whole;
    for (int c = 0; c < kColumns; ++c)
      for (int r = 0; r < kRows; ++r)
        for (int q = 0; q < kQuarters; ++q) whole.Q(c, r, q) = std::int8_t(tilebox::RandBelow(int(seed % 4) + 2));
    RField cells = whole;
    whole.TestAllGroups();
    cells.destroyed = 0;
    for (int c = 0; c < kColumns; ++c)
      for (int r = 0; r < kRows; ++r) cells.TestCellGroups(c, r);
    EXPECT_EQ(whole.destroyed, cells.destroyed) << seed;
    EXPECT_EQ(std::memcmp(whole.quarters, cells.quarters, sizeof whole.quarters), 0) << seed;
  }
}

TEST(RField, ColourRunsCountAroundTheCell) {
  const struct {
    const char* cell;
    int colour, run;
  } cases[] = {{"1111", 1, 4}, {"11..", 1, 2}, {"1..1", 1, 2}, {"1.1.", 1, 1}, {"2222", 1, 0},
               {"111.", 1, 3}, {"1.11", 1, 3}, {".111", 1, 3}, {"2121", 2, 1}};
  for (const auto& c : cases) {
    RField f;
    SetCell(f, 5, 5, c.cell);
    EXPECT_EQ(f.ColourRun(5, 5, c.colour), c.run) << c.cell;
  }
}

TEST(RField, CellShapes) {
  const struct {
    const char* cell;
    int shape;
  } cases[] = {{"....", 0}, {"..1.", 1}, {"11..", 2}, {"1..1", 2}, {"1.1.", 3}, {".1.1", 3}, {"111.", 4}, {"1111", 5}};
  for (const auto& c : cases) {
    RField f;
    SetCell(f, 0, 0, c.cell);
    EXPECT_EQ(f.CellShape(0, 0), c.shape) << c.cell;
  }
}

TEST(RField, CanFallAndCanShiftLeft) {
  const struct {
    const char* upper;
    const char* lower;
    bool falls;
  } falls[] = {
      {"1111", "....", true},   // nothing below
      {"1111", "1...", false},  // the top of the cell below is taken
      {".1..", ".1..", false},  // both hold the right quarter
      {"1...", ".1..", true},   // the bottom of this cell is free
      {"..1.", "...1", false},  // the bottom would pass the left quarter below
      {"....", "....", false},  // an empty cell does not fall
  };
  for (const auto& c : falls) {
    RField f;
    SetCell(f, 4, 10, c.upper);
    SetCell(f, 4, 11, c.lower);
    EXPECT_EQ(f.CanFall(4, 10), c.falls) << c.upper << " over " << c.lower;
  }
  RField bottom;
  SetCell(bottom, 4, 11, "1...");
  EXPECT_FALSE(bottom.CanFall(4, 11));  // row 11 never falls

  const struct {
    const char* left;
    const char* self;
    bool fits;
  } shifts[] = {
      {"1111", "....", true},   // an empty cell always fits
      {".1..", "...1", false},  // the right quarter on the left is taken
      {"1...", "1...", false},  // both hold the top
      {"1...", ".1..", true},   // the left side of this cell is free
      {"1...", "...1", false},  // the left quarter would pass the top on the left
      {"....", "1111", true},
  };
  for (const auto& c : shifts) {
    RField f;
    SetCell(f, 2, 11, c.left);
    SetCell(f, 3, 11, c.self);
    EXPECT_EQ(f.CanShiftLeft(3, 11), c.fits) << c.self << " into " << c.left;
  }
}

TEST(RField, QuartersFallAndSideQuartersSlipUntilTheyRest) {
  RField f;
  SetCell(f, 0, 11, "..1.");
  SetCell(f, 0, 8, "2222");  // falls two rows onto a cell whose top is free, then stops: its bottom is taken
  SetCell(f, 0, 7, "3.3.");
  // A lone right quarter beside a left one: the right one drops into the free right quarter below.
  SetCell(f, 1, 10, ".1.1");
  SetCell(f, 1, 11, "..11");
  int steps = 0;
  while (f.MarkFalling() && steps < 20) {
    f.MoveMarkedDown();
    ++steps;
  }
  EXPECT_EQ(Cell(f, 0, 11), "..1.");
  EXPECT_EQ(Cell(f, 0, 10), "2222");
  EXPECT_EQ(Cell(f, 0, 9), "3.3.");
  EXPECT_EQ(Cell(f, 1, 10), "...1");
  EXPECT_EQ(Cell(f, 1, 11), ".111");
  EXPECT_EQ(steps, 2);
}

TEST(RField, ColumnsSlideLeftIntoRoomAndTheLastColumnShrinks) {
  RField f;
  f.lastColumn = 11;
  SetCell(f, 0, 11, "1...");
  SetCell(f, 1, 11, ".2..");  // fits beside the top of column 0
  SetCell(f, 2, 11, "3333");
  EXPECT_TRUE(f.FindShiftColumn());
  EXPECT_EQ(f.lastColumn, 2);
  EXPECT_EQ(f.shiftColumn, 1);
  f.ShiftColumnsLeft();
  EXPECT_EQ(Cell(f, 0, 11), "12..");
  EXPECT_EQ(Cell(f, 1, 11), "3333");
  EXPECT_EQ(f.lastColumn, 1);
  EXPECT_FALSE(f.FindShiftColumn());  // "3333" does not fit into "12.."
  // Column 0 is never reported, even when it is the only one.
  RField lone;
  lone.lastColumn = 11;
  SetCell(lone, 0, 11, "1...");
  EXPECT_FALSE(lone.FindShiftColumn());
  EXPECT_EQ(lone.lastColumn, 0);
  EXPECT_EQ(lone.shiftColumn, -1);
}

TEST(RField, FindMoveTriesJoinsThenFallsThenColumnFits) {
  const struct {
    const char* what;
    std::vector<std::tuple<int, int, const char*>> cells;
    bool found;
    int hintColumn, hintRow;
  } cases[] = {
      {"run of 3 beside its colour", {{0, 11, "1112"}, {1, 11, "2221"}}, true, 0, 11},
      // The neighbour's turn alone makes the group: the hint names it.
      {"run of 2 beside a run of 2", {{0, 11, "1122"}, {1, 11, "3113"}}, true, 1, 11},
      {"run of 2, neighbour run 1 and the next neighbour holds it",
       {{0, 10, "3113"}, {0, 11, "1133"}, {1, 11, "1343"}}, true, 0, 11},
      {"nothing joins, nothing falls, nothing fits", {{0, 11, "1212"}, {1, 11, "2121"}}, false, -1, -1},
      {"a lone quarter under two", {{0, 11, "1..."}, {0, 10, "21.."}}, true, 0, 11},
      {"two cells that fit side by side", {{0, 11, "1..."}, {1, 11, "2..."}}, true, 0, -1},
      {"two full columns never fit", {{0, 11, "1234"}, {1, 11, "1..."}}, false, -1, -1},
      // Falls and fits by shape: one column, or two columns of one cell; colours that join nothing else.
      {"fall s 2 under u 1", {{0, 11, "12.."}, {0, 10, "3..."}}, true, 0, 11},
      {"fall s 2 under u 2", {{0, 11, "12.."}, {0, 10, "34.."}}, true, 0, 11},
      {"fall s 2 under u 4", {{0, 11, "12.."}, {0, 10, "342."}}, false, -1, -1},
      {"fall s 3 under u 1, the upper cell turns", {{0, 11, ".1.2"}, {0, 10, ".3.."}}, true, 0, 10},
      {"fall s 3 under u 2", {{0, 11, ".1.2"}, {0, 10, "34.."}}, false, -1, -1},
      {"fall s 4 under u 1, the upper cell turns", {{0, 11, ".123"}, {0, 10, "..4."}}, true, 0, 10},
      {"fall s 4 under u 2", {{0, 11, ".123"}, {0, 10, "34.."}}, false, -1, -1},
      {"fit a 2 b 1", {{0, 11, "12.."}, {1, 11, "3..."}}, true, 0, -1},
      {"fit a 2 b 2", {{0, 11, "12.."}, {1, 11, "34.."}}, true, 0, -1},
      {"fit a 2 b 3", {{0, 11, "12.."}, {1, 11, "3.4."}}, false, -1, -1},
      {"fit a 3 b 1", {{0, 11, ".1.2"}, {1, 11, "3..."}}, true, 0, -1},
      {"fit a 3 b 2", {{0, 11, ".1.2"}, {1, 11, "34.."}}, false, -1, -1},
      {"fit a 4 b 1", {{0, 11, ".123"}, {1, 11, "4..."}}, true, 0, -1},
      {"fit a 4 b 2", {{0, 11, ".123"}, {1, 11, "41.."}}, false, -1, -1},
      {"fit a 5 b 1", {{0, 11, "1234"}, {1, 11, "2..."}}, false, -1, -1},
      {"run of 2 joining a neighbour's run of 3", {{0, 11, "2211"}, {1, 11, "1113"}}, true, 0, 11},
  };
  for (const auto& c : cases) {
    RField f;
    for (const auto& [column, row, cell] : c.cells) {
      SetCell(f, column, row, cell);
      f.lastColumn = std::max(f.lastColumn, column);
    }
    EXPECT_EQ(f.FindMove(), c.found) << c.what;
    EXPECT_EQ(f.hintColumn, c.hintColumn) << c.what;
    EXPECT_EQ(f.hintRow, c.hintRow) << c.what;
  }
  // An empty field has no move, whatever its last column says (a new field without start rows).
  RField empty;
  empty.lastColumn = kColumns - 1;
  EXPECT_EQ(empty.TopmostRow(), -1);
  EXPECT_FALSE(empty.FindMove());
}

TEST(RField, TheHintNamesACellWhoseTurnsLeadToAChange) {
  // A lone quarter under a cell whose bottom is taken: turning the lone one never lets the upper
  // one drop; the hint names the cell to turn first, and following it lets the cell fall.
  RField stalled;
  SetCell(stalled, 0, 11, "1234");
  SetCell(stalled, 1, 11, ".1..");
  SetCell(stalled, 1, 10, "2.2.");
  stalled.lastColumn = 1;
  int turns = 0;
  while (turns < 8 && !stalled.MarkFalling()) {
    ASSERT_TRUE(stalled.FindMove()) << "after " << turns << " turns";
    ASSERT_GE(stalled.hintRow, 0);
    stalled.Rotate(stalled.hintColumn, stalled.hintRow, true);
    ++turns;
  }
  EXPECT_LE(turns, 4) << "the hint never leads to the fall";
}

// What turning the cells of a field starts, judged on a copy of the whole field: its groups through
// the cells, its falls and its slides.
bool WholeFieldStarts(const RField& field, const RField::Cell* cells, int count) {
  RField copy = field;
  copy.destroyed = 0;
  for (int k = 0; k < count; ++k) copy.TestCellGroups(cells[k].column, cells[k].row);
  return copy.destroyed > 0 || copy.MarkFalling() || copy.FindShiftColumn();
}

// The same numbers on every run: a number below `below`.
struct XorShift {
  std::uint32_t state = 2463534242u;
  int operator()(std::uint32_t below) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return int(state % below);
  }
};

// A field of random density from a random top row down, two to four colours, any last column,
// playing by the values (ColorDestroy from 1 to 12).
RField RandomField(XorShift& next, RRuleValues& values) {
  values.colorDestroy = 1 + next(12);
  RField field;
  field.rules = &values;
  field.lastColumn = next(14) - 1;
  const int colours = 2 + next(3), emptyIn8 = next(6), top = next(12);
  for (int c = 0; c < kColumns; ++c)
    for (int r = top; r < kRows; ++r)
      for (int q = 0; q < kQuarters; ++q)
        field.Q(c, r, q) = std::int8_t(next(8) < emptyIn8 ? 0 : 1 + next(colours));
  return field;
}

TEST(RField, TurnedCellsStartWhatACopyOfTheWholeFieldStarts) {
  // The move search judges a turn of a few cells by those cells and their columns only; a copy of
  // the whole field, judged by its groups through the cells, its falls and its slides, must agree.
  // Fields of every density, two to four colours and group sizes from 1 to 12, turned in every way.
  XorShift next;
  int starts = 0, judged = 0;
  for (int round = 0; round < 4000; ++round) {
    RRuleValues values;
    RField field = RandomField(next, values);
    const RField::Standing standing = field.StandingMotion();
    // One to three distinct cells side by side, as the search names them: a cell, its neighbour,
    // and a neighbour of the first one.
    RField::Cell cells[3];
    cells[0] = {next(kColumns), next(kRows)};
    int count = 1;
    for (int tries = 0; tries < 8 && count < 1 + next(3); ++tries) {
      const int d = next(4);
      const RField::Cell cell{cells[0].column + (d == 1) - (d == 3), cells[0].row + (d == 2) - (d == 0)};
      bool fresh = field.Inside(cell.column, cell.row);
      for (int k = 0; k < count; ++k) fresh = fresh && (cells[k].column != cell.column || cells[k].row != cell.row);
      if (fresh) cells[count++] = cell;
    }
    for (int k = 0; k < count; ++k)
      for (int turns = next(4); turns > 0; --turns) field.Rotate(cells[k].column, cells[k].row, true);
    const std::string before = field.QuarterText();
    const bool expected = WholeFieldStarts(field, cells, count);
    ASSERT_EQ(field.TurnedCellsStart(cells, count, standing), expected)
        << "round " << round << ", " << count << " cells from (" << cells[0].column << ", " << cells[0].row
        << "), ColorDestroy " << values.colorDestroy << ", field " << before;
    ASSERT_EQ(field.QuarterText(), before) << "round " << round;
    starts += expected;
    ++judged;
  }
  // Both answers came often enough for the comparison to mean something.
  EXPECT_GT(starts, judged / 5);
  EXPECT_LT(starts, judged * 4 / 5);

  // What random fields seldom hold: two turned quarters that join only through one group of the
  // rest of the field (1 + 4 + 1 quarters), and a turn that frees the column on its right to slide.
  const struct {
    const char* what;
    std::vector<std::tuple<int, int, const char*>> cells;
    std::vector<RField::Cell> turned;
    int clockwiseTurns, colorDestroy;
    bool starts;
  } cases[] = {
      {"joined through a group above, six", {{0, 10, ".11."}, {1, 10, "..11"}, {0, 11, "1222"}, {1, 11, "1333"}},
       {{0, 11}, {1, 11}}, 0, 6, true},
      {"joined through a group above, seven", {{0, 10, ".11."}, {1, 10, "..11"}, {0, 11, "1222"}, {1, 11, "1333"}},
       {{0, 11}, {1, 11}}, 0, 7, false},
      {"the column on the right slides once the left cell turns", {{0, 11, ".2.."}, {1, 11, "1..."}}, {{0, 11}}, 1,
       4, true},
      {"the column on the right stays while the left cell stands", {{0, 11, ".2.."}, {1, 11, "1..."}}, {{0, 11}}, 0,
       4, false},
  };
  for (const auto& c : cases) {
    RRuleValues values;
    values.colorDestroy = c.colorDestroy;
    RField field;
    field.rules = &values;
    field.lastColumn = 1;
    for (const auto& [column, row, quarters] : c.cells) SetCell(field, column, row, quarters);
    const RField::Standing standing = field.StandingMotion();
    for (int t = 0; t < c.clockwiseTurns; ++t) field.Rotate(c.turned[0].column, c.turned[0].row, true);
    const int count = int(c.turned.size());
    EXPECT_EQ(WholeFieldStarts(field, c.turned.data(), count), c.starts) << c.what;
    EXPECT_EQ(field.TurnedCellsStart(c.turned.data(), count, standing), c.starts) << c.what;
  }
}

// A move that the search's rules name: cells whose turns may start something, or two columns that
// fit as they stand (no turn; the hint names the left column, row -1).
struct NamedMove {
  std::vector<RField::Cell> cells;
  int fitColumn = -1;
};

// Every move the search's rules name on the field, in the order they are tried, listed by plain
// loops of their own: colour joins, falls, column fits.
std::vector<NamedMove> NamedMoves(const RField& f) {
  std::vector<NamedMove> moves;
  if (f.TopmostRow() < 0) return moves;
  const int last = std::clamp(f.lastColumn, 0, kColumns - 1);
  const RField::Cell step[kQuarters] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // up, right, down, left
  auto holds = [&f](RField::Cell cell, int colour) {
    if (!f.Inside(cell.column, cell.row)) return false;
    for (int q = 0; q < kQuarters; ++q)
      if (f.Q(cell.column, cell.row, q) == colour) return true;
    return false;
  };
  auto near = [&step](RField::Cell cell, int d) {
    return RField::Cell{cell.column + step[d].column, cell.row + step[d].row};
  };
  for (int c = 0; c <= last; ++c)
    for (int r = kRows - 1; r >= 0; --r) {
      const RField::Cell cell{c, r};
      const int shape = f.CellShape(c, r);
      if (shape != 2 && shape != 4 && shape != 5) continue;
      for (int colour = 1; colour <= kMaxColours; ++colour) {
        const int run = f.ColourRun(c, r, colour);
        if (run == 2) {
          for (int d = 0; d < kQuarters; ++d) {
            const RField::Cell beside = near(cell, d), next = near(cell, (d + 1) % kQuarters);
            if (!f.Inside(beside.column, beside.row)) continue;
            const int other = f.ColourRun(beside.column, beside.row, colour);
            if (other == 2 || other == 3) moves.push_back({{cell, beside}});
            if (other == 1 && holds(next, colour)) moves.push_back({{cell, beside, next}});
          }
        } else if (run >= 3) {
          for (const int d : {3, 0, 2, 1})
            if (holds(near(cell, d), colour)) moves.push_back({{cell, near(cell, d)}});
        }
      }
    }
  for (int c = 0; c <= last; ++c)
    for (int r = kRows - 1; r >= 1; --r) {
      const int s = f.CellShape(c, r), u = f.CellShape(c, r - 1);
      const bool falls = u != 0 && ((s == 1 && u != 5) || (s == 2 && u <= 3) || ((s == 3 || s == 4) && u == 1));
      if (falls) moves.push_back({{{c, r}, {c, r - 1}}});
    }
  // A right column whose bottom cell is empty never slides: such a pair is no fit.
  for (int c = 0; c < last; ++c) {
    if (f.Empty(c + 1, kRows - 1)) continue;
    for (int r = kRows - 1; r >= 0; --r) {
      const int a = f.CellShape(c, r), b = f.CellShape(c + 1, r);
      if (a == 0 || b == 0) {
        moves.push_back({{}, c});
        break;
      }
      if (!((a == 1 && b != 5) || (a == 2 && (b == 1 || b == 2)) || ((a == 3 || a == 4) && b == 1))) break;
    }
  }
  return moves;
}

// The move search the plain way: the moves the rules name, in their order, each set of cells judged
// by every way of turning them tried on a copy of the whole field. The fewest cells turned win, and of
// those the way whose first turned cell comes first in the set; that cell is the hint.
bool PlainFindMove(RField& field) {
  field.hintColumn = field.hintRow = -1;
  for (const NamedMove& move : NamedMoves(field)) {
    if (move.fitColumn >= 0) {
      field.hintColumn = move.fitColumn;
      return true;
    }
    const std::vector<RField::Cell>& cells = move.cells;
    const int count = int(cells.size());
    int ways = 1;
    for (int k = 0; k < count; ++k) ways *= kQuarters;
    int fewest = count + 1, hint = -1;
    for (int way = 1; way < ways; ++way) {
      RField copy = field;
      int turned = 0, first = -1;
      bool turnable = true;
      for (int k = 0, rest = way; k < count; ++k, rest /= kQuarters) {
        if (rest % kQuarters == 0) continue;
        turnable = turnable && copy.Inside(cells[k].column, cells[k].row) && !copy.Empty(cells[k].column, cells[k].row);
        for (int t = 0; t < rest % kQuarters; ++t) copy.Rotate(cells[k].column, cells[k].row, true);
        if (first < 0) first = k;
        ++turned;
      }
      if (!turnable || turned > fewest || (turned == fewest && first >= hint)) continue;
      if (WholeFieldStarts(copy, cells.data(), count)) {
        fewest = turned;
        hint = first;
      }
    }
    if (hint >= 0) {
      field.hintColumn = cells[std::size_t(hint)].column;
      field.hintRow = cells[std::size_t(hint)].row;
      return true;
    }
  }
  return false;
}

TEST(RField, FindMoveAnswersAndHintsAsThePlainSearchOnCopiesOfTheWholeField) {
  // The search judges each set of cells by the cells and the rows next to them, and remembers the
  // sets that start nothing; neither may change what it finds or the cell it names. The plain search
  // lists the moves by itself, so that a rule the search's own listing drops or bends shows too.
  XorShift next;
  int moves = 0;
  const int rounds = 2000;
  for (int round = 0; round < rounds; ++round) {
    RRuleValues values;
    RField field = RandomField(next, values);
    const std::string before = field.QuarterText();
    RField plain = field;
    const bool expected = PlainFindMove(plain);
    ASSERT_EQ(field.FindMove(), expected) << "round " << round << ", ColorDestroy " << values.colorDestroy;
    ASSERT_EQ(std::make_pair(field.hintColumn, field.hintRow), std::make_pair(plain.hintColumn, plain.hintRow))
        << "round " << round << ", ColorDestroy " << values.colorDestroy;
    ASSERT_EQ(field.QuarterText(), before) << "round " << round;
    moves += expected;
  }
  EXPECT_GT(moves, rounds / 2);
  EXPECT_LT(moves, rounds * 19 / 20);
}

TEST(RField, NewFieldsHoldNoGroupAboveMaxNear) {
  const struct {
    int colours, maxNear, lines;
  } rules[] = {{2, 2, 12}, {2, 3, 8}, {3, 2, 12}, {4, 3, 6}, {4, 2, 12}, {3, 3, 0}};
  for (const auto& r : rules) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
      tilebox::SeedRand(seed * 7919u);
      RRuleValues values;
      values.startLineCount = r.lines;
      RField f;
      f.rules = &values;
      f.colourCount = r.colours;
      f.maxNear = r.maxNear;
      ASSERT_TRUE(f.NewField());
      EXPECT_LE(grush_test::LargestGroup(f), r.maxNear) << r.colours << " colours, seed " << seed;
      EXPECT_EQ(f.TopmostRow(), r.lines == 0 ? -1 : 12 - r.lines);
      EXPECT_LE(f.ColourCount(), r.colours);
      EXPECT_EQ(f.lastColumn, 11);
    }
  }
  // The next row fills row 0 only.
  RField next;
  next.isNextRow = true;
  ASSERT_TRUE(next.NewField());
  EXPECT_EQ(next.TopmostRow(), 0);
  EXPECT_TRUE(next.Empty(0, 1));
  // Values that could never give a field are refused at once, the field left empty.
  for (auto [colours, maxNear] : {std::pair{0, 2}, {1, 2}, {5, 2}, {2, 0}}) {
    RField f;
    f.colourCount = colours;
    f.maxNear = maxNear;
    EXPECT_FALSE(f.NewField()) << colours << " " << maxNear;
    EXPECT_EQ(f.TopmostRow(), -1);
  }
}

TEST(RField, SaveAndLoadGiveTheSameFieldAndRefuseDamagedValues) {
  tilebox::SeedRand(42);
  RField f;
  ASSERT_TRUE(f.NewField());
  f.Rotate(3, 3, true);
  SetCell(f, 2, 0, "1...");
  f.lastColumn = 9;
  OConfig store;
  f.Save(store);
  EXPECT_EQ(store.GetString("gamefield.elements", "").size(), 576u);
  RField back;
  ASSERT_TRUE(back.Load(store));
  EXPECT_EQ(back.QuarterText(), f.QuarterText());
  EXPECT_EQ(back.lastColumn, 9);

  // The next row keeps only its row 0, and its revealed count.
  RField next;
  next.isNextRow = true;
  ASSERT_TRUE(next.NewField());
  next.visibleElems = 17;
  next.Save(store);
  RField nextBack;
  nextBack.isNextRow = true;
  ASSERT_TRUE(nextBack.Load(store));
  EXPECT_EQ(nextBack.QuarterText(), next.QuarterText());
  EXPECT_EQ(nextBack.visibleElems, 17);

  // A short text leaves the rest empty.
  OConfig shortText;
  shortText.SetString("gamefield.elements", std::string(4, char(3)));
  RField padded;
  ASSERT_TRUE(padded.Load(shortText));
  EXPECT_EQ(Cell(padded, 0, 0), "2222");
  EXPECT_EQ(padded.TopmostRow(), 0);
  EXPECT_TRUE(padded.Empty(0, 1));

  const struct {
    const char* key;
    std::string text;
    int number;
  } damaged[] = {
      {"gamefield.elements", std::string(576, char(6)), 0},  // colour code above 5
      {"gamefield.elements", std::string(10, char(1)) + "x", 0},
      {"gamefield.right_column", "", 12},
      {"gamefield.right_column", "", -1},
      {"gamefield.visible_elems", "", 49},
  };
  for (const auto& d : damaged) {
    OConfig bad;
    f.Save(bad);
    if (d.text.empty()) {
      bad.SetInt(d.key, d.number);
    } else {
      bad.SetString(d.key, d.text);
    }
    RField loaded = f;
    EXPECT_FALSE(loaded.Load(bad)) << d.key << " " << d.number;
    EXPECT_EQ(loaded.TopmostRow(), -1);
  }
}

}  // namespace
}  // namespace SpaceGRush
