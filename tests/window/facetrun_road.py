#!/usr/bin/env python3
# The sliding-gem family in the real program, played as a new player would: each of the four kinds picked
# and played by clicking its launchers until the game is over, the name entered and the top 10 shown;
# one shot taken back with "UNDO" (in kind 0); the menu's "Replay" of the last game and its "Demo" (after
# kind 3). The screens are recognised as the main road recognises them (its helpers are used), the
# launchers by their pictures.
# Usage: facetrun_road.py PROGRAM DATATOOL DATADIR SHOTDIR [KINDS] (KINDS: the kinds to play, as 0,1;
# all four when not given; inside an X server; exit 77 when the data is not complete).
import os
import sys
import time

import main_road as road

NAME = "Gemmer"
MENU_REPLAY, MENU_DEMO = (160, 355), (120, 275)
UNDO = (676, 185)
BOARD = (55, 50, 550, 555)  # the cubes' part of the board


def launcher_centres():
    """Every launcher place: top, bottom, right and left, by position 1 to 11."""
    for p in range(1, 12):
        yield p * 38 + 74, 26
        yield p * 38 + 74, 573
        yield 574, p * 38 + 73
        yield 27, p * 38 + 73


def launchers(shot):
    # A launcher's gem is bright; the empty place shows the dark frame of the board.
    return [xy for xy in launcher_centres() if max(shot.mean(xy[0], xy[1], 2)) >= 90]


def grid(shot):
    """Which interior cells hold a cube (a bright picture on the dark board), row by row."""
    return tuple(max(shot.mean(c * 38 + 73, r * 38 + 72, 3)) >= 90 for r in range(1, 12) for c in range(1, 12))


def moved(before, after):
    return grid(before) != grid(after) or launchers(before) != launchers(after)


def settle(program, since=None, limit=15.0):
    """Waits until the board stands still (a shot has landed, fades are over) and, when given a
    picture from before a click, has changed from it; its picture. A board that has not changed
    within four seconds took no click: its picture is returned as it is. "Game over!" standing over
    the board (its letters tremble for ever) ends the wait too; a board that does not stand within
    the limit is a failure."""
    started = time.time()
    last = program.shot()
    while time.time() - started < limit:
        time.sleep(0.2)
        now = program.shot()
        over = program.shows_still("game over", now)
        if over is not None:
            return over
        if since is not None and not moved(since, now):
            if time.time() - started > 4.0:
                return now
        elif now.difference(last, BOARD) < 0.5:
            return now
        last = now
    program.keep(last, "NOT still")
    raise RuntimeError("%s: the board did not stand still within %.0f s" % (program.run_name, limit))


def play_to_game_over(program, kind, undo=False, most=None):
    """Shoots from the launchers until the game is over (or `most` shots were taken); the shots."""
    shots = 0
    shot = settle(program)
    while not road.shows(shot, "game over") and shots != most:
        free = launchers(shot)
        if not free:
            # The shot that fills the board takes the launchers away before "Game over!" has flown in.
            shot = program.wait_for("game over", limit=6.0, keep=False, required=False)
            if shot is None:
                road.fail("kind %d: no launcher left, yet no game over" % kind)
                return shots
            continue
        before = shot
        for attempt in range(3):
            # A click while new cubes still fade in is not taken: the player clicks again.
            program.click(*free[shots % len(free)])
            program.move(*road.REST)
            shot = settle(program, since=before)
            if moved(before, shot) or road.shows(shot, "game over"):
                break
        else:
            program.keep(shot, "click not taken")
            road.fail("kind %d: a launcher click changed nothing" % kind)
            return shots
        shots += 1
        if undo and shots == 3:
            program.keep(shot, "before undo")
            program.click(*UNDO)
            program.move(*road.REST)
            back = settle(program)
            program.keep(back, "after undo")
            if grid(back) != grid(before):
                road.fail("UNDO did not bring the board back")
            shot = back
        if shots > 300:
            road.fail("kind %d: the game does not end" % kind)
            return shots
    return shots


def pick(program, kind, from_menu):
    if from_menu:
        road.open_menu(program, road.MENU_PICK, "picker")
    if not road.pick(program, kind):
        raise RuntimeError("kind %d did not start" % kind)
    shot = settle(program)
    program.keep(shot, "kind %d" % kind)
    if len(launchers(shot)) != 44:
        road.fail("kind %d: a new game shows %d launchers, not 44" % (kind, len(launchers(shot))))
    return shot


def watch_self_play(program, item, what):
    """The menu's Replay or Demo: the board goes on changing by itself; a click ends it."""
    road.open_menu(program, item, "board")
    first = settle(program)
    changed = False
    for _ in range(20):
        time.sleep(0.5)
        if moved(first, program.shot()):
            changed = True
            break
    program.keep(program.shot(), what)
    if not changed:
        road.fail("%s: the board did not move by itself" % what)
    program.click(300, 300)
    time.sleep(1.0)


def family_road(work, kinds):
    program = road.start(work, "facetrun")
    for kind in kinds:
        print("== kind", kind, flush=True)
        pick(program, kind, from_menu=kind != kinds[0])
        # A game that scored nothing enters no top 10: the player plays the kind again.
        for game in range(3):
            shots = play_to_game_over(program, kind, undo=kind == 0 and game == 0)
            print("shots:", shots, flush=True)
            if kind == kinds[0]:
                # The player clicks "Game over!" away before the road goes on: the road finds the
                # game-over dialog open and its name field taking the name typed.
                road.game_over_dialog(program)
            if road.finish(program, "kind %d" % kind, NAME):
                break
    for kind in kinds:
        if NAME not in road.save_text(work, "FacetRun_%d.sav" % kind):
            road.fail("kind %d: the name is not in its top 10" % kind)
    if 3 in kinds:
        print("== replay and demo", flush=True)
        watch_self_play(program, MENU_REPLAY, "replay")
        watch_self_play(program, MENU_DEMO, "demo")
    if road.open_menu(program):
        road.exit_by(program, road.MENU_EXIT, "the menu's Exit")


def main():
    kinds = [int(k) for k in sys.argv[5].split(",")] if len(sys.argv) > 5 else [0, 1, 2, 3]
    return road.road_main(os.path.join("clp", "facetrun"), lambda work: family_road(work, kinds))


if __name__ == "__main__":
    sys.exit(main())
