#!/usr/bin/env python3
# The main road of the real program, played as a new player would: from a fresh folder the intro, the
# picker, a whole Collector game read from screenshots and clicked to its end, the name entry, the top 10,
# the menu, the options (sound and music switched off, volumes moved), help with each of its tabs, the
# exit; then a second start that finds the settings, the top 10 and the game in progress as they were left.
# Each step's screen is checked by regions where its words must stand (not pixel by pixel: the tiles
# behind the dialogs are random and the letters tremble) and kept as a PNG for a person to look at.
# Usage: main_road.py PROGRAM DATATOOL DATADIR SHOTDIR (inside an X server; exit 77 when the data is
# not complete).
import contextlib
import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

PROGRAM, DATATOOL, DATA, SHOTS = sys.argv[1:5]
SIDE = 10              # the Novice Collector board
ORIGIN, CELL = 10, 58  # the board's corner in the window and its cell (580 / 10)
NAME = "Tester"
failures = []


def fail(what):
    print("FAIL:", what, flush=True)
    failures.append(what)


def run(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


# --- what the screens look like -------------------------------------------------------------------

def is_gold(p):
    r, g, b = p
    return r >= 190 and g >= 130 and r - b >= 70


def is_dark(p):
    return max(p) < 110


class Shot:
    """A screenshot of the window: a PPM picture, or the pixels of an X image (4 bytes a pixel, the
    byte of each colour given)."""

    def __init__(self, data, width=None, stride=None, rgb=None):
        if width is None:
            parts = data.split(b"\n", 3)
            width = int(parts[1].split()[0])
            data, stride, rgb = parts[3], width * 3, (0, 1, 2)
        self.w, self.pixels, self.stride, self.size, self.rgb = width, data, stride, stride // width, rgb

    @property
    def raw(self):
        """The picture as PPM, for writing it out."""
        if self.size == 3:
            picture = self.pixels
        else:
            h = len(self.pixels) // self.stride
            picture = bytearray(self.w * h * 3)
            for c, byte in enumerate(self.rgb):
                picture[c::3] = self.pixels[byte::4]
        return b"P6\n%d %d\n255\n" % (self.w, len(picture) // (self.w * 3)) + bytes(picture)

    def at(self, x, y):
        i = y * self.stride + x * self.size
        r, g, b = self.rgb
        p = self.pixels
        return p[i + r], p[i + g], p[i + b]

    def mean(self, cx, cy, r=4):
        total = [0, 0, 0]
        n = 0
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                for c, v in enumerate(self.at(x, y)):
                    total[c] += v
                n += 1
        return tuple(t // n for t in total)

    def strokes(self, box):
        """Where the clip-font letters' strokes cross the box's rows (every second one): gold runs of
        3 to 40 pixels with dark edges on both sides, as (x, y) of each run's start."""
        x0, y0, x1, y1 = box
        for y in range(y0, y1, 2):
            row = [self.at(x, y) for x in range(x0, x1)]
            i = 0
            while i < len(row):
                if not is_gold(row[i]):
                    i += 1
                    continue
                j = i
                while j < len(row) and is_gold(row[j]):
                    j += 1
                if 3 <= j - i <= 40 and any(is_dark(row[k]) for k in range(max(0, i - 4), i)) \
                        and any(is_dark(row[k]) for k in range(j, min(len(row), j + 4))):
                    yield x0 + i, y
                i = j

    def letters(self, box):
        """How much of a box is covered by the clip-font letters: strokes per row and per 100 pixels of
        width. Words of the titles and menus give 1 and more; board blocks, the tiles behind dialogs and
        the help text give well under 0.5."""
        x0, y0, x1, y1 = box
        rows = len(range(y0, y1, 2))
        return sum(1 for _ in self.strokes(box)) / rows / ((x1 - x0) / 100)

    def ink(self, box):
        """The squares of a TREMBLE grid over the box that letters' strokes cross (a few of them: a
        stray gold pixel pair is no letter)."""
        count = {}
        for x, y in self.strokes(box):
            square = ((x - box[0]) // TREMBLE, (y - box[1]) // TREMBLE)
            count[square] = count.get(square, 0) + 1
        return {square for square, n in count.items() if n >= 2}

    def same_letters(self, other, box):
        """Whether the two shots show the same letters in the box, each standing where it stood or
        within a tremble of it: letters that fly in or away move hundreds of pixels between two shots,
        letters that tremble stay within a third of their size of their place."""
        mine, theirs = self.ink(box), other.ink(box)

        def near(square, squares):
            return any((square[0] + dx, square[1] + dy) in squares for dx in (-1, 0, 1) for dy in (-1, 0, 1))

        return all(near(s, theirs) for s in mine) and all(near(s, mine) for s in theirs)

    def difference(self, other, box, step=4):
        """Mean absolute difference of two shots over a box, 0 to 255."""
        x0, y0, x1, y1 = box
        total, n = 0, 0
        for y in range(y0, y1, step):
            for x in range(x0, x1, step):
                total += sum(abs(a - b) for a, b in zip(self.at(x, y), other.at(x, y)))
                n += 3
        return total / n


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


TITLE_TEXT = "Tumbletile Grand Collection"


class Grabber:
    """Reads the window's pixels straight from the X server (a few milliseconds, where a picture
    converted by the image tools takes a fifth of a second); the image tools where Xlib is missing.
    Its one connection also finds the program's window: an X server may refuse a client that
    connects just as another leaves, and a search by a new client every tenth of a second (one
    that comes and goes) made the program's own connection fail now and then ("Can't create
    window")."""

    def __init__(self):
        self.x = None
        name = ctypes.util.find_library("X11")
        if name:
            x = ctypes.CDLL(name)
            x.XOpenDisplay.restype = ctypes.c_void_p
            x.XOpenDisplay.argtypes = [ctypes.c_char_p]
            x.XGetImage.restype = ctypes.POINTER(XImage)
            x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
            x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
            x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
            x.XDefaultRootWindow.restype = ctypes.c_ulong
            x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
            x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 4
            x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
            x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
            x.XFree.argtypes = [ctypes.c_void_p]
            # An X error (a window changing size or gone) must not end the test as Xlib's own handler
            # would: the image comes back empty and the image tools take the picture instead.
            self.on_error = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
            x.XSetErrorHandler(self.on_error)
            self.display = x.XOpenDisplay(None)
            if self.display:
                self.x = x

    def find(self, title=TITLE_TEXT):
        """The id of a shown top-level window of that title, or None (the image tools' search where
        Xlib is missing)."""
        if self.x is None:
            ids = run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % title, check=False).split()
            return ids[0] if ids else None
        root, parent, children, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, self.x.XDefaultRootWindow(self.display), ctypes.byref(root),
                                 ctypes.byref(parent), ctypes.byref(children), ctypes.byref(n)):
            return None
        try:
            for window in children[:n.value]:
                name, attributes = ctypes.c_char_p(), WindowAttributes()
                if not self.x.XFetchName(self.display, window, ctypes.byref(name)):
                    continue
                named = name.value == title.encode()
                self.x.XFree(name)
                # Viewable (2): mapped, as the picture needs it.
                if named and self.x.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)) and \
                        attributes.map_state == 2:
                    return str(window)
        finally:
            if children:
                self.x.XFree(children)
        return None

    def __call__(self, wid):
        image = None
        if self.x is not None:
            root, u = ctypes.c_ulong(), [ctypes.c_uint() for _ in range(4)]
            at = [ctypes.c_int(), ctypes.c_int()]
            if self.x.XGetGeometry(self.display, int(wid), ctypes.byref(root), ctypes.byref(at[0]),
                                   ctypes.byref(at[1]), *(ctypes.byref(v) for v in u)):
                w, h = u[0].value, u[1].value
                image = self.x.XGetImage(self.display, int(wid), 0, 0, w, h, 0xFFFFFFFF, 2)  # all planes, ZPixmap
        if not image or image.contents.bits_per_pixel != 32:
            if image:
                self.x.XDestroyImage(image)
            return Shot(subprocess.run(["import", "-window", wid, "-depth", "8", "ppm:-"], check=True,
                                       capture_output=True).stdout)
        try:
            i = image.contents
            data = ctypes.string_at(i.data, i.bytes_per_line * h)
            # The byte of each colour within a pixel, by its mask and the image's byte order.
            rgb = tuple(m.bit_length() // 8 - 1 if i.byte_order == 0 else 4 - m.bit_length() // 8
                        for m in (i.red_mask, i.green_mask, i.blue_mask))
            return Shot(data, w, i.bytes_per_line, rgb)
        finally:
            self.x.XDestroyImage(image)


