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

KINDS = {"remover": 4, "turn": 8}  # the pack's kind indices


def play_remover(program):
    board, palette = road.pick_tiles(program, KINDS["remover"])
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
    road.finish(program, "Remover")


def play_turn(program):
    board, palette = road.pick_tiles(program, KINDS["turn"])
    first = program.shot("turn play")
    if first.letters(road.TURN_LINE) < road.LETTERS or not road.players_turn(first):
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
            board, computer_moved = road.next_players_turn(program, palette, after)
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
    road.finish(program, "Turn Play")


def main():
    if not road.data_folder_ready(os.path.join("clp", "tumbletile")):
        return 77
    try:
        with road.first_start_folder() as work:
            program = road.start(work, KIND)
            started = time.time()
            play_remover(program) if KIND == "remover" else play_turn(program)
            print("game played in %.0f s" % (time.time() - started), flush=True)
            road.watch_demo(program, KIND)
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
