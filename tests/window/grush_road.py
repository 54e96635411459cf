#!/usr/bin/env python3
# The rotating-rows kinds in the real program, played as a new player would: Strip and Shift picked and
# played by clicking cells read from screenshots, Time paused and resumed, then set to Master in the
# options and left to run until no row fits, the name entered and seen in the top 10, then the menu's
# "Replay" of that game and "Demo" (their side panel's lines apart);
# last a start without the rule file, which must end at once with code 1 and write no player file.
# Screens are checked by regions and kept as PNGs for a person to look at.
# Usage: grush_road.py PROGRAM DATATOOL DATADIR SHOTDIR [rule-file] (inside an X server; exit 77 when
# the data is not complete; "rule-file": only the start without the rule file). TILEBOX_BOXES tells
# whether the server shows message boxes ("shown", the default) or cannot ("none").
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import main_road as road  # noqa: E402  (the screens, the program and the shot helpers)
import message_box  # noqa: E402

BOXES = os.environ.get("TILEBOX_BOXES", "shown")

NAME = "Rotator"
ORIGIN, CELL, COLUMNS, ROWS = 19, 42, 12, 12
KINDS = {"strip": 9, "shift": 10, "time": 11}  # the pack's kind indices
OPTIONS_BUTTON = (648, 22)
MASTER_BOX, OPTIONS_OK, RESTART_YES = (136, 163), (175, 567), (235, 390)
MENU = (650, 455)
MENU_REPLAY, MENU_DEMO, MENU_PICK_GAME = (160, 352), (126, 272), (150, 112)
CLOSE_BUTTON = (775, 22)
SCORE_DIGITS = (560, 295, 775, 330)
PANEL_LABELS = (590, 150, 720, 235)  # the gold "SHOW STEP", which a demo and a replay take away
road.SCREENS["board"] = [(595, 435, 720, 482)]  # the side panel's "Menu", moved up in this family
road.SCREENS["restart"] = [(160, 200, 600, 250), (185, 365, 280, 410)]  # "Start new Game?", "Yes"


def quarter_points(c, r):
    x, y = ORIGIN + CELL * c, ORIGIN + CELL * r
    return [(x + 21, y + 7), (x + 35, y + 21), (x + 21, y + 35), (x + 7, y + 21)]  # top, right, bottom, left


def read_field(shot, palette):
    """field[c][r] = four colour indices (None: empty quarter), as the quarters show."""
    return [[[palette.classify(shot.mean(px, py, 2)) for px, py in quarter_points(c, r)] for r in range(ROWS)]
            for c in range(COLUMNS)]


def turned(cell, clockwise):
    return [cell[(q + 3) % 4] for q in range(4)] if clockwise else [cell[(q + 1) % 4] for q in range(4)]


def group_size(field, c, r, q):
    colour = field[c][r][q]
    if colour is None:
        return 0
    seen, stack = {(c, r, q)}, [(c, r, q)]
    while stack:
        c0, r0, q0 = stack.pop()
        near = [(c0, r0, (q0 + 1) % 4), (c0, r0, (q0 + 3) % 4),
                [(c0, r0 - 1, 2), (c0 + 1, r0, 3), (c0, r0 + 1, 0), (c0 - 1, r0, 1)][q0]]
        for n in near:
            if 0 <= n[0] < COLUMNS and 0 <= n[1] < ROWS and n not in seen and field[n[0]][n[1]][n[2]] == colour:
                seen.add(n)
                stack.append(n)
    return len(seen)


def destroying_turn(field):
    """A cell and direction whose one turn makes a group of four or more; None when there is none."""
    for r in range(ROWS - 1, -1, -1):
        for c in range(COLUMNS):
            if None in field[c][r]:
                continue
            for clockwise in (True, False):
                trial = [[list(cell) for cell in column] for column in field]
                trial[c][r] = turned(field[c][r], clockwise)
                if any(group_size(trial, c, r, q) >= 4 for q in range(4)):
                    return c, r, clockwise
    return None


