// SpaceGRush::RField: the 12 x 12 field of four-quarter cells and every rule that changes it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "games/grush/model/Rules.h"

class OConfig;

namespace SpaceGRush {

inline constexpr int kColumns = 12;
inline constexpr int kRows = 12;
inline constexpr int kQuarters = 4;  // 0 top, 1 right, 2 bottom, 3 left
inline constexpr int kFieldText = kColumns * kRows * kQuarters;  // 576
inline constexpr int kRowText = kColumns * kQuarters;            // 48

class RField {
 public:
  RField();
  RField(const RField&) = default;
  RField& operator=(const RField&) = default;
  virtual ~RField() = default;

  // A new random field: the start rows of the rules (the next row: row 0), no group above
  // `maxNear`. False, with the field left empty, when the colour values cannot give such a field.
  virtual bool NewField();
  virtual void Save(OConfig& store);
  // False when the store holds a value no field can have (a colour code outside 1-5, a right column
  // outside the field, more than 48 revealed quarters); the field is then left empty.
  virtual bool Load(OConfig& store);

  void Rotate(int column, int row, bool clockwise);
  void FloodMark(int column, int row, int quarter);
  void FloodUnmark(int column, int row, int quarter);
  void TestCellGroups(int column, int row);
  void TestAllGroups();
  bool TestBottomRow();
  void ClearMarked();
  bool CanFall(int column, int row) const;
  bool CanShiftLeft(int column, int row) const;
  bool MarkSideSlips(int column, int rowLimit);
  bool MarkFalling();
  void MoveMarkedDown();
  bool FindShiftColumn();
  void ShiftColumnsLeft();
  void PushRowIn(const RField& next);
  int TopmostRow() const;
  int CellShape(int column, int row) const;
  int ColourRun(int column, int row, int colour) const;
  // Whether the player has a move; the hint names its cell (hintRow -1: a whole column).
  bool FindMove();

  struct Cell {
    int column, row;
  };
  // What each column of the field starts by itself as it stands: a fall or a side slip (what
  // MarkFalling marks there), a slide into the column on its left (what FindShiftColumn finds).
  struct Standing {
    std::uint16_t fallRows[kColumns] = {};     // rows whose cell falls, or a side quarter of it slips
    std::uint16_t blockedRows[kColumns] = {};  // rows whose cell cannot shift into the column on its left
    int last = 0;                              // the rightmost column FindShiftColumn looks at
  };
  Standing StandingMotion() const;
  // Whether the field, up to three distinct cells of it turned since `standing` was taken and nothing
  // else changed, starts a destroy through one of those cells, a fall or a slide: what a copy of the
  // field would find with TestCellGroups on those cells, MarkFalling and FindShiftColumn. Only the
  // rows next to the cells are looked at again, and the quarters are left as they were.
  bool TurnedCellsStart(const Cell* cells, int count, const Standing& standing);
  // The move search's rules: the sets of cells they name, in the order they are tried, each offered
  // to `canStart`, which answers whether turning those cells starts a destroy, a fall or a slide and
  // then names the hint; the first set it takes is the move. Two columns that fit need no turn.
  bool SearchMoves(const std::function<bool(std::initializer_list<Cell>)>& canStart);
  bool TopRowOccupied() const;
  int ColourCount() const;
  const char* Name() const { return isNextRow ? "gamerow" : "gamefield"; }

  // The quarters as stored text: character column x 48 + row x 4 + quarter = value + 1.
  std::string QuarterText() const;
  // The quarters from such a text (at most 576 characters; missing ones empty). False, with the
  // field untouched, when a character is not a code 1 to 5.
  bool SetQuarterText(const std::string& text);
  bool Empty(int column, int row) const;
  bool Inside(int column, int row) const { return column >= 0 && column < kColumns && row >= 0 && row < kRows; }

  std::int8_t& Q(int column, int row, int quarter) { return quarters[column][row][quarter]; }
  std::int8_t Q(int column, int row, int quarter) const { return quarters[column][row][quarter]; }

  int visibleElems = 0;
  bool isNextRow = false;
  int colourCount = 2;
  int maxNear = 2;
  int floodCount = 0;
  std::int8_t floodColour = 0;
  int destroyed = 0;
  std::int8_t quarters[kColumns][kRows][kQuarters] = {};
  int shiftColumn = -1;
  int lastColumn = 0;
  int hintColumn = -1;
  int hintRow = -1;
  // The family's rule values this field reads (ColorDestroy, StartLineCount); never null.
  const RRuleValues* rules;

 private:
  bool DrawCell(int column, int row);
  // Whether a cell above the bottom row falls or a side quarter of it slips.
  bool RowFalls(int column, int row) const;
  // The rightmost column FindShiftColumn looks at.
  int LastShiftColumn() const;
  class TurnedGroups;
  bool TurnStarts(const TurnedGroups& groups, const Cell* cells, int count, const Standing& standing) const;
  // Whether turning these cells (each to any orientation) starts a destroy, a fall or a slide; the
  // hint then names the first cell to turn.
  bool TurnsCanStart(std::initializer_list<Cell> cells, const Standing& standing);
};

// A quarter that is marked: falling, or destroyed (a negated colour).
inline bool Marked(std::int8_t value) { return value < 0; }

}  // namespace SpaceGRush