grab = Grabber()


# Where each screen's words stand, in window coordinates.
TITLE = (240, 25, 560, 80)
SCREENS = {
    "picker": [TITLE, (255, 372, 530, 425)],                                        # "Pick game", "Gyre Rush"
    "board": [(630, 445, 765, 490)],                                                # the side panel's "Menu"
    "menu": [(95, 512, 345, 552), (625, 535, 745, 575), (465, 190, 645, 230)],      # "Continue", "Exit", "Top 10"
    "options": [(290, 25, 550, 80), (145, 545, 210, 590), (455, 545, 640, 590)],    # title, "OK", "Cancel"
    "help": [(315, 30, 450, 80), (590, 535, 730, 585)],                             # title, "Play!"
    "top10": [(315, 30, 525, 85), (370, 545, 530, 590)],                            # title, "Play!"
    "game over": [(130, 160, 460, 215)],                                            # "Game over!" on the board
    "name entry": [(215, 30, 585, 85), (250, 525, 470, 575)],                       # title, "Continue"
}
# The title bar's close button, which every dialog covers with its tiles: where it shows, no dialog
# stands over the game. (No dialog's title over the board is no such mark: the gold tiles of a
# rotating-rows field read as letters where a title would stand.)
CLOSE_MARK = (776, 20)
BLOCK_CAPTION = (600, 235, 700, 300)  # Collector's side panel: "for this block" over the group's value
LETTERS = 0.9
STILL = 6          # mean difference of a screen's word regions between two shots 0.4 s apart
MOMENT = 0.4       # between the two shots that must agree before a screen is judged
# The grid (pixels) the letters are compared on where they tremble for ever ("Game over!", a stage's
# failure): a trembling letter strays up and left by up to a third of its size, some 17 pixels in the
# largest font, and the comparison allows a square either way.
TREMBLE = 24
REST = (797, 300)  # where the pointer waits: the window's right edge, over no word and no block


def no_dialog(shot):
    return max(shot.mean(*CLOSE_MARK, 3)) >= 150


def shows(shot, screen):
    return all(shot.letters(box) >= LETTERS for box in SCREENS[screen]) and \
        (screen != "board" or no_dialog(shot))


# The help window's tabs, the options' check boxes and volume rows.
HELP_TABS = [(108 + 150 * i, 481) for i in range(5)]
HELP_TEXT = (20, 80, 740, 440)
SOUND_BOX, MUSIC_BOX = (105, 415), (105, 485)
VOLUME_ROWS = {"sound": 408, "music": 478}


def lit(rgb):
    return rgb[0] >= 150 and rgb[0] - rgb[2] >= 60


def volume_level(shot, row):
    return sum(lit(shot.mean(403 + 30 * i, VOLUME_ROWS[row], 3)) for i in range(10))


# --- the program ----------------------------------------------------------------------------------

