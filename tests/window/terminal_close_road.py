#!/usr/bin/env python3
# The terminal closed under the program, as a player closes the terminal window that runs it: the
# program started from an interactive shell in a pseudo-terminal (in its foreground, as ./play.sh
# starts it), a Collector move played and the sound switched off in the options, then the terminal's
# side closed. The settings, the game and the family's options must be written, and the next start
# must show the sound off and continue the game as it was left.
# Usage: terminal_close_road.py PROGRAM DATATOOL DATADIR SHOTDIR (inside an X server; exit 77 when the
# data is not complete).
import os
import pty
import select
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import main_road as road  # noqa: E402  (the screens, the program, the board reading)

WRITTEN = ["tilebox.cfg", os.path.join("save", "tumbletile_0.sav"), os.path.join("save", "tumbletile.sav")]


class TerminalProgram(road.Program):
    """The program run by an interactive shell in a pseudo-terminal; `proc` is that shell."""

    def __init__(self, work, run_name):
        self.work, self.run_name, self.count = work, run_name, 0
        self.out = open(os.devnull, "w")
        self.master, slave = pty.openpty()
        # The shell leads a session of its own with the terminal as its controlling terminal.
        self.proc = subprocess.Popen(["bash", "--norc", "--noprofile", "-i"], cwd=work, stdin=slave, stdout=slave,
                                     stderr=slave, start_new_session=True, close_fds=True,
                                     preexec_fn=lambda: __import__("fcntl").ioctl(0, __import__("termios").TIOCSCTTY, 0))
        os.close(slave)
        self.said = []
        self.closing = False
        self.reader = threading.Thread(target=self.read_terminal, daemon=True)
        self.reader.start()
        os.write(self.master, ("exec 2>&1; %s\n" % road.PROGRAM).encode())
        road.Program.started.append(self)
        self.wid = None
        end = time.time() + 30
        while time.time() < end and self.proc.poll() is None and self.wid is None:
            self.wid = road.grab.find()
            time.sleep(0.1)
        if self.wid is None:
            raise RuntimeError("%s: no window appeared (the terminal said %r)" % (run_name, b"".join(self.said)[-300:]))
        self.pid = self.program_pid()

    def read_terminal(self):
        """Reads what the terminal shows, so that the program never waits for a full terminal."""
        while not self.closing:
            # Never blocked in a read when the terminal closes: a read under way would keep it open.
            if not select.select([self.master], [], [], 0.1)[0]:
                continue
            try:
                data = os.read(self.master, 4096)
            except OSError:
                return
            if not data:
                return
            self.said.append(data)

    def program_pid(self):
        with open("/proc/%d/task/%d/children" % (self.proc.pid, self.proc.pid)) as f:
            children = f.read().split()
        if len(children) != 1:
            raise RuntimeError("the shell runs %d processes, not the program alone" % len(children))
        return int(children[0])

    def close_terminal(self):
        self.closing = True
        self.reader.join()
        os.close(self.master)

    def ended_within(self, limit):
        end = time.time() + limit
        while time.time() < end:
            try:
                with open("/proc/%d/stat" % self.pid) as f:
                    if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                        return True
            except FileNotFoundError:
                return True
            time.sleep(0.05)
        return False


def terminal_road(work):
    road.Program = TerminalProgram
    try:
        program = road.start(work, "terminal")
    finally:
        road.Program = TerminalProgram.__mro__[1]
    board, palette = road.pick_collector(program)
    board = road.play_one_removal(program, palette, board) or board
    options = road.open_menu(program, road.MENU_OPTIONS, "options")
    if not options:
        raise RuntimeError("the options did not open")
    sound_on = road.options_state(options)["sound"]
    program.click_standing(*road.SOUND_BOX)
    program.move(*road.REST)
    program.until(lambda s: road.options_state(s)["sound"] != sound_on, [], 5.0, "the sound switched")
    program.go((175, 567), "board")  # "OK"
    board = road.settled_board(program, palette)
    program.shot("left")
    for name in WRITTEN:
        if os.path.exists(os.path.join(work, name)):
            os.utime(os.path.join(work, name), (0, 0))

    print("== the terminal closed", flush=True)
    program.close_terminal()
    if not program.ended_within(15):
        road.fail("the program still runs 15 s after its terminal closed")
        os.kill(program.pid, 9)
    program.proc.wait()
    for name in WRITTEN:
        path = os.path.join(work, name)
        if not os.path.exists(path) or os.stat(path).st_mtime == 0:
            road.fail("%s was not written when the terminal closed" % name)
    save = os.path.join(work, "save")
    left = [n for n in os.listdir(work) + (os.listdir(save) if os.path.isdir(save) else []) if ".tmp" in n]
    if left:
        road.fail("temporaries left: %s" % left)
    settings = road.settings_of(work)
    if settings.get("Sound") != ("0" if sound_on else "1"):
        road.fail("the sound switched in the options is %s in the settings" % settings.get("Sound"))

    print("== the next start continues the game", flush=True)
    program = road.start(work, "again")
    back, _ = road.pick_collector(program)
    if not road.same_board(back, board):
        road.fail("the game did not come back: %s, left %s" % (back, board))
    if road.open_menu(program):
        road.exit_by(program, road.MENU_EXIT, "the menu's Exit")


def main():
    return road.road_main(os.path.join("clp", "tumbletile"), terminal_road)


if __name__ == "__main__":
    sys.exit(main())
