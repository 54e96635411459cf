#!/usr/bin/env python3
# F4 pressed while the intro shows, on a desktop with a window manager: once the intro has gone the
# window has the shell's 800 x 600, full screen (the picture letter-boxed over the whole display) or
# windowed (in the middle of the desktop), and every later F4 keeps it so: the picker shows whole each
# time, its words where they stand in a window of its own. Starts its own window manager (openbox) on
# the X server it is given (1024 x 768). The screenshots stay in SHOTDIR for a person to look at.
# Usage: intro_f4_road.py PROGRAM DATATOOL DATADIR SHOTDIR (inside an X server; exit 77 when the data
# is not complete).
import ctypes
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import main_road as road  # noqa: E402  (the screens, the program, the screenshots)

DESKTOP = (1024, 768)
WINDOWED = (800, 600, (DESKTOP[0] - 800) // 2, (DESKTOP[1] - 600) // 2)  # size and place of the shell's window
INTRO = (400, 400, (DESKTOP[0] - 400) // 2, (DESKTOP[1] - 400) // 2)
FULL = DESKTOP + (0, 0)
WHOLE = (0, 0, 800, 600)
STANDS = 0.5  # mean difference (0-255) of two shots of the whole picker 0.4 s apart when nothing moves in it
# Mean difference of the standing picker full screen, brought back to 800 x 600, and windowed (the picture
# is scaled up, and back down, pixel for pixel: only the letters' trembling under the pointer may differ).
SAME_PICTURE = 2


def geometry(program):
    """The window's size and place on the desktop (a window manager puts it in a frame of its own)."""
    info = road.run("xwininfo", "-id", program.wid)

    def field(name):
        return int(info.split(name + ":")[1].split()[0])

    return field("Width"), field("Height"), field("Absolute upper-left X"), field("Absolute upper-left Y")


def find_window(title=road.TITLE_TEXT):
    """The program's shown window, wherever it stands in the tree: a window manager puts each top-level
    window into a frame of its own, so it is no child of the root window. The search goes over the
    grabber's one connection (find_window.py says why)."""
    x = road.grab.x
    if x is None:
        ids = road.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % title, check=False).split()
        return ids[0] if ids else None

    def search(window, depth):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x.XQueryTree(road.grab.display, window, ctypes.byref(root), ctypes.byref(parent),
                            ctypes.byref(children), ctypes.byref(n)):
            return None
        try:
            for child in children[:n.value]:
                name, attributes = ctypes.c_char_p(), road.WindowAttributes()
                if x.XFetchName(road.grab.display, child, ctypes.byref(name)):
                    named = name.value == title.encode()
                    x.XFree(name)
                    if named and x.XGetWindowAttributes(road.grab.display, child, ctypes.byref(attributes)) and \
                            attributes.map_state == 2:
                        return str(child)
                if depth < 3:
                    found = search(child, depth + 1)
                    if found:
                        return found
        finally:
            if children:
                x.XFree(children)
        return None

    return search(x.XDefaultRootWindow(road.grab.display), 0)


class Program(road.Program):
    """The program as the roads see it, its full-screen picture brought back to 800 x 600 (every
    screen is read in the window's own coordinates)."""

    def shot(self, keep=None):
        shot = road.grab(self.wid)
        if shot.w != 800:
            shot = road.Shot(subprocess.run(["convert", "ppm:-", "-sample", "800x600!", "ppm:-"], input=shot.raw,
                                            check=True, capture_output=True).stdout)
        if keep:
            self.keep(shot, keep)
        return shot

    def move(self, x, y):
        scale = geometry(self)[0] / 800
        road.run("xdotool", "mousemove", "--window", self.wid, str(round(x * scale)), str(round(y * scale)))

    def standing_picker(self, what, limit=15.0):
        """The picker once all of it stands (every word landed, nothing moving between two shots),
        brought to 800 x 600; None and a failure when it does not within the limit."""
        if self.wait_for("picker", limit=limit, keep=False) is None:
            return None
        end = time.time() + limit
        shot = self.shot()
        while time.time() < end:
            time.sleep(road.MOMENT)
            again = self.shot()
            if road.shows(again, "picker") and again.difference(shot, WHOLE, step=2) < STANDS:
                self.keep(again, "picker")
                return again
            shot = again
        self.keep(shot, "NOT a standing picker")
        road.fail("%s: the picker does not stand" % what)
        return None


def start_window_manager():
    """Starts openbox and waits until it manages the desktop; the process."""
    manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    end = time.time() + 15
    while time.time() < end and manager.poll() is None:
        if "window id" in road.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False):
            return manager
        time.sleep(0.1)
    raise RuntimeError("the window manager did not start (exit code %s)" % manager.poll())


def wait_geometry(program, want, what, limit=5.0):
    """Waits until the window has the size and place `want`; a failure when it does not."""
    end = time.time() + limit
    while True:
        now = geometry(program)
        if now == want:
            return True
        if time.time() > end:
            program.keep(program.shot(), "NOT " + what)
            road.fail("%s: the window is %dx%d at (%d, %d), not %dx%d at (%d, %d)" % ((what,) + now + want))
            return False
        time.sleep(0.1)


def intro_case(work, presses):
    """Starts the program windowed, presses F4 `presses` times during the intro and lets the intro end by
    itself; then F4 twice more. Each time the picker must show whole at the shell's size."""
    name = "F4 %dx in the intro" % presses
    road.run(road.DATATOOL, "seal", "settings", os.path.join(work, "settings.txt"), os.path.join(work, "tilebox.cfg"))
    program = Program(work, "f4x%d" % presses)
    shown_at = time.time()
    try:
        wait_geometry(program, INTRO, name + ": the intro")
        full = False
        for _ in range(presses):
            program.key("F4")
            full = not full
            # The intro lasts 7 s from its first picture; the presses come well within them.
            wait_geometry(program, FULL if full else INTRO,
                          "%s: F4 over the intro, %.1f s after it showed" % (name, time.time() - shown_at))
        time.sleep(1.0)  # a window just made larger shows what stood there until it is drawn again
        program.keep(program.shot(), "intro")
        pictures = {}
        for step in range(3):
            what = "%s, then %d more" % (name, step)
            # The intro ends on its own after 7 s; the shell then shows the picker.
            if wait_geometry(program, FULL if full else WINDOWED, what, limit=15.0 if step == 0 else 5.0):
                shown = program.standing_picker(what, limit=20.0)
                if shown is not None:
                    pictures.setdefault(full, shown)
                    program.keep(road.grab(program.wid), "as shown, " + ("full screen" if full else "windowed"))
            program.key("F4")
            full = not full
        if len(pictures) == 2:
            differ = pictures[True].difference(pictures[False], WHOLE, step=2)
            if differ > SAME_PICTURE:
                road.fail("%s: the full-screen picker is not the windowed one (mean difference %.1f)" % (name, differ))
    finally:
        if program.proc.poll() is None:
            program.proc.send_signal(signal.SIGTERM)
        program.wait_for_end("SIGTERM", limit=15.0)


def f4_road(work):
    manager = start_window_manager()
    try:
        for presses in (1, 2):
            intro_case(work, presses)
    finally:
        manager.terminate()
        manager.wait()


def main():
    road.grab.find = find_window
    return road.road_main(os.path.join("clp", "tumbletile"), f4_road)


if __name__ == "__main__":
    sys.exit(main())