class Program:
    # Every program a road has started: the road's frame ends those still running when it is over,
    # however it ended (a road that raises leaves no program behind).
    started = []

    def __init__(self, work, run_name):
        self.work = work
        self.run_name = run_name
        self.count = 0
        self.out = open(os.path.join(work, "out.txt"), "w")
        self.proc = subprocess.Popen([PROGRAM], cwd=work, stdout=self.out, stderr=subprocess.STDOUT)
        Program.started.append(self)
        self.wid = None
        end = time.time() + 30  # generous: a loaded CI machine may take a while to map it
        while time.time() < end and self.proc.poll() is None:
            self.wid = grab.find()
            if self.wid is not None:
                break
            time.sleep(0.1)
        if self.wid is None:
            self.out.flush()
            with open(os.path.join(work, "out.txt")) as f:
                said = f.read()[-300:]
            code = self.proc.poll()
            raise RuntimeError("%s: no window appeared (%s; it wrote %r)" % (
                run_name, "still running" if code is None else "ended with code %d" % code, said))

    def size(self):
        info = run("xwininfo", "-id", self.wid)
        return int(info.split("Width:")[1].split()[0]), int(info.split("Height:")[1].split()[0])

    def shot(self, keep=None):
        shot = grab(self.wid)
        if keep:
            self.keep(shot, keep)
        return shot

    def keep(self, shot, name):
        """Writes a picture to the screenshot folder, numbered in the order of the road."""
        self.count += 1
        path = os.path.join(SHOTS, "%s-%02d-%s.png" % (self.run_name, self.count, name.replace(" ", "-")))
        subprocess.run(["convert", "ppm:-", path], input=shot.raw, check=False)

    def confirmed(self, shot, judge, boxes=(), trembling=False, read=None):
        """What a player sees is judged on a screen that stands: when `judge` holds for the shot, a
        second shot a moment later must agree, the boxes standing still between the two (their pixels
        alike, or where the letters tremble for ever the same letters within a tremble's reach), what
        `read` reads from them (a board) alike, and `judge` holding again. That second shot, or None
        while the screen still moves or `judge` fails. Letters in flight over a place, or a board on
        its way, are no state."""
        if not judge(shot):
            return None
        time.sleep(MOMENT)
        again = self.shot()
        if trembling:
            still = all(again.same_letters(shot, box) for box in boxes)
        else:
            still = all(again.difference(shot, box) < STILL for box in boxes)
        if still and read is not None:
            still = read(again) == read(shot)
        return again if still and judge(again) else None

    def until(self, judge, boxes, limit, what, trembling=False, read=None):
        """The first standing shot for which `judge` holds (as `confirmed` judges it); RuntimeError
        saying what did not come, its last picture kept, once the limit has passed."""
        end = time.time() + limit
        while time.time() < end:
            shot = self.confirmed(self.shot(), judge, boxes, trembling, read)
            if shot is not None:
                return shot
            time.sleep(0.2)
        self.keep(self.shot(), "NOT " + what)
        raise RuntimeError("%s: %s within %.0f s" % (self.run_name, what, limit))

    def shows_still(self, screen, shot=None):
        """The screen's picture once it shows with its words standing (from the shot given, or a new
        one); None when it does not show or its words still move."""
        return self.confirmed(shot or self.shot(), lambda s: shows(s, screen), SCREENS[screen],
                              trembling=screen == "game over")

    def wait_for(self, screen, limit=15.0, keep=True, required=True):
        """Waits until the screen shows with its words at rest (letters fly in: a dialog takes no
        clicks before they land) and returns its picture, kept unless told not to. None when it does
        not show, which is a failure when the screen is required."""
        end = time.time() + limit
        nudge = 0
        while time.time() < end:
            # The pointer rests off every word, moved a pixel now and then: a screen that has just
            # become current learns where it is (a word it thinks is under the pointer trembles).
            nudge = 1 - nudge
            self.move(REST[0], REST[1] + nudge)
            again = self.shows_still(screen)
            if again is not None:
                if keep:
                    self.keep(again, screen)
                return again
            time.sleep(0.3)
        if required:
            self.keep(self.shot(), "NOT " + screen)
            fail("%s: the %s screen did not show" % (self.run_name, screen))
        return None

    def click_standing(self, x, y, box=None, judge=None, limit=10.0):
        """Clicks a place of the screen once it stands, as a player clicks a word once it has landed
        (a label takes no click while it flies in): the box round the place (by default 120 x 40
        pixels) alike in two shots a moment apart, and `judge`, when given, holding for them. The
        pointer rests off every word while the screen is looked at."""
        box = box or (max(x - 60, 0), max(y - 20, 0), min(x + 60, 800), min(y + 20, 600))
        self.move(*REST)
        self.until(judge or (lambda s: True), [box], limit, "the place (%d, %d) standing" % (x, y))
        self.click(x, y)

    def go(self, xy, screen, tries=3):
        """Clicks until the screen shows: a click that lands while the last screen still changes is
        not taken, and the player clicks again. The screen's picture, or None and a failure."""
        for attempt in range(tries):
            self.click_standing(*xy)
            shown = self.wait_for(screen, limit=8.0, required=attempt == tries - 1)
            if shown:
                return shown
            if attempt < tries - 1:
                self.keep(self.shot(), "still no " + screen)
        return None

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

    def ends_within(self, limit):
        end = time.time() + limit
        while time.time() < end and self.proc.poll() is None:
            time.sleep(0.1)
        return self.proc.poll() is not None

    def wait_for_end(self, how, limit=6.0):
        if not self.ends_within(limit):
            fail("%s: %s did not end the program" % (self.run_name, how))
            self.proc.kill()
        code = self.proc.wait()
        self.out.close()
        if code != 0:
            fail("%s: %s: exit code %d" % (self.run_name, how, code))


# --- the board as a player reads it ---------------------------------------------------------------