FIELD = (ORIGIN, ORIGIN, ORIGIN + CELL * COLUMNS, ORIGIN + CELL * ROWS)


def field_stands(shot, again):
    return again.difference(shot, FIELD) < 0.3


def still_shot(program, changed=None, limit=10.0, stands=field_stands):
    """The window once the field stands still (and, when given, `changed` holds for it: a click has
    been taken): a turn's fade, falls and slides take longer on a busy machine, and a field read while
    they go on gives turns that destroy nothing. `stands` judges two shots 0.3 s apart (by default,
    the field's pixels nearly alike). A field that does not stand within the limit is a failure."""
    shot = program.shot()
    end = time.time() + limit
    while time.time() < end:
        time.sleep(0.3)
        again = program.shot()
        if stands(shot, again) and (changed is None or changed(again)):
            return again
        shot = again
    program.keep(shot, "NOT still")
    raise RuntimeError("%s: the field did not stand still within %.0f s" % (program.run_name, limit))


def centre(c, r):
    return ORIGIN + CELL * c + CELL // 2, ORIGIN + CELL * r + CELL // 2


def right_click(program, x, y):
    program.move(x, y)
    time.sleep(0.15)
    road.run("xdotool", "click", "3")


def pick(program, kind):
    if not road.pick(program, KINDS[kind]):
        raise RuntimeError("%s did not start from the picker" % kind)
    shot = still_shot(program)  # the tiles uncover the field
    program.keep(shot, kind)
    return shot


def play_a_little(program, kind, shot):
    """A plain turn that must be taken (the cell turned, or a group it made gone and the field fallen
    into its place, which may bring the cell's colours back), then turns that make groups, which must
    score (in Time, where the field moves by itself, one of them at least)."""
    palette = road.Palette()
    field = read_field(shot, palette)
    cells = sum(1 for column in field for cell in column if None not in cell)
    if cells < 24 or len(palette.colours) < 2:
        road.fail("%s: the field shows %d cells in %d colours" % (kind, cells, len(palette.colours)))
        return
    plain = next(((c, r) for r in range(ROWS - 1, -1, -1) for c in range(COLUMNS)
                  if None not in field[c][r] and len(set(field[c][r])) > 1), None)
    if plain is None:
        road.fail("%s: no cell of two colours to turn" % kind)
        return
    c, r = plain
    program.click(*centre(c, r))
    program.move(*road.REST)
    try:
        after = still_shot(program, changed=lambda s: read_field(s, palette) != field)
    except RuntimeError:
        road.fail("%s: a left click on cell (%d, %d) left the field as it was" % (kind, c, r))
        return
    # In Time the rows push the field up by themselves: a push before the click lands turns the cell
    # that came into the place, which may make no group. The player reads the field again and turns
    # what now makes one, until two turns scored (at most four turns).
    scored = 0
    for _ in range(4 if kind == "time" else 2):
        if scored == 2:
            break
        field = read_field(after, palette)
        move = destroying_turn(field)
        if move is None:
            break
        before = after
        c, r, clockwise = move
        if clockwise:
            program.click(*centre(c, r))
        else:
            right_click(program, *centre(c, r))
        program.move(*road.REST)
        after = still_shot(program, changed=lambda s: read_field(s, palette) != field)
        scored += after.difference(before, SCORE_DIGITS) > 1
    program.keep(after, kind + " played")
    if scored == 0:
        road.fail("%s: no turn read from the field scored" % kind)


def set_master(program):
    program.go(OPTIONS_BUTTON, "options")
    program.click(*MASTER_BOX)
    time.sleep(0.5)
    program.keep(program.shot(), "master chosen")
    # "Yes" takes no click before the question's letters have landed.
    program.go(OPTIONS_OK, "restart")
    if not program.go(RESTART_YES, "board"):
        raise RuntimeError("no new game after the restart")


