#!/usr/bin/env python3
# Remover or Turn Play in the real program, as a new player takes it: the kind picked in the picker, a whole
# game read from screenshots and clicked to its end (in Turn Play against the computer, which moves by
# itself while the player waits), the name and the top 10, then the kind's demo from the menu playing by
# itself until a click ends it. Uses the main-road test's screen reading; screenshots of each step stay in
# SHOTDIR.
# Usage: collapse_kinds.py PROGRAM DATATOOL DATADIR SHOTDIR KIND (KIND: remover or turn; inside an X server;
# exit 77 when the data is not complete).
import os
import sys
import time

KIND = sys.argv[5]
sys.argv = sys.argv[:5]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import main_road as road  # noqa: E402  (reads PROGRAM, DATATOOL, DATA and SHOTDIR from the arguments)

# The picker's boxes of the two kinds and its "Play!"; the menu's "Demo".
PICKER_BOX = {"remover": (60, 166), "turn": (60, 316)}
PLAY, MENU_DEMO = (653, 548), (160, 265)
# The first line of Turn Play's turn label ("Your turn" or "Computer"), and where the demo's overlay
# stands in place of the panel picture.
TURN_LINE = (600, 218, 800, 260)
DEMO_OVERLAY = (600, 135, 800, 215)


def pick(program, kind):
    """Chooses the kind in the picker (open already) and plays it; the settled board."""
    for _ in range(4):
        program.click(*PICKER_BOX[kind])
        time.sleep(0.8)
        program.click(*PLAY)
        if program.wait_for("board", limit=10, keep=False, required=False) is None:
            continue  # the click came before the picker was ready: the player tries again
        palette = road.Palette()
        return road.settled_board(program, palette, limit=10.0), palette
    raise RuntimeError("no %s board appeared" % kind)


def finish(program, kind):
    """From the game-over letters through the game-over dialog (with the name entry when the score
    enters the top 10, and then the top 10) to a new game of the kind."""
    program.wait_for("game over")
    program.click(300, 300)
    for _ in range(30):
        shot = program.shot()
        if road.shows(shot, "name entry"):  # its "Continue" also stands under a score too low for the top 10
            program.keep(shot, "game over dialog")
            program.key("Return")
            break
        time.sleep(0.5)
    else:
        road.fail("%s: no game-over dialog" % kind)
    for _ in range(30):
        shot = program.shot()
        if road.shows(shot, "top10"):
            program.keep(shot, "top10")
            program.go((440, 565), "board")
            return
        if road.shows(shot, "board"):
            program.keep(shot, "new game")
            return
        time.sleep(0.5)
    road.fail("%s: neither the top 10 nor a new game followed the game-over dialog" % kind)


def play_remover(program):
    board, palette = pick(program, "remover")
    shot = program.shot("remover")
    if shot.letters(road.BLOCK_CAPTION) < road.LETTERS:
        road.fail("Remover: the side panel lacks its \"for this block\" caption")
    removals = 0
    try:
        while road.groups(board) and removals < 100:
            board = road.play_one_removal(program, palette, board)
            removals += 1
    except road.GameOver:
        removals += 1
    print("Remover: %d removals, %d blocks left" % (removals, road.blocks(board)), flush=True)
    if removals < 5:
        road.fail("Remover: the game ended after %d removals" % removals)
    finish(program, "Remover")


def players_turn(shot):
    """Whether the turn label's first line reads "Your turn" rather than "Computer": its letters jump
    about at every rebuild, but only "Your turn" has a word gap, the widest gap between its letters."""
    x0, y0, x1, y1 = TURN_LINE
    ink = [any(road.is_gold(shot.at(x, y)) for y in range(y0, y1)) for x in range(x0, x1)]
    if True not in ink:
        return False
    first, last = ink.index(True), len(ink) - 1 - ink[::-1].index(True)
    widest = run = 0
    for inked in ink[first:last + 1]:
        run = 0 if inked else run + 1
        widest = max(widest, run)
    return widest >= 18


def next_players_turn(program, palette, after):
    """Waits until it is the player's turn on a board at rest; the board and whether the computer moved
    (by itself: the player only waits). GameOver when the game ends instead."""
    end = time.time() + 60
    computer_seen = False
    while time.time() < end:
        shot = program.shot()
        if road.shows(shot, "game over"):
            raise road.GameOver()
        if players_turn(shot):
            board = road.settled_board(program, palette, limit=10.0)
            if players_turn(program.shot()):
                if computer_seen:
                    program.shot("back from the computer")
                return board, road.blocks(board) < after
        elif not computer_seen:
            computer_seen = True
            program.keep(shot, "computer's turn")
        time.sleep(0.5)
    raise RuntimeError("Turn Play: the turn did not come back from the computer")


def play_turn(program):
    board, palette = pick(program, "turn")
    first = program.shot("turn play")
    if first.letters(TURN_LINE) < road.LETTERS or not players_turn(first):
        road.fail("Turn Play: the side panel does not say it is the player's turn")
    series, current = 2, 2
    moves = computer_turns = 0
    try:
        while moves < 200:
            legal = [g for g in road.groups(board) if current <= len(g) <= series]
            if not legal:
                road.fail("Turn Play: no legal group %d-%d on the player's turn: %s" % (current, series, board))
                break
            group = max(legal, key=len)
            # The blocks the player's removal leaves: fewer on the player's next turn mean the
            # computer has moved in between (it may have done so before the board is read again).
            after = road.blocks(board) - len(group)
            board = road.play_one_removal(program, palette, board, group)
            moves += 1
            board, computer_moved = next_players_turn(program, palette, after)
            if computer_moved:
                computer_turns += 1
                series, current = series + 1, 2
            else:
                current = len(group) + 1
    except road.GameOver:
        pass
    print("Turn Play: %d moves of the player, %d turns of the computer" % (moves, computer_turns), flush=True)
    if computer_turns < 1:
        road.fail("Turn Play: the computer never moved")
    finish(program, "Turn Play")


def watch_demo(program, kind):
    """Starts the kind's demo from the menu; it must play by itself."""
    before = program.shot()
    if road.open_menu(program, MENU_DEMO, "board") is None:
        return
    program.move(*road.REST)
    first = program.shot("%s demo" % kind)
    if first.difference(before, DEMO_OVERLAY) < 15:
        road.fail("%s: no demo overlay on the side panel" % kind)
    palette = road.Palette()
    start = road.read_board(first, palette)
    end = time.time() + 20
    moved = False
    while time.time() < end and not moved:
        time.sleep(1.0)
        moved = road.blocks(road.read_board(program.shot(), palette)) < road.blocks(start)
    program.shot("%s demo playing" % kind)
    if not moved:
        road.fail("%s: the demo did not play by itself" % kind)
    # A click on the board ends the demo; the player's game stands again.
    program.click(300, 300)
    program.wait_for("board", limit=10)


def main():
    if not road.data_folder_ready(os.path.join("clp", "tumbletile")):
        return 77
    try:
        with road.first_start_folder() as work:
            program = road.start(work, KIND)
            started = time.time()
            play_remover(program) if KIND == "remover" else play_turn(program)
            print("game played in %.0f s" % (time.time() - started), flush=True)
            watch_demo(program, KIND)
            road.exit_by(program, (778, 21), "the exit button")
    except RuntimeError as e:
        road.fail(str(e))
    print("screenshots in", road.SHOTS)
    if road.failures:
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