class Geometry:
    """Where a tile-collapse board stands in the window: its columns and rows and the cell size (the
    board area is 580 pixels wide from the corner at (10, 10)); split when the columns of each half
    close toward the middle rather than to the left."""

    def __init__(self, columns, rows, split=False):
        self.columns, self.rows, self.split = columns, rows, split
        self.cell = 580 / columns

    def corner(self, column, row):
        return int(ORIGIN + column * self.cell), int(ORIGIN + row * self.cell)

    def centre(self, column, row):
        # A little below the middle: the top-left of a block carries its glint.
        x, y = self.corner(column, row)
        return x + int(self.cell / 2), y + int(self.cell * 0.64)

    def box(self):
        """The board's part of the window."""
        return ORIGIN, ORIGIN, int(ORIGIN + self.columns * self.cell), int(ORIGIN + self.rows * self.cell)


NOVICE = Geometry(SIDE, SIDE)  # Collector, Remover and Turn Play
ADVANCED = Geometry(12, 10)    # Collapse and Classic, which have bonus pieces
CLASSIC = Geometry(12, 10, split=True)
BONUS = -1  # a bonus piece as the board reads it: a gold frame round a dark picture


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


def is_bonus(shot, x, y, side):
    """Whether the cell with that corner and side shows a bonus piece: its picture on a dark ground
    inside a gold frame. A block is bright to its edge, the empty board dark without a frame. The
    frame stands a pixel further in or out with the cell's rounding, and some pictures (rays, arrows)
    reach close to it, so the ground is looked at just inside the frame's innermost gold."""
    iy = y + side // 2
    left = [ex for ex in range(x, x + 6) if is_gold(shot.at(ex, iy))]
    right = [ex for ex in range(x + side - 6, x + side + 1) if is_gold(shot.at(ex, iy))]
    if not left or not right:
        return False
    return max(shot.mean(left[-1] + 3, iy, 1)) < 100 and max(shot.mean(right[0] - 3, iy, 1)) < 100


def read_cell(shot, palette, geometry, column, row):
    if geometry is not NOVICE and is_bonus(shot, *geometry.corner(column, row), int(geometry.cell)):
        return BONUS
    return palette.classify(shot.mean(*geometry.centre(column, row)))


def read_board(shot, palette, geometry=NOVICE):
    return [[read_cell(shot, palette, geometry, x, y) for x in range(geometry.columns)]
            for y in range(geometry.rows)]


def blocks(board):
    return sum(cell is not None for row in board for cell in row)


def bonus_cells(board):
    return [(x, y) for y, row in enumerate(board) for x, cell in enumerate(row) if cell == BONUS]


def groups(board, smallest=2):
    """The groups of `smallest` or more same-coloured blocks."""
    rows, columns = len(board), len(board[0])
    seen = set()
    found = []
    for y in range(rows):
        for x in range(columns):
            if board[y][x] in (None, BONUS) or (x, y) in seen:
                continue
            colour, members, stack = board[y][x], [], [(x, y)]
            seen.add((x, y))
            while stack:
                cx, cy = stack.pop()
                members.append((cx, cy))
                for nx, ny in ((cx + 1, cy), (cx, cy + 1), (cx - 1, cy), (cx, cy - 1)):
                    if 0 <= nx < columns and 0 <= ny < rows and (nx, ny) not in seen and board[ny][nx] == colour:
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            if len(members) >= smallest:
                found.append(members)
    return found


def at_rest(board, split=False):
    """Blocks stand on the floor or on blocks, and no empty column stands left of a full one (on a
    split board: none between full ones and the middle)."""
    rows, columns = len(board), len(board[0])
    for x in range(columns):
        column = [board[y][x] for y in range(rows)]
        top = next((y for y, c in enumerate(column) if c is not None), rows)
        if any(c is None for c in column[top:]):
            return False
    heights = [sum(board[y][x] is not None for y in range(rows)) for x in range(columns)]
    if split:
        half = columns // 2
        left, right = heights[:half][::-1], heights[half:]
        return all(all(h > 0 for h in side[:len([h for h in side if h > 0])]) for side in (left, right))
    return all(h > 0 for h in heights[:len([h for h in heights if h > 0])])


class GameOver(Exception):
    pass


def settled_shot(program, palette, fewer_than=None, limit=30.0, geometry=NOVICE, changed_from=None):
    """The board once it is at rest and two reads 0.3 s apart agree (and, when given, it holds
    fewer blocks than that, or differs from that board), and the later of the two pictures.
    GameOver when the game-over letters stand over it instead of the awaited change."""
    end = time.time() + limit
    reads = []
    awaited = fewer_than is not None or changed_from is not None
    while time.time() < end:
        shot = program.shot()
        # A click that lands as the game ends opens the game-over dialog at once, over the letters.
        if awaited and (program.shows_still("game over", shot) or
                        (not no_dialog(shot) and program.shows_still("name entry", shot))):
            raise GameOver()
        board = read_board(shot, palette, geometry)
        reads = (reads + [board])[-2:]
        if len(reads) == 2 and reads[0] == reads[1] and at_rest(board, geometry.split) and \
                (fewer_than is None or blocks(board) < fewer_than) and \
                (changed_from is None or board != changed_from):
            return board, shot
        time.sleep(0.3)
    raise RuntimeError("the board did not come to rest")


def settled_board(program, palette, fewer_than=None, limit=30.0, geometry=NOVICE, changed_from=None):
    """The board once it is at rest (as `settled_shot` waits for it)."""
    return settled_shot(program, palette, fewer_than, limit, geometry, changed_from)[0]


def same_board(a, b):
    """Two boards alike up to the numbering of their colours (each read numbers colours as it meets them)."""
    names = {}
    for row_a, row_b in zip(a, b):
        for ca, cb in zip(row_a, row_b):
            if (ca is None) != (cb is None) or (ca is not None and names.setdefault(ca, cb) != cb):
                return False
    return len(set(names.values())) == len(names)


