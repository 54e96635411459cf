#!/usr/bin/env python3
# The main road over every kind of one family, as a new player takes it: each kind picked in the picker
# (the first at a first start, the others through the menu's "Pick Game"), a few moves read from the
# screen and clicked, the program left through the menu's "Exit", started again and the kind picked
# again: the board must come back as it was left (the board read cell by cell and its part of the
# screen compared). Last the family's "Demo!" from the picker must play by itself until a click ends
# it. The screenshots of each kind (the board in play, after the restart) stay in SHOTDIR/<kind>.
# Usage: pack_road.py PROGRAM DATATOOL DATADIR SHOTDIR FAMILY (FAMILY: tumbletile, facetrun or grush;
# inside an X server; exit 77 when the data is not complete).
import os
import sys
import time

FAMILY = sys.argv[5]
sys.argv = sys.argv[:5]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import main_road as road  # noqa: E402  (the screens, the program, the board reading)

SHOT_ROOT = road.SHOTS
# Where the Collapse next row's first piece stands under the board: empty right after a push.
NEXT_ROW_FIRST = (34, 566)
# The part of the screen that must come back after a restart, per family (tile collapse: per kind, the
# board without the next row under it).
BOARD_BOX = {"facetrun": (10, 10, 590, 590), "grush": (19, 19, 523, 523)}
SAME = 3.0  # mean difference (0-255) of two pictures of one board: only the glints and letters differ


class Kind:
    def __init__(self, name, index, geometry=None):
        self.name, self.index, self.geometry = name, index, geometry


KINDS = {
    "tumbletile": [Kind("remover", 4, road.NOVICE), Kind("collector", 5, road.NOVICE), Kind("classic", 6, road.CLASSIC),
                   Kind("adv", 7, road.ADVANCED), Kind("turn", 8, road.NOVICE)],
    "facetrun": [Kind("unicolor", 0), Kind("quadcolor", 1), Kind("smartmix", 2), Kind("advancedmix", 3)],
    "grush": [Kind("strip", 9), Kind("shift", 10), Kind("time", 11)],
}[FAMILY]

if FAMILY == "facetrun":
    import facetrun_road as family  # noqa: E402
elif FAMILY == "grush":
    import grush_road as family  # noqa: E402  (also moves the side panel's "Menu" of the board screen)
else:
    family = None
MENU = family.MENU if FAMILY == "grush" else (690, 465)


def open_menu(program, item=None, screen=None):
    shown = program.go(MENU, "menu")
    if shown and item:
        return program.go(item, screen)
    return shown


# --- a few moves of each family, and the board as it stands -------------------------------------

def rows_rise(kind):
    return kind.index in (6, 7)


def wait_for_push(program, palette, kind, limit=30.0):
    """Waits until the next row has just been pushed into the board (its first slot empties) and the
    board is at rest: the longest time until the next push, for a restart to take."""
    end = time.time() + limit
    filled = False
    while time.time() < end:
        empty = max(program.shot().mean(*NEXT_ROW_FIRST, 3)) < 90
        if filled and empty:
            return road.settled_board(program, palette, limit=5.0, geometry=kind.geometry)
        filled = filled or not empty
        time.sleep(0.1)
    raise RuntimeError("%s: no row was pushed in %.0f s" % (kind.name, limit))


def tiles_moves(program, kind):
    board, palette = road.pick_tiles(program, kind.index, kind.geometry)
    program.shot(kind.name)
    if kind.index == 8:  # Turn Play: one move of the player, then the computer's
        group = min(road.groups(board), key=len)  # the first move takes a group of exactly 2
        after = road.blocks(board) - len(group)
        board = road.play_one_removal(program, palette, board, group)
        board, computer_moved = road.next_players_turn(program, palette, after)
        if not computer_moved:
            road.fail("Turn Play: the computer did not move after the player")
        return board
    moves = 0
    for _ in range(6):
        # Classic takes groups of three and more, and its halves close toward the middle.
        after = road.play_one_removal(program, palette, board, geometry=kind.geometry, rising=rows_rise(kind),
                                      smallest=3 if kind.index == 6 else 2) or board
        # Where the rows rise, a board that only they changed took no click: the player reads it
        # again (a board at rest) and clicks where the group now stands.
        if rows_rise(kind) and road.pushed_by(board, after) is not None:
            board = road.settled_board(program, palette, limit=10.0, geometry=kind.geometry)
            continue
        board = after
        moves += 1
        if moves == 3:
            break
    if rows_rise(kind):
        board = wait_for_push(program, palette, kind)
    return board


def facetrun_moves(program, kind):
    family.pick(program, kind.index, from_menu=False)  # the picker is open already
    shots = family.play_to_game_over(program, kind.index, most=3)
    if shots != 3:
        road.fail("%s: %d shots before the game ended" % (kind.name, shots))
    return family.grid(family.settle(program))


