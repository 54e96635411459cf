#!/usr/bin/env python3
# Classic in the real program, as a new player takes it: picked in the picker, its first level played
# from screenshots (the largest group of three or more clicked while the rows arrive from below) until
# "Level complete" fills the board, and on into the second level, whose label and starting rows show.
# Then a game saved just before a bonus stage: with a rule file whose first level brings one row and
# whose second is a stage, the program is closed as "Level complete" shows; started again, the game
# goes on with the stage (its intro, then its full board and timer). Closed again during the stage and
# started again, the stage begins afresh, runs out, and the next level's rows bring bonus pieces: one
# is clicked on the board and takes what it reaches with it.
# Uses the main-road test's screen reading; screenshots of each step stay in SHOTDIR.
# Usage: classic_road.py PROGRAM DATATOOL DATADIR SHOTDIR (inside an X server; exit 77 when the data is
# not complete).
import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import main_road as road  # noqa: E402  (reads PROGRAM, DATATOOL, DATA and SHOTDIR from the arguments)

CLASSIC = 6                         # the pack's kind index
BOARD = road.ADVANCED               # the Novice Classic board
W, H = BOARD.columns, BOARD.rows
START_ROWS = 3                      # the first two levels start with three full rows
# The level label's mean difference from level 1's once it reads "Level 2": 14 and more (only the
# digit changes, the letters' random raises with it); 0 while it still reads "Level 1".
LABEL_CHANGED = 6
LEVEL_LABEL = (600, 262, 800, 300)  # "Level N " over the side panel
COMPLETE = (60, 230, 540, 330)      # "Level complete" over the middle of the board
STAGE_TEXT = (30, 160, 125, 215)    # where the stage's texts begin their lines, left of "Game over!"
CONTINUE_LINE = (175, 330, 420, 385)  # the "continue" of "Game over!", below the stage's failure text
LABEL_LETTERS = 0.4                 # a short word of the fourth font covers less than a title
LEVEL_SECONDS = 150                 # the first level's eight rows take about 70 s
SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def read(shot, palette):
    return road.read_board(shot, palette, BOARD)


def occupied(s, palette):
    """Which cells of the shot's board hold a piece: what stands still on a board at rest, where a bonus
    piece's moving picture may read as the piece in one shot and as a block in the next."""
    return [[cell is not None for cell in row] for row in read(s, palette)]


def largest_group(board):
    return max(road.groups(board), key=len, default=[])


def game_over(shot, board):
    """"Game over!" over the board: its "continue" two lines below, and the board filled to its top
    row (the rows could not be pushed). The bonus stage's intro reaches the same places over an empty
    board; its "You have failed to get the bonus" stands over the stage's full board in two lines,
    nothing as low as "continue". (Where the stage's lines begin is no mark: a bonus piece's gold frame
    there reads as letters, and "Game over!" over it may hide one side of the frame.)"""
    return road.shows(shot, "game over") and shot.letters(CONTINUE_LINE) >= road.LETTERS / 2 and \
        any(cell is not None for cell in board[0])


def game_over_stands(program, shot, palette):
    """The picture once "Game over!" stands over the board (as `game_over` tells it from the stage's
    texts, which fly in and away over the same place); None while it does not show or still moves."""
    return program.confirmed(shot, lambda s: game_over(s, read(s, palette)),
                             road.SCREENS["game over"] + [CONTINUE_LINE], trembling=True)


def stage_intro(program, name):
    """Whether the bonus stage's intro comes to stand over its empty board; its picture is kept."""
    try:
        program.keep(program.until(lambda s: s.letters(COMPLETE) >= 0.5, [COMPLETE], 10.0,
                                   "the bonus stage's intro"), name)
        return True
    except RuntimeError:
        return False


def starting_rows_only(board, pushed=0):
    """The level's starting rows full and nothing above them (but `pushed` rows that have arrived
    since: a loaded machine may show the new level only after its first row)."""
    return all(board[y][x] is not None for y in range(H - START_ROWS, H) for x in range(W)) and \
        all(board[y][x] is None for y in range(H - START_ROWS - pushed) for x in range(W))


def pick(program):
    if not road.pick(program, CLASSIC):
        raise RuntimeError("no Classic board appeared")


def play_first_level(program):
    """Clicks groups while the rows arrive until "Level complete" shows over the filling board; then
    waits for the second level: another label and the level's starting rows."""
    pick(program)
    palette = road.Palette()
    board, first = road.settled_shot(program, palette, limit=10.0, geometry=road.CLASSIC)
    program.keep(first, "classic level 1")
    if not starting_rows_only(board):
        road.fail("Classic: the first level does not start with %d full rows" % START_ROWS)
    if first.letters(LEVEL_LABEL) < LABEL_LETTERS:
        road.fail("Classic: no level label on the side panel")

    def ended(s):
        return s.letters(COMPLETE) >= 0.5 or road.blocks(read(s, palette)) == W * H

    def second_level(s):
        return starting_rows_only(read(s, palette), pushed=1) and s.difference(first, LEVEL_LABEL) >= LABEL_CHANGED

    clicks, complete, polls, end, previous = 0, False, 0, time.time() + LEVEL_SECONDS, None
    while time.time() < end:
        shot = program.shot()
        over = program.shows_still("game over", shot)
        if over:
            program.keep(over, "game over")
            raise RuntimeError("Classic: the rows reached the top during the first level")
        board = read(shot, palette)
        # The level's end is told by "Level complete" standing over the board, or the board standing
        # full; the second level by its label and its starting rows on a board at rest.
        level_end = None if complete else program.confirmed(shot, ended, [COMPLETE], trembling=True)
        level_two = program.confirmed(shot, second_level, [LEVEL_LABEL], read=lambda s: occupied(s, palette))
        if level_end:
            program.keep(level_end, "level complete")
            complete = True
        elif level_two:
            program.keep(level_two, "classic level 2")
            print("Classic: level 1 played with %d clicks" % clicks, flush=True)
            return
        elif not complete and polls % 3 == 0 and board == previous and road.at_rest(board, True):
            group = largest_group(board)
            if len(group) >= 3:
                x, y = max(group, key=lambda c: (c[1], c[0]))
                program.click(*BOARD.centre(x, y))
                program.move(*road.REST)
                clicks += 1
                if clicks == 1:
                    program.keep(program.shot(), "first removal")
        polls += 1
        previous = board
        time.sleep(0.3)
    program.keep(program.shot(), "NOT level 2")
    raise RuntimeError("Classic: %s within %d s" % (
        "the second level did not begin" if complete else "the first level did not end", LEVEL_SECONDS))