def pushed_by(before, after):
    """How many rows the rising rows pushed the board `before` up to give `after`, when that is all
    that changed (every cell of `before` stands that many rows higher, and nothing was pushed off the
    top); None when anything else changed: a click was taken. A bonus piece's moving picture may read
    as the piece in one read and as a block in the next: either reads as the piece standing there."""
    rows, columns = len(before), len(before[0])

    def same(a, b):
        return a == b or (a is not None and b is not None and BONUS in (a, b))

    for k in range(rows):
        if all(cell is None for row in before[:k] for cell in row) and \
                all(same(before[y][x], after[y - k][x]) for y in range(k, rows) for x in range(columns)):
            return k
    return None


def bonus_taken(before, after, cell):
    """Whether a click on the bonus piece at the cell of `before` was taken: the board changed by more
    than the rows' pushes, and the piece's column holds fewer bonus pieces above the bottom row of
    `after` than it held before (the row pushed in last, where rows bring bonus pieces often, is not
    counted). A push before the click lands brings the cell below under the pointer: the click may
    take the group there, and the piece stays in its column, higher up."""
    x = cell[0]

    def in_column(rows):
        return sum(row[x] == BONUS for row in rows)

    return pushed_by(before, after) is None and in_column(after[:-1]) < in_column(before)


def play_one_removal(program, palette, board, group=None, geometry=NOVICE, rising=False, smallest=2):
    """Clicks the group (the largest of `smallest` or more when none is given); the board after it, or
    None when no group is left. A click that lands while the last move still settles is not taken: the
    player clicks again. On a board that rows rise into, any change of the board ends the wait: the
    rows may have pushed the group up before the click landed, and the caller tells by `pushed_by`
    whether the click was taken, and reads the board again before it clicks again."""
    found = groups(board, smallest)
    if not found:
        return None
    x, y = (group or max(found, key=len))[0]
    cx, cy = geometry.centre(x, y)
    for attempt in range(3):
        program.move(cx, cy)
        time.sleep(0.2)
        program.click(cx, cy)
        program.move(700, 560)  # off the board: no highlight while it settles
        try:
            if rising:
                return settled_board(program, palette, limit=8.0, geometry=geometry, changed_from=board)
            return settled_board(program, palette, fewer_than=blocks(board), limit=8.0, geometry=geometry)
        except RuntimeError:
            program.shot("click not taken")
            if attempt == 2:
                raise
    return None


def start(work, run_name):
    """Starts the program; checks the intro and skips it; returns once the picker stands."""
    program = Program(work, run_name)
    if program.size() != (400, 400):
        fail("%s: the intro window is %dx%d, not 400x400" % ((run_name,) + program.size()))
    else:
        # A loaded machine may draw the intro's first picture late: it is waited for.
        def pictured(shot):
            return len({shot.at(x, y) for x in range(0, 400, 10) for y in range(0, 400, 10)}) >= 50
        try:
            program.keep(program.until(pictured, [], 10.0, "the intro's picture"), "intro")
        except RuntimeError:
            fail("%s: the intro shows no picture" % run_name)
    for _ in range(100):
        if program.size() == (800, 600):
            break
        program.key("space")
        time.sleep(0.2)
    else:
        raise RuntimeError("the shell window did not open")
    if program.wait_for("picker", limit=20) is None:
        raise RuntimeError("no picker")
    return program


# The picker's boxes of the twelve kinds (by the pack's kind index), its "Play!" and "Demo!".
KIND_BOXES = {0: (481, 165), 1: (481, 215), 2: (481, 265), 3: (481, 320),
              4: (60, 166), 5: (60, 206), 6: (60, 241), 7: (60, 281), 8: (60, 316),
              9: (295, 436), 10: (295, 476), 11: (295, 511)}
PLAY, PICKER_DEMO = (653, 548), (130, 548)
# Where the picker's words stand: its three groups of kinds, "Play!" and "Demo!" (all fly in as it
# opens, the kinds' white letters last).
PICKER_WORDS = [(20, 125, 300, 345), (450, 125, 790, 345), (255, 415, 560, 540)]
BUTTON_WORDS = {PLAY: (568, 523, 738, 573), PICKER_DEMO: (35, 515, 215, 575)}


def choose(program, kind, button=PLAY):
    """In the picker, open already, clicks the kind (the pack's index) and then "Play!" (or another of
    its buttons), each once the picker's words stand: its kinds and the button landed."""
    word = BUTTON_WORDS[button]
    program.move(*REST)
    program.until(lambda s: s.letters(word) >= LETTERS, PICKER_WORDS + [word], 10.0, "the picker's words standing")
    program.click(*KIND_BOXES[kind])
    program.click_standing(*button, box=word, judge=lambda s: s.letters(word) >= LETTERS)


def pick(program, kind, button=PLAY):
    """Chooses the kind (the pack's index) in the picker, open already, and clicks "Play!" (or another
    of its buttons); True once the game's board stands. A click that came before the picker was ready
    is not taken: the player tries again."""
    for attempt in range(4):
        if attempt > 0:
            # The board may have come just after the wait gave up: a player who sees it does not
            # click where the picker's box was (a click there would take a group off the board).
            now = program.shot()
            if program.shows_still("board", now):
                return True
            print("the board did not show after %s (try %d)" % ("Play!" if button == PLAY else "the button",
                                                                attempt), flush=True)
            program.keep(now, "still no board")
        try:
            choose(program, kind, button)
        except RuntimeError as e:
            print(e, flush=True)
            continue
        if program.wait_for("board", limit=10, keep=False, required=False) is not None:
            return True
    return False