def grush_moves(program, kind):
    family.play_a_little(program, kind.name, family.pick(program, kind.name))
    family.still_shot(program)  # the last turn's falls and slides
    return None


def board_read(program, kind):
    """The board as the player reads it once it is at rest: cells (tile collapse), cubes (sliding
    gems); nothing more than the picture for the rotating rows. And that picture."""
    if FAMILY == "tumbletile":
        board = road.settled_board(program, road.Palette(), limit=10.0, geometry=kind.geometry)
    elif FAMILY == "facetrun":
        board = family.grid(family.settle(program))
    else:
        board = None  # the picture is taken once the tiles have uncovered the field
    return board, standing(program, kind)


def standing(program, kind):
    """The window's picture once the board's part stands still, the pointer off it (a group under
    it is lit)."""
    program.move(*road.REST)
    if FAMILY == "grush":
        return family.still_shot(program)
    return program.until(lambda s: True, [board_box(kind)], 10.0, "%s: the board standing still" % kind.name)


def board_box(kind):
    return kind.geometry.box() if kind.geometry else BOARD_BOX[FAMILY]


def same(kind, left, back):
    if FAMILY == "tumbletile":
        return road.same_board(left, back)
    return left == back


# --- the road -----------------------------------------------------------------------------------

def play_kind(program, kind, first):
    """The kind picked and played a few moves; the board and the picture it was left with."""
    road.shots_into(os.path.join(SHOT_ROOT, kind.name))
    program.run_name, program.count = kind.name, 0
    if not first:
        open_menu(program, road.MENU_PICK, "picker")
    if FAMILY == "tumbletile":
        left = tiles_moves(program, kind)
    elif FAMILY == "facetrun":
        left = facetrun_moves(program, kind)
    else:
        left = grush_moves(program, kind)
    shot = standing(program, kind)
    program.keep(shot, "in play")
    return left, shot


def leave_and_come_back(work, program, kind, left, shot):
    """Out through the menu's Exit, a new start, the kind picked again: the board as it was left."""
    if open_menu(program):
        road.exit_by(program, road.MENU_EXIT, "the menu's Exit")
    program = road.start(work, kind.name + "-again")
    if not road.pick(program, kind.index):
        raise RuntimeError("%s did not start again from the picker" % kind.name)
    try:
        back, again = board_read(program, kind)
    except RuntimeError:
        program.shot("NOT at rest after restart")
        raise
    program.keep(again, "after restart")
    difference = again.difference(shot, board_box(kind))
    print("%s: the board after the restart differs by %.2f" % (kind.name, difference), flush=True)
    if not same(kind, left, back) or difference > SAME:
        road.fail("%s: the board after the restart is not the one left (picture difference %.2f)"
                  % (kind.name, difference))
    return program


def watch_family_demo(program, kind):
    """The picker's "Demo!" on the running kind: its board moves by itself; a click ends it."""
    road.shots_into(os.path.join(SHOT_ROOT, FAMILY + "-demo"))
    program.run_name, program.count = "demo", 0
    open_menu(program, road.MENU_PICK, "picker")
    if not road.pick(program, kind.index, button=road.PICKER_DEMO):
        road.fail("%s: the picker's Demo! showed no board" % FAMILY)
        return
    program.move(*road.REST)
    time.sleep(1.5)  # the tiles uncover the board
    first = program.shot("demo")
    end = time.time() + 20
    moved = False
    while time.time() < end and not moved:
        time.sleep(0.5)
        moved = program.shot().difference(first, board_box(kind)) > 1.0
    program.shot("demo playing")
    if not moved:
        road.fail("%s: the demo did not play by itself" % FAMILY)
    program.click(300, 300)  # the player takes over
    program.wait_for("board", limit=10)


def family_road(work):
    program = road.start(work, KINDS[0].name)
    for i, kind in enumerate(KINDS):
        print("==", kind.name, flush=True)
        started = time.time()
        left, shot = play_kind(program, kind, first=i == 0)
        program = leave_and_come_back(work, program, kind, left, shot)
        print("%s: %.0f s" % (kind.name, time.time() - started), flush=True)
    print("== demo", flush=True)
    watch_family_demo(program, KINDS[-1])
    if open_menu(program):
        road.exit_by(program, road.MENU_EXIT, "the menu's Exit")


def main():
    # The first kind's folder is the one a first start empties; the others are emptied as they come.
    road.SHOTS = os.path.join(SHOT_ROOT, KINDS[0].name)
    return road.road_main(os.path.join("clp", FAMILY), family_road, shown=SHOT_ROOT)


if __name__ == "__main__":
    sys.exit(main())
