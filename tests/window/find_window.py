#!/usr/bin/env python3
# Finds the program's window over one X connection, opened before the program starts: an X server
# may refuse a client that connects just as another leaves, and a search by a new client every tenth
# of a second (one that comes and goes) made the program's own connection fail now and then.
# Usage: find_window.py READY PIDFILE [SECONDS] (inside the X server): connects, creates the file
# READY, then waits for the window and prints its id (exit 0); exit 1 when the program whose id
# PIDFILE holds has ended, or the window did not show within the time (30 s).
import os
import sys
import time

ready, pidfile = sys.argv[1:3]
limit = float(sys.argv[3]) if len(sys.argv) > 3 else 30.0
sys.argv = sys.argv[:1] + ["program", "datatool", "data", "shots"]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import main_road as road  # noqa: E402  (opens the connection)

open(ready, "w").close()
end = time.time() + limit
while time.time() < end:
    wid = road.grab.find()
    if wid is not None:
        print(wid)
        sys.exit(0)
    try:
        with open(pidfile) as f:
            pid = int(f.read())
    except (OSError, ValueError):
        pid = None  # not started yet
    if pid is not None:
        try:
            with open("/proc/%d/stat" % pid) as f:
                ended = f.read().rsplit(")", 1)[1].split()[0] == "Z"
        except OSError:
            ended = True
        if ended:
            sys.exit(1)
    time.sleep(0.1)
sys.exit(1)
