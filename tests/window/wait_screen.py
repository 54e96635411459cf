#!/usr/bin/env python3
# Waits until a screen of the program's window stands (its words landed), as the roads wait for it.
# Usage: wait_screen.py WINDOW SCREEN [SECONDS] (SCREEN: one of the roads' screens, as "picker" or
# "board"; inside the program's X server). Exit 0 once it stands, 1 when it did not within the time.
import os
import sys

wid, screen = sys.argv[1:3]
limit = float(sys.argv[3]) if len(sys.argv) > 3 else 20.0
sys.argv = sys.argv[:1] + ["program", "datatool", "data", "shots"]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import main_road as road  # noqa: E402

program = road.Program.__new__(road.Program)  # the program runs already: its window is all there is
program.wid, program.run_name = wid, "window"
sys.exit(0 if program.wait_for(screen, limit=limit, keep=False, required=False) is not None else 1)
