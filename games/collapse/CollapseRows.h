// SpaceCollapse row timing and bonus chance of the modes that push rows in: the row time after a push, the bonus chance.
#pragma once

namespace SpaceCollapse {

// The row time after a successful push: one row step less, down to a third of the base; below that
// it restarts at the base less one step per earlier restart (`restarts`, counted over the program
// run), and at the base once that start would itself lie below the third.
int NextRowTime(int rowTime, int base, int step, int& restarts);

// The chance per thousand that a new next-row piece is a bonus piece: the span of the probability
// bounds (none when the end lies below the begin) in proportion to the board's rows that are not
// empty above its first piece.
int BonusChance(int height, int emptyTopRows, int probabilityBegin, int probabilityEnd);

}  // namespace SpaceCollapse