def pick_tiles(program, kind, geometry=NOVICE):
    """Picks a tile-collapse kind; its settled board and the palette it was read with."""
    if not pick(program, kind):
        raise RuntimeError("kind %d did not start from the picker" % kind)
    palette = Palette()
    return settled_board(program, palette, limit=10.0, geometry=geometry), palette


def pick_collector(program):
    """Chooses Collector in the picker and plays it. Returns the settled board."""
    for attempt in range(4):
        if attempt > 0 and program.shows_still("board"):
            # A board stands that did not read as Collector's: read it again rather than pick
            # again, since the picker's Collector box lies over the board's first column and a
            # click there would take a group off it.
            print("the board read %d blocks in %d colours; read again" % (blocks(board), len(palette.colours)),
                  flush=True)
            palette = Palette()
            board = settled_board(program, palette, limit=10.0)
        else:
            board, palette = pick_tiles(program, 5)
        if blocks(board) >= 30 and len(palette.colours) <= 6:
            shot = program.shot("collector")
            if shot.letters(BLOCK_CAPTION) < LETTERS:
                fail("%s: the side panel lacks its \"for this block\" caption" % program.run_name)
            return board, palette
    raise RuntimeError("no Collector board appeared")


def open_menu(program, item=None, screen=None):
    """Opens the menu from the side panel's "Menu"; then, when given, one of its items (by its
    centre) and the screen that item opens. That screen's picture (or the menu's)."""
    shown = program.go((690, 465), "menu")
    if shown and item:
        return program.go(item, screen)
    return shown


def exit_by(program, xy, how):
    """Clicks an exit until the program ends, as a player clicks again when nothing happens."""
    for _ in range(3):
        program.click(*xy)
        if program.ends_within(5):
            break
    program.wait_for_end(how)


MENU_TOP10, MENU_OPTIONS, MENU_HELP, MENU_EXIT = (540, 205), (580, 285), (505, 365), (670, 570)
MENU_DEMO, MENU_PICK = (160, 265), (150, 115)


# The first line of Turn Play's turn label ("Your turn" or "Computer"), and where the tile-collapse
# demo's overlay stands in place of the panel picture.
TURN_LINE = (600, 227, 800, 269)
DEMO_OVERLAY = (600, 135, 800, 215)


# Where the name entry's field stands and the colour of its text and caret, which no tile behind a
# dialog has; the caret, 2 by 13 pixels, blinks in the field that has the focus.
NAME_FIELD = (255, 403, 545, 428)
CARET = 20


def is_field_text(p):
    r, g, b = p
    return r >= 200 and g >= 200 and b <= 100


def field_text(shot):
    """How many pixels of the name field show its yellow text and caret: none where the score asks
    no name."""
    x0, y0, x1, y1 = NAME_FIELD
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if is_field_text(shot.at(x, y)))


def field_takes_keys(program, limit=10.0):
    """Whether the name field, its text at rest, shows the blinking caret: the field that takes the
    keys. The field's text pixels are counted shot after shot until the caret's come and go."""
    end = time.time() + limit
    counts = []
    while time.time() < end:
        counts.append(field_text(program.shot()))
        if max(counts) - min(counts) >= CARET:
            return True
        time.sleep(0.1)
    return False


def label_stands(program, shot):
    """The picture once "Game over!" stands over the board, its side panel in view (no dialog over it),
    and the program has drawn between the two shots that judge it (the letters tremble for ever): a
    click of the road sent before the first shot has been taken by then, so that the label standing
    is no label that such a click has already ended. None otherwise."""
    over = program.confirmed(shot, lambda s: shows(s, "game over") and shows(s, "board"),
                             SCREENS["game over"] + SCREENS["board"], trembling=True)
    return over if over is not None and over.raw != shot.raw else None


def game_over_dialog(program, limit=30.0):
    """The game-over dialog's picture once its words stand, reached from "Game over!" over the board
    with a click, or with none when a click of the road while the letters flew in has opened it
    already: a press on the dialog outside the name field takes the field's focus, and the name typed
    would go nowhere, so the board is clicked only while the label stands (`label_stands`).
    None and a failure when it does not show."""
    end = time.time() + limit
    clicked, nudge = 0.0, 0
    while time.time() < end:
        nudge = 1 - nudge
        program.move(REST[0], REST[1] + nudge)
        shot = program.shot()
        dialog = program.shows_still("name entry", shot)
        if dialog is not None:
            program.keep(dialog, "name entry")
            return dialog
        # A click the game did not take leaves the label standing: the board is clicked again, a
        # few seconds on, and only while the label still stands over it.
        if time.time() - clicked > 3.0:
            over = label_stands(program, shot)
            if over is not None:
                program.keep(over, "game over")
                program.click(300, 300)
                clicked = time.time()
                continue
        time.sleep(0.3)
    program.keep(program.shot(), "NOT name entry")
    fail("%s: the game-over dialog did not show" % program.run_name)
    return None


def finish(program, kind, name=None):
    """From the game-over letters through the game-over dialog (with the name entry when the score
    enters the top 10, the name typed when given, and then the top 10) to a new game of the kind.
    True when the top 10 showed: a game that scored nothing asks no name and shows none."""
    # The dialog's "Continue" stands where the name entry's does, under a score too low for the top 10.
    dialog = game_over_dialog(program)
    if dialog is not None:
        if name and field_text(dialog):
            # The field proposes the last name: the name typed replaces it. The field must have the
            # focus: the letters typed go to it, and Return, which the dialog takes after them, keeps
            # what they made.
            if not field_takes_keys(program):
                program.keep(program.shot(), "NOT name field focused")
                fail("%s: the name field shows no caret: it would not take the name typed" % kind)
            program.type(name)
            program.keep(program.until(field_text, [NAME_FIELD], 10.0, "%s: the name field at rest" % kind),
                         "name typed")
        program.key("Return")
    end = time.time() + 15
    while time.time() < end:
        shot = program.shot()
        top10 = program.shows_still("top10", shot)
        if top10:
            program.keep(top10, "top10")
            program.go((440, 565), "board")
            return True
        board = program.shows_still("board", shot)
        if board:
            program.keep(board, "new game")
            return False
        time.sleep(0.3)
    fail("%s: neither the top 10 nor a new game followed the game-over dialog" % kind)
    return False