def stage_rules(work):
    """Seals a rule file whose first Novice level brings one row and whose second is a bonus stage."""
    with open(os.path.join(SOURCES, "data", "cfg", "tumbletile.txt")) as f:
        text = f.read()
    # A short stage, and after it a level of quick rows that bring bonus pieces often.
    values = {"level0.rowCount": 1, "level1.rowCount": 0, "level1.rowBegin": 0, "level1.bonusesCount": 0,
              "level1.timeOnLevel": 4000, "level2.timeRowBegin": 2400, "level2.timeRowEnd": 2400}
    for key, value in values.items():
        text = re.sub(r"CClassicCollapseGame\.easy\.%s = -?\d+" % re.escape(key),
                      "CClassicCollapseGame.easy.%s = %d" % (key, value), text)
    text = re.sub(r"CClassicCollapseGame\.Probability\.end = -?\d+", "CClassicCollapseGame.Probability.end = 1000", text)
    source = os.path.join(work, "stage_rules.txt")
    with open(source, "w") as f:
        f.write(text)
    road.run(road.DATATOOL, "seal", "collapse-rules", source, os.path.join(work, "cfg", "tumbletile.cfg"))


def save_before_stage(work):
    stage_rules(work)
    program = road.start(work, "classic-stage")
    pick(program)
    complete = program.until(lambda s: s.letters(COMPLETE) >= 0.5, [COMPLETE], 60.0,
                             "Classic: the one-row level's \"Level complete\"", trembling=True)
    program.keep(complete, "level complete before the stage")
    road.exit_by(program, (778, 21), "the exit button")
    program = road.start(work, "classic-stage-again")
    pick(program)
    if not stage_intro(program, "stage intro"):
        road.fail("Classic: the saved game did not go on with the bonus stage's intro")
    palette = road.Palette()
    try:
        program.keep(program.until(lambda s: road.blocks(read(s, palette)) == W * H, [BOARD.box()], 15.0,
                                   "the bonus stage's full board", read=lambda s: occupied(s, palette)), "stage board")
    except RuntimeError:
        road.fail("Classic: the bonus stage's board is not full")
    road.exit_by(program, (778, 21), "the exit button")
    bonus_after_stage(work)


def bonus_after_stage(work):
    """Started again after a close during the stage: the stage from its intro, then the next level,
    whose bonus piece, once on the board, is clicked and acts. The rows rise meanwhile: a click that
    a push made land elsewhere was not taken (`bonus_taken`), and the player clicks a piece again
    where it now stands."""
    program = road.start(work, "classic-after-stage")
    pick(program)
    if not stage_intro(program, "stage intro again"):
        road.fail("Classic: the game saved during the stage did not go on with the stage's intro")
    palette = road.Palette()

    def bonus_on_board(s):
        # Read only once the stage has gone: its letters over its full board read as bonus frames.
        board = read(s, palette)
        return road.bonus_cells(board) and road.blocks(board) < W * H and road.at_rest(board, True) and \
            s.letters(STAGE_TEXT) < road.LETTERS / 2 and s.letters(COMPLETE) < 0.5

    end, clicks = time.time() + 90, 0
    while time.time() < end and clicks < 8:
        shot = program.shot()
        over = game_over_stands(program, shot, palette)
        if over:
            program.keep(over, "game over")
            raise RuntimeError("Classic: the rows reached the top after the stage")
        standing = program.confirmed(shot, bonus_on_board, read=lambda s: occupied(s, palette))
        if not standing:
            time.sleep(0.3)
            continue
        board = read(standing, palette)
        cell = road.bonus_cells(board)[0]
        x, y = BOARD.centre(*cell)
        program.click(x, y)  # at once: the picture is kept after the click
        program.move(*road.REST)
        program.keep(standing, "bonus piece after the stage")
        clicks += 1
        try:
            after = road.settled_board(program, palette, limit=10.0, geometry=road.CLASSIC, changed_from=board)
        except RuntimeError:
            after = None
        program.keep(program.shot(), "bonus clicked")
        if after is not None and road.bonus_taken(board, after, cell):
            break
        print("Classic: the click on the bonus piece at %s was not taken: clicked again" % (cell,), flush=True)
    else:
        program.keep(program.shot(), "NOT a bonus piece")
        raise RuntimeError("Classic: %s" % ("the bonus piece after the stage took nothing with it" if clicks else
                                             "no bonus piece came onto the board after the stage"))
    road.exit_by(program, (778, 21), "the exit button")


def classic_road(work):
    program = road.start(work, "classic")
    play_first_level(program)
    road.exit_by(program, (778, 21), "the exit button")
    # A fresh game for the second part: the first part's game in progress goes.
    shutil.rmtree(os.path.join(work, "save"), ignore_errors=True)
    save_before_stage(work)


def main():
    return road.road_main(os.path.join("clp", "tumbletile"), classic_road)


if __name__ == "__main__":
    sys.exit(main())