def panel_lines(shot):
    """The bands of rows that the side panel's light words fill (a demo's or a replay's three lines),
    as (first row, last row) pairs; the gold labels are not light."""
    bands = []
    for y in range(125, 245):
        if any(min(shot.at(x, y)) > 170 for x in range(560, 790, 2)):
            if bands and bands[-1][1] == y - 1:
                bands[-1][1] = y
            else:
                bands.append([y, y])
    return bands


def field_moves(program, limit, what):
    """The field changes while it plays by itself: a replay waits before its first turn as long as the
    player did (on a busy machine a while), a demo turns at its own pace. Its picture once it has
    changed (or at the limit)."""
    first = program.shot()
    end = time.time() + limit
    while True:
        time.sleep(0.5)
        last = program.shot()
        if last.difference(first, FIELD) >= 1:
            break
        if time.time() >= end:
            road.fail("%s: the field did not change in %.0f s" % (what, limit))
            break
    program.keep(last, what)
    return last


def pause_and_resume(program):
    """The pause key hides the Time field, a click on it brings it back as it stood (a Novice field at
    its start: no row comes in meanwhile). The hover frame of the cell under the pointer hides with the
    field and stands there again at the resume. The screens are kept for a person to look at."""
    c, r = 3, ROWS - 1  # a cell of the bottom row, below where the pause picture bounces
    x0, y0 = ORIGIN + CELL * c - 5, ORIGIN + CELL * r - 5
    frame_box = (x0, y0, x0 + CELL + 10, y0 + CELL + 10)  # the frame stands 5 pixels round its cell

    def near(a, b):
        return sum(abs(p - q) for p, q in zip(a, b)) < 40

    def still_frame_box():
        """The window once the cell under the pointer and its frame stand exactly still."""
        try:
            return still_shot(program, limit=4.0,
                              stands=lambda shot, again: again.difference(shot, frame_box, step=1) == 0)
        except RuntimeError:
            road.fail("the cell under the pointer did not stand still")
            return program.shot()

    program.move(*road.REST)
    before = still_shot(program)
    program.keep(before, "before the pause")
    program.move(*centre(c, r))
    time.sleep(0.5)
    hovered = still_frame_box()
    program.keep(hovered, "hover frame")
    frame = [(x, y) for y in range(frame_box[1], frame_box[3]) for x in range(frame_box[0], frame_box[2])
             if not near(hovered.at(x, y), before.at(x, y))]
    if len(frame) < 100:
        road.fail("the pointer over cell (%d, %d) drew no hover frame (%d pixels changed)" % (c, r, len(frame)))
        return

    def frame_shown(shot):
        """The part of the frame's pixels that show as the frame showed them."""
        return sum(near(shot.at(x, y), hovered.at(x, y)) for x, y in frame) / len(frame)

    road.run("xdotool", "key", "Pause")
    time.sleep(2.5)  # the pause picture bounces over the field
    paused = still_frame_box()
    program.keep(paused, "paused")
    if frame_shown(paused) > 0.2:
        road.fail("paused, the hover frame still shows over the hidden field (%.0f%% of it)"
                  % (100 * frame_shown(paused)))
    program.click(*centre(c, r))  # the click that ends the pause turns nothing; the pointer stays
    time.sleep(2.0)  # the pause's words fly off
    resumed = still_frame_box()
    program.keep(resumed, "after the resume")
    if frame_shown(resumed) < 0.9:
        road.fail("after the resume the hover frame does not stand round cell (%d, %d) again (%.0f%% of it)"
                  % (c, r, 100 * frame_shown(resumed)))
    program.move(*road.REST)
    after = still_shot(program)  # once the pause's words have flown off
    program.keep(after, "after the resume, pointer off the field")
    if after.difference(before, FIELD) > 1.0:
        road.fail("after the resume the field is not as it stood before the pause (difference %.1f)"
                  % after.difference(before, FIELD))