def players_turn(shot):
    """Whether the turn label's first line reads "Your turn" rather than "Computer": its letters jump
    about at every rebuild, but only "Your turn" has a word gap, the widest gap between its letters."""
    x0, y0, x1, y1 = TURN_LINE
    ink = [any(is_gold(shot.at(x, y)) for y in range(y0, y1)) for x in range(x0, x1)]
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
        if program.shows_still("game over", shot):
            raise GameOver()
        if players_turn(shot):
            board = settled_board(program, palette, limit=10.0)
            if players_turn(program.shot()):
                if computer_seen:
                    program.shot("back from the computer")
                return board, blocks(board) < after
        elif not computer_seen:
            computer_seen = True
            program.keep(shot, "computer's turn")
        time.sleep(0.5)
    raise RuntimeError("Turn Play: the turn did not come back from the computer")


def watch_demo(program, kind, geometry=NOVICE):
    """Starts the kind's demo from the menu; it must play by itself."""
    before = program.shot()
    if open_menu(program, MENU_DEMO, "board") is None:
        return
    program.move(*REST)
    first = program.shot("%s demo" % kind)
    if first.difference(before, DEMO_OVERLAY) < 15:
        fail("%s: no demo overlay on the side panel" % kind)
    palette = Palette()
    start = read_board(first, palette, geometry)  # the demo does not wait: what counts is that it moves
    end = time.time() + 20
    moved = False
    while time.time() < end and not moved:
        time.sleep(1.0)
        moved = blocks(read_board(program.shot(), palette, geometry)) < blocks(start)
    program.shot("%s demo playing" % kind)
    if not moved:
        fail("%s: the demo did not play by itself" % kind)
    # A click on the board ends the demo; the player's game stands again.
    program.click(300, 300)
    program.wait_for("board", limit=10)


def save_text(work, save="tumbletile_0.sav"):
    """The text of a save file (the Collector's unless named), empty when there is none."""
    path = os.path.join(work, "save", save)
    return run(DATATOOL, "unseal", "settings", path, check=False) if os.path.exists(path) else ""


def top10_names(work, save="tumbletile_0.sav"):
    """The names of the records in the top-10 table of a save file (the Collector's unless named)."""
    match = re.search(r'Table\s*=\s*"((?:[^"\\]|\\.)*)"', save_text(work, save))
    if not match:
        return []
    text = re.sub(r"\\(.)", lambda m: {"t": "\t", "n": "\n", "0": "\0"}.get(m.group(1), m.group(1)), match.group(1))
    return [line.split("\t")[1] for line in text.splitlines() if line.count("\t") == 3]


def settings_of(work):
    text = run(DATATOOL, "unseal", "settings", os.path.join(work, "tilebox.cfg"), check=False)
    pairs = (line.split("=", 1) for line in text.splitlines() if "=" in line)
    return {key: value.strip('"') for key, value in pairs}


def options_state(shot):
    return {"sound": lit(shot.mean(*SOUND_BOX)), "music": lit(shot.mean(*MUSIC_BOX)),
            "sound volume": volume_level(shot, "sound"), "music volume": volume_level(shot, "music")}


# --- the road -------------------------------------------------------------------------------------

def first_run(work):
    print("== first start: intro, picker, a whole Collector game", flush=True)
    program = start(work, "first")
    board, palette = pick_collector(program)
    if len(palette.colours) != 6:
        fail("the fresh board shows %d colours, not 6" % len(palette.colours))
    removals = 0
    while True:
        try:
            after = play_one_removal(program, palette, board)
        except GameOver:
            break  # the last removal ended the game: the game-over letters move over the board
        except RuntimeError:
            fail("a click removed nothing: %s" % board)
            break
        if after is None:
            break  # no group is left: the game-over letters follow
        board = after
        removals += 1
        if removals > 100:
            fail("the game does not end")
            break
    print("removals:", removals + 1, flush=True)
    if removals < 5:
        fail("the game ended after %d removals" % (removals + 1))

    print("== game over, the name, the top 10", flush=True)
    # The top 10's "Play!", between "Publish" and "Clear", starts a new game.
    if not finish(program, "Collector", NAME):
        fail("the Collector game's score entered no top 10")
    names = top10_names(work)
    if names != [NAME]:
        fail("the top-10 table of the save file holds the names %s, not just %r as typed" % (names, NAME))
    palette = Palette()
    board = settled_board(program, palette)

    print("== two moves, then the menu, the options, help", flush=True)
    for _ in range(2):
        board = play_one_removal(program, palette, board) or board
    chosen = None
    options = open_menu(program, MENU_OPTIONS, "options")
    if options:
        before = options_state(options)
        for xy in (SOUND_BOX, MUSIC_BOX, (403 + 30 * 2, VOLUME_ROWS["sound"]), (403 + 30 * 4, VOLUME_ROWS["music"])):
            program.click_standing(*xy)
        program.move(*REST)
        expected = {"sound": not before["sound"], "music": not before["music"], "sound volume": 3, "music volume": 5}
        # The state as it stands once the clicks have been taken (or, at the deadline, as it stands).
        try:
            shot = program.until(lambda s: options_state(s) == expected, [], 5.0, "the options as clicked",
                                 read=options_state)
        except RuntimeError:
            shot = program.shot()
        program.keep(shot, "options changed")
        chosen = options_state(shot)
        if chosen != expected:
            fail("options after the clicks: %s, expected %s (before: %s)" % (chosen, expected, before))
        program.go((175, 567), "board")  # "OK"

    last = open_menu(program, MENU_HELP, "help")
    if last:
        for i, (tx, ty) in enumerate(HELP_TABS):
            program.click_standing(tx, ty)
            program.move(*REST)
            now = help_tab(program, i, last)
            if i < 4:
                if not shows(now, "help"):
                    fail("help tab %d: not the help window" % i)
                changed = now.difference(last, HELP_TEXT) > 2 or now.difference(last, (20, 455, 780, 505)) > 2
                if i != 1 and not changed:  # tab 1 (this family's) is the one help opened with
                    fail("help tab %d: clicking it changed nothing" % i)
            else:
                if shows(now, "help") or now.difference(last, (0, 0, 800, 600)) < 10:
                    fail("help tab %d: the other games did not show" % i)
                program.go((756, 574), "help")  # their "Back", at (730, 563) of the picture at (10, 4)
            last = now
        program.go((658, 560), "board")  # "Play!"
    board = settled_board(program, palette)
    program.shot("left")

    print("== exit from the menu", flush=True)
    if open_menu(program):
        exit_by(program, MENU_EXIT, "the menu's Exit")
    return board, chosen, settings_of(work)


