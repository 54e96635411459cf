#!/usr/bin/env python3
# Plays Collector in the real program as a player would: reads the board from screenshots, clicks groups
# until the game ends, enters a name, restarts, and checks that an autosaved game comes back.
# Usage: collapse_play.py PROGRAM DATATOOL DATADIR (inside an X server; exit 77 when the data is not complete).
import os
import shutil
import subprocess
import sys
import tempfile
import time

PROGRAM, DATATOOL, DATA = sys.argv[1:4]
SIDE = 10            # the Novice Collector board
ORIGIN, CELL = 10, 58  # the board's corner in the window and its cell (580 / 10)
NAME = "Tester"
failures = []


def fail(what):
    print("FAIL:", what, flush=True)
    failures.append(what)


def run(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


class Program:
    def __init__(self, work):
        self.work = work
        self.out = open(os.path.join(work, "out.txt"), "w")
        self.proc = subprocess.Popen([PROGRAM], cwd=work, stdout=self.out, stderr=subprocess.STDOUT)
        self.wid = None
        for _ in range(100):
            ids = run("xdotool", "search", "--onlyvisible", "--name", "^Tumbletile Grand Collection$",
                      check=False).split()
            if ids:
                self.wid = ids[0]
                break
            time.sleep(0.1)
        if self.wid is None:
            raise RuntimeError("no window appeared")

    def size(self):
        info = run("xwininfo", "-id", self.wid)
        w = int(info.split("Width:")[1].split()[0])
        h = int(info.split("Height:")[1].split()[0])
        return w, h

    def wait_for_shell(self):
        # The intro window is 400 x 400; a key skips it, and the shell window is 800 x 600.
        for _ in range(100):
            if self.size() == (800, 600):
                return
            run("xdotool", "key", "--window", self.wid, "space", check=False)
            time.sleep(0.2)
        raise RuntimeError("the shell window did not open")

    def shot(self):
        """The window's pixels as rows of (r, g, b)."""
        data = subprocess.run(["import", "-window", self.wid, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
        parts = data.split(b"\n", 3)
        w, h = map(int, parts[1].split())
        pixels = parts[3]
        return w, h, pixels

    def move(self, x, y):
        run("xdotool", "mousemove", "--window", self.wid, str(x), str(y))

    def click(self, x, y):
        self.move(x, y)
        time.sleep(0.15)
        run("xdotool", "click", "1")

    def key(self, *keys):
        run("xdotool", "key", "--window", self.wid, "--clearmodifiers", *keys)

    def type(self, text):
        run("xdotool", "type", "--window", self.wid, "--delay", "60", text)

    def quit_by_exit_button(self):
        for _ in range(4):
            self.click(778, 21)
            for _ in range(40):
                if self.proc.poll() is not None:
                    break
                time.sleep(0.1)
            if self.proc.poll() is not None:
                break
        if self.proc.poll() is None:
            fail("the exit button did not end the program")
            self.proc.kill()
        self.proc.wait()
        self.out.close()


def patch_colour(shot, cx, cy):
    w, _, pixels = shot
    total = [0, 0, 0]
    n = 0
    for y in range(cy - 4, cy + 5):
        for x in range(cx - 4, cx + 5):
            i = (y * w + x) * 3
            for c in range(3):
                total[c] += pixels[i + c]
            n += 1
    return tuple(t // n for t in total)


def cell_centre(column, row):
    # A little below the middle: the top-left of a block carries its glint.
    return ORIGIN + column * CELL + CELL // 2, ORIGIN + row * CELL + CELL // 2 + 8


class Palette:
    """The block colours as the player tells them apart: one entry per distinct colour seen."""

    def __init__(self):
        self.colours = []

    def classify(self, rgb):
        if max(rgb) < 90:
            return None  # the dark board behind the blocks
        best, distance = None, 1e9
        for i, c in enumerate(self.colours):
            d = sum((a - b) ** 2 for a, b in zip(rgb, c))
            if d < distance:
                best, distance = i, d
        if best is None or distance > 45 ** 2:
            self.colours.append(rgb)
            return len(self.colours) - 1
        return best


def read_board(program, palette):
    shot = program.shot()
    return [[palette.classify(patch_colour(shot, *cell_centre(x, y))) for x in range(SIDE)] for y in range(SIDE)]


def groups(board):
    seen = set()
    found = []
    for y in range(SIDE):
        for x in range(SIDE):
            if board[y][x] is None or (x, y) in seen:
                continue
            colour, members, stack = board[y][x], [], [(x, y)]
            seen.add((x, y))
            while stack:
                cx, cy = stack.pop()
                members.append((cx, cy))
                for nx, ny in ((cx + 1, cy), (cx, cy + 1), (cx - 1, cy), (cx, cy - 1)):
                    if 0 <= nx < SIDE and 0 <= ny < SIDE and (nx, ny) not in seen and board[ny][nx] == colour:
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            if len(members) >= 2:
                found.append(members)
    return found


def settled_board(program, palette, differs_from=None, limit=30.0):
    """The board once two reads 0.4 s apart agree (and, when given, it differs from a board)."""
    end = time.time() + limit
    last = None
    while time.time() < end:
        board = read_board(program, palette)
        if board == last and (differs_from is None or board != differs_from):
            return board
        last = board
        time.sleep(0.4)
    raise RuntimeError("the board did not come to rest")


def start_collector(work):
    """Starts the program in the work folder and picks Collector once the shell stands."""
    program = Program(work)
    program.wait_for_shell()
    time.sleep(2.0)
    pick_collector(program)
    return program


def pick_collector(program):
    """Clicks the picker's Collector entry until a board of blocks stands on the screen."""
    for _ in range(6):
        # The picker lists the tile-collapse kinds in its left column, Collector second: its box,
        # then "Play!" at the bottom right.
        program.click(60, 206)
        time.sleep(0.8)
        program.click(653, 548)
        program.move(700, 560)
        time.sleep(3.0)
        palette = Palette()
        try:
            board = settled_board(program, palette, limit=10.0)
        except RuntimeError:
            continue
        blocks = sum(cell is not None for row in board for cell in row)
        if blocks >= 50 and len(palette.colours) <= 6:
            return
    raise RuntimeError("no Collector board appeared")


def save_text(work):
    path = os.path.join(work, "save", "tumbletile_0.sav")
    if not os.path.exists(path):
        return ""
    return run(DATATOOL, "unseal", "settings", path, check=False)


def play_one_removal(program, palette, board):
    found = groups(board)
    if not found:
        return None
    group = max(found, key=len)
    x, y = group[0]
    cx, cy = cell_centre(x, y)
    program.move(cx, cy)
    time.sleep(0.2)
    program.click(cx, cy)
    program.move(700, 560)  # off the board: no highlight while it settles
    time.sleep(3.0)  # the group fades for about 2.6 seconds
    return settled_board(program, palette, differs_from=board)


def main():
    if not os.path.isdir(os.path.join(DATA, "clp", "tumbletile")):
        print("SKIP: the data folder", DATA, "is not complete yet")
        return 77
    work = tempfile.mkdtemp()
    try:
        shutil.copytree(DATA, work, dirs_exist_ok=True)
        shutil.rmtree(os.path.join(work, "save"), ignore_errors=True)
        settings = os.path.join(work, "settings.txt")
        with open(settings, "w") as f:
            f.write("WindowMode = 0\n")
        run(DATATOOL, "seal", "settings", settings, os.path.join(work, "tilebox.cfg"))

        print("== a whole Collector game, a name in the top 10", flush=True)
        program = start_collector(work)
        palette = Palette()
        board = settled_board(program, palette)
        if len(palette.colours) != 6:
            fail("the fresh board shows %d colours, not 6" % len(palette.colours))
        removals = 0
        while True:
            try:
                after = play_one_removal(program, palette, board)
            except RuntimeError:
                # The last removal ended the game: the game-over letters move over the board.
                break
            if after is None:
                break
            if sum(c is not None for r in after for c in r) >= sum(c is not None for r in board for c in r):
                fail("a click removed nothing: %s then %s" % (board, after))
                break
            board = after
            removals += 1
            if removals > 100:
                fail("the game does not end")
                break
        print("removals:", removals + 1, flush=True)
        if removals < 5:
            fail("the game ended after %d removals" % (removals + 1))
        # No group is left: the game-over label waits for a click, then the name is asked.
        time.sleep(1.5)
        program.click(300, 300)
        time.sleep(2.5)
        # The field holds the last name with the caret at its start: to its end, then erase it.
        program.key(*(["Right"] * 12))
        program.key(*(["BackSpace"] * 12))
        program.type(NAME)
        time.sleep(0.3)
        program.key("Return")
        time.sleep(3.0)
        shot_path = os.environ.get("TILEBOX_SHOT")
        if shot_path:
            run("import", "-window", program.wid, shot_path)
        saved = save_text(work)
        if NAME not in saved or "Anonymous" in saved:
            fail("the name is not in the top-10 table of the save file as typed")
        program.key("Return")  # closes the top-10 screen
        time.sleep(1.5)
        program.quit_by_exit_button()

        print("== started again, the record is still there", flush=True)
        program = start_collector(work)
        time.sleep(1.0)
        program.quit_by_exit_button()
        if NAME not in save_text(work):
            fail("the record is gone after a restart")

        print("== quit mid-game with autosave on: the same board comes back", flush=True)
        program = start_collector(work)
        palette = Palette()
        board = settled_board(program, palette)
        for _ in range(2):
            board = play_one_removal(program, palette, board) or board
        program.quit_by_exit_button()
        program = start_collector(work)
        back = settled_board(program, palette)
        if back != board:
            fail("the autosaved board did not come back")
        program.quit_by_exit_button()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