def run_road(work):
    program = road.start(work, "grush")
    for kind in ("strip", "shift"):
        print("==", kind, flush=True)
        play_a_little(program, kind, pick(program, kind))
        if program.go(MENU, "menu"):
            program.go(MENU_PICK_GAME, "picker")

    print("== time at master, left to run to its end", flush=True)
    pick(program, "time")
    pause_and_resume(program)
    set_master(program)
    started = time.time()
    play_a_little(program, "time", still_shot(program))  # a score for the top 10
    if program.wait_for("game over", limit=150) is None:
        raise RuntimeError("the Time game did not end")
    print("the Master Time game lasted %.0f s" % (time.time() - started), flush=True)
    if not road.finish(program, "Time", NAME):
        road.fail("the Time game's score entered no top 10")
    if NAME not in road.top10_names(work, "GRush_2.sav"):
        road.fail("the Time top 10 holds %s, not %r" % (road.top10_names(work, "GRush_2.sav"), NAME))

    print("== replay and demo from the menu", flush=True)
    for item, what in ((MENU_REPLAY, "replay"), (MENU_DEMO, "demo")):
        if program.go(MENU, "menu"):
            program.click(*item)
            time.sleep(2.0)
            shot = field_moves(program, 30.0, what)
            if shot.letters(PANEL_LABELS) >= road.LETTERS / 2:
                road.fail("%s: the hint label still shows" % what)
            # Three lines that stand clear of each other (the letters tremble by a pixel or two).
            lines = panel_lines(shot)
            if len(lines) != 3 or any(b[0] - a[1] < 6 for a, b in zip(lines, lines[1:])):
                road.fail("%s: the side panel's lines run into each other: rows %s" % (what, lines))
            program.click(300, 300)  # the player takes over
            time.sleep(1.5)

    print("== exit", flush=True)
    road.exit_by(program, CLOSE_BUTTON, "the title bar's close button")


def missing_rule_file(work):
    """Without its rule file the family's start ends the program at once with code 1, and the player's
    files are left exactly as they were: no settings written, no game saved."""
    print("== the rule file missing", flush=True)
    os.remove(os.path.join(work, "cfg", "Grush.dat"))
    settings = os.path.join(work, "tilebox.cfg")
    with open(settings, "rb") as f:
        before = f.read()
    def saves_now():
        folder = os.path.join(work, "save")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else None

    saves = saves_now()
    program = road.start(work, "norules")
    road.choose(program, KINDS["strip"])
    # Where the display shows message boxes (a desktop does) the message waits in one for its OK:
    # the player finds it, reads it and clicks OK. Its text is on standard error either way.
    if BOXES == "shown":
        box = message_box.shown(20.0)
        if box is None:
            road.fail("without its rule file no message box came")
        elif not message_box.answer(box, os.path.join(road.SHOTS, "norules-box.png")):
            road.fail("the rule file's message box did not take its OK")
    elif message_box.shown(3.0) is not None:
        road.fail("without its rule file a message box came where none can show")
    if not program.ends_within(20):
        road.fail("without its rule file the program did not end")
        program.proc.kill()
    code = program.proc.wait()
    program.out.close()
    if code != 1:
        road.fail("without its rule file the program ended with %d, not 1" % code)
    with open(os.path.join(work, "out.txt")) as f:
        said = f.read()
    if "Main configuration file not found. Please reinstall game" not in said:
        road.fail("without its rule file the program said: %r" % said[-300:])
    with open(settings, "rb") as f:
        if f.read() != before:
            road.fail("the failed start wrote the settings file")
    if saves_now() != saves:
        road.fail("the failed start wrote a save file")


def family_road(work):
    run_road(work)
    missing_rule_file(work)


def main():
    only_rule_file = sys.argv[5:6] == ["rule-file"]
    return road.road_main(os.path.join("clp", "grush"), missing_rule_file if only_rule_file else family_road)


if __name__ == "__main__":
    sys.exit(main())