def help_tab(program, i, last):
    """The help window's picture once a click on tab i has been taken and the window stands (tab 1,
    the one help opened with, changes nothing; tab 4 shows the other games); at the deadline the
    picture as it stands, for the checks to tell what is wrong."""
    tabs = (20, 455, 780, 505)

    def taken(s):
        if i == 4:
            return not shows(s, "help") and s.difference(last, (0, 0, 800, 600)) >= 10
        return shows(s, "help") and (i == 1 or s.difference(last, HELP_TEXT) > 2 or s.difference(last, tabs) > 2)
    try:
        now = program.until(taken, [HELP_TEXT, tabs] if i < 4 else [], 8.0, "help tab %d" % i)
    except RuntimeError:
        now = program.shot()
    program.keep(now, "help tab %d" % i)
    return now


def second_run(work, board, options, settings):
    print("== second start: the settings, the top 10 and the game as they were left", flush=True)
    program = start(work, "second")
    back, _ = pick_collector(program)
    if not same_board(back, board):
        fail("the game in progress did not come back: %s, left %s" % (back, board))
    if open_menu(program, MENU_TOP10, "top10"):
        program.go((400, 565), "board")  # "Play!"
    shot = open_menu(program, MENU_OPTIONS, "options")
    if shot and options and options_state(shot) != options:
        fail("the options after a restart: %s, left %s" % (options_state(shot), options))
    program.go((545, 567), "board")  # "Cancel"
    exit_by(program, (778, 21), "the exit button")  # the title bar's
    # The second start read the settings and wrote them back as they were.
    now = settings_of(work)
    for key in ("Sound", "Music", "SoundVolume", "MusicVolume", "WindowMode", "PlayerName"):
        if now.get(key) != settings.get(key):
            fail("setting %s was %s after the first run and is %s after the second" % (key, settings.get(key), now.get(key)))
    if NAME not in save_text(work):
        fail("the record is gone from the save file")


def data_folder_ready(folder):
    """True when the generated data folder holds `folder`; else says why the test is skipped."""
    if os.path.isdir(os.path.join(DATA, folder)):
        return True
    print("SKIP: the data folder", DATA, "is not complete yet")
    return False


def shots_into(folder):
    """From now on the screenshots go to the folder, emptied first."""
    global SHOTS
    SHOTS = folder
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


@contextlib.contextmanager
def first_start_folder():
    """A scratch copy of the data folder as a first start finds it (no saves, settings with only
    "WindowMode" 0, so that clicks go by window coordinates), removed afterwards; the screenshot
    folder is emptied."""
    shots_into(SHOTS)
    work = tempfile.mkdtemp()
    try:
        shutil.copytree(DATA, work, dirs_exist_ok=True)
        shutil.rmtree(os.path.join(work, "save"), ignore_errors=True)
        settings = os.path.join(work, "settings.txt")
        with open(settings, "w") as f:
            f.write("WindowMode = 0\n")
        run(DATATOOL, "seal", "settings", settings, os.path.join(work, "tilebox.cfg"))
        yield work
    finally:
        shutil.rmtree(work, ignore_errors=True)


def end_programs():
    """Ends every program the road started that still runs (the road raised, or left it running):
    its last picture is kept and it counts as a failure."""
    for program in Program.started:
        if program.proc.poll() is None:
            if program.wid is not None:
                try:
                    program.keep(program.shot(), "left running")
                except (subprocess.CalledProcessError, OSError):
                    pass
            fail("%s: the program was still running when the road ended" % program.run_name)
            program.proc.kill()
            program.proc.wait()
        if not program.out.closed:
            program.out.close()
    Program.started.clear()


def road_main(folder, road, shown=None):
    """The frame of every road: exit code 77 when the data folder lacks `folder` (not generated yet);
    else the road run in a first-start folder, 1 when anything failed, 0 when all passed."""
    if not data_folder_ready(folder):
        return 77
    shown = shown or SHOTS
    try:
        with first_start_folder() as work:
            try:
                road(work)
            finally:
                end_programs()
    except RuntimeError as e:
        fail(str(e))
    print("screenshots in", shown)
    if failures:
        return 1
    print("all passed")
    return 0


def collector_road(work):
    board, options, left = first_run(work)
    if left.get("Sound") != "0" or left.get("Music") != "0" or left.get("WindowMode") != "0" or \
            left.get("PlayerName") != NAME:
        fail("the settings file after the first exit: %s" % left)
    second_run(work, board, options, left)


def main():
    return road_main(os.path.join("clp", "tumbletile"), collector_road)


if __name__ == "__main__":
    sys.exit(main())
