// SpaceCollapse row timing and bonus chance of the modes that push rows in: the row time after a push, the bonus chance.
#pragma once

#include <memory>
#include <vector>

namespace SpaceCollapse {

class CGameField;
class CPiece;

// The row time after a successful push: one row step less, down to a third of the base; below that
// it restarts at the base less one step per earlier restart (`restarts`, counted over the program
// run), and at the base once that start would itself lie below the third.
int NextRowTime(int rowTime, int base, int step, int& restarts);
// The time a row has been building after `ms` more: stops at the int range's end, since a saved
// time may stand anywhere in it.
int RowTimePassed(int passed, int ms);

// The chance per thousand that a new next-row piece is a bonus piece: the span of the probability
// bounds (none when the end lies below the begin) in proportion to the board's rows that are not
// empty above its first piece.
int BonusChance(int height, int emptyTopRows, int probabilityBegin, int probabilityEnd);

// The Classic mode's chance: the same span widened by the level index, less 0, 10 or 20 for the
// difficulty 0-2, never below 0.
int ClassicBonusChance(int height, int emptyTopRows, int probabilityBegin, int probabilityEnd, int level,
                       int difficulty);

// The empty rows above the board's first piece as the bonus chance counts them (all of them on an
// empty board).
int EmptyRowsForChance(const CGameField& field);

// Places a next-row piece under the board at its slot, standing on the row's baseline.
void PlaceNextRowPiece(const CGameField& field, CPiece& piece, int slot);

// Pushes the complete next row in: every piece moves up a row and the next row becomes the bottom
// row (the slots are left empty); false, and nothing moved, when the top row is occupied.
bool PushNextRow(CGameField& field, std::vector<std::unique_ptr<CPiece>>& nextRow);

// Stars over the marked pieces after a click (5 to 1 a piece as more are marked) fading by
// `alphaStep`; true when an unmarked piece is left on the board.
bool StarsForMarked(CGameField& field, int alphaStep);

}  // namespace SpaceCollapse
