#!/usr/bin/env python3
# The program's message boxes as a player meets them: a box is found on the screen (a dialog window
# of its own), looked at (its text drawn, its picture kept), and given its OK by a click on its
# button. Used by the roads (import) and by window_test.sh:
#   message_box.py answer SHOT.png [SECONDS]  waits for a box, keeps its picture, clicks its OK and
#                                             waits until it is gone (exit 0; 1 no box came; 2 it stayed)
#   message_box.py shown [SECONDS]            waits for a box and prints its id (exit 0; 1 none came)
#   message_box.py look ID SHOT.png           keeps the box's picture (exit 0 when it shows text and a button)
#   message_box.py gone ID [SECONDS]          waits until that box is off the screen (exit 0; 1 it stayed)
# Inside the program's X server; the text of a box is also on the program's standard error, which
# the tests read, whether or not a box could be shown.
import ctypes
import os
import subprocess
import sys
import time

if __name__ == "__main__":
    sys.argv = sys.argv[:1] + ["program", "datatool", "data", "shots"] + sys.argv[1:]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import main_road as road  # noqa: E402  (its one X connection)

# The box's colours (SDL's default scheme): the button's face, and the text.
BUTTON = (105, 102, 99)
TEXT = (209, 207, 205)

_x = road.grab.x
if _x is not None:
    _x.XInternAtom.restype = ctypes.c_ulong
    _x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    _x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                      ctypes.c_int, ctypes.c_ulong] + [ctypes.c_void_p] * 5


def _children(window=None):
    """The window's children (the screen's top-level windows by default)."""
    x, d = _x, road.grab.display
    window = x.XDefaultRootWindow(d) if window is None else window
    root, parent, children, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x.XQueryTree(d, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children), ctypes.byref(n)):
        return []
    try:
        return list(children[:n.value])
    finally:
        if children:
            x.XFree(children)


def _is_dialog(window):
    x, d = _x, road.grab.display
    kind, dialog = x.XInternAtom(d, b"_NET_WM_WINDOW_TYPE", 1), x.XInternAtom(d, b"_NET_WM_WINDOW_TYPE_DIALOG", 1)
    if not kind or not dialog:
        return False
    actual, form, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.POINTER(ctypes.c_ulong)()
    if x.XGetWindowProperty(d, window, kind, 0, 8, 0, 4, ctypes.byref(actual), ctypes.byref(form),  # XA_ATOM
                            ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) != 0:
        return False
    try:
        return any(data[i] == dialog for i in range(count.value)) if data else False
    finally:
        if data:
            x.XFree(data)


def _viewable(window):
    attributes = road.WindowAttributes()
    return bool(_x.XGetWindowAttributes(road.grab.display, window, ctypes.byref(attributes))) and \
        attributes.map_state == 2


def find():
    """The id of a message box on the screen (its window or, under a window manager, the frame's
    child), or None."""
    if _x is None:
        return None
    for window in _children():
        for candidate in [window] + _children(window):
            if _is_dialog(candidate) and _viewable(candidate):
                return str(candidate)
    return None


def shown(limit):
    """Waits for a box; its id, or None when none came within the time."""
    end = time.time() + limit
    while time.time() < end:
        box = find()
        if box is not None:
            return box
        time.sleep(0.1)
    return None


def gone(box, limit):
    end = time.time() + limit
    while time.time() < end:
        if not _viewable(int(box)):
            return True
        time.sleep(0.1)
    return False


def _spots(shot, colour, w, h):
    return [(x, y) for y in range(h) for x in range(w) if shot.at(x, y) == colour]


def look(box, keep=None):
    """The box as it stands (drawn: two shots alike): its picture (written to `keep` when given) and
    the centre of its button, or None when it shows no button under written text."""
    w, h = None, None
    for _ in range(30):
        first = road.grab(box)
        time.sleep(0.2)
        shot = road.grab(box)
        if shot.pixels == first.pixels:
            break
    w, h = shot.w, len(shot.pixels) // shot.stride
    if keep:
        subprocess.run(["convert", "ppm:-", keep], input=shot.raw, check=False)
    button = _spots(shot, BUTTON, w, h)
    if not button:
        return shot, None
    x0, x1 = min(x for x, _ in button), max(x for x, _ in button)
    y0, y1 = min(y for _, y in button), max(y for _, y in button)
    text_above = sum(1 for _, y in _spots(shot, TEXT, w, y0) if y < y0)
    if text_above < 20:
        return shot, None
    return shot, ((x0 + x1) // 2, (y0 + y1) // 2)


def answer(box, keep=None, limit=10.0):
    """Clicks the box's OK as a player does, again if the click came before it took clicks; True once
    the box is gone."""
    end = time.time() + limit
    while time.time() < end:
        _, ok = look(box, keep)
        if ok is None:
            return False
        road.run("xdotool", "mousemove", "--window", box, str(ok[0]), str(ok[1]), check=False)
        time.sleep(0.15)
        road.run("xdotool", "click", "1", check=False)
        if gone(box, 2.0):
            return True
    return False


def main(args):
    what = args[0]
    if what == "answer":
        box = shown(float(args[2]) if len(args) > 2 else 20.0)
        if box is None:
            return 1
        return 0 if answer(box, args[1]) else 2
    if what == "shown":
        box = shown(float(args[1]) if len(args) > 1 else 20.0)
        if box is None:
            return 1
        print(box)
        return 0
    if what == "look":
        return 0 if look(args[1], args[2])[1] is not None else 1
    if what == "gone":
        return 0 if gone(args[1], float(args[2]) if len(args) > 2 else 10.0) else 1
    print("usage: message_box.py answer SHOT [SECONDS] | shown [SECONDS] | look ID SHOT | gone ID [SECONDS]",
          file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[5:]))
