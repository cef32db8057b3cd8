#!/usr/bin/env python3
"""Bytes the terminal console sends for one key and for one whole screen, through a real pty.

Runs the program in a fresh directory on a pseudo-terminal of 80 x 25 for each terminal type,
plays keys one at a time and counts what the program writes after each until it falls quiet:
a character typed into a form field, an arrow key in the entry grid, and the Xbar and R chart
of the piston rings (braille: the chart as a terminal without sixel shows it).

    bench/terminal_bytes.py BUILD_DIR FIXTURE_DIR     (FIXTURE_DIR holds PISTON.spc and VARDEK.INF)
"""
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import fcntl
import time

KEYS = {
    "SPACE": b" ", "ENTER": b"\r", "F2": b"\x1bOQ", "F3": b"\x1bOR", "F4": b"\x1bOS",
    "F8": b"\x1b[19~", "F10": b"\x1b[21~", "PGDN": b"\x1b[6~", "RIGHT": b"\x1bOC",
    "DOWN": b"\x1bOB", "UP": b"\x1bOA", "LEFT": b"\x1bOD", "ESC": b"\x1b",
}
QUIET = 0.15   # seconds without output that end a key's answer
CHART_WAIT = 10.0  # seconds the chart may take to compute before its first byte


def start(build, fixtures, term, tmux):
    work = tempfile.mkdtemp(prefix="vardek-bytes-")
    shutil.copy(os.path.join(build, "vardek.hlp"), work)
    for name in ["PISTON.spc", "VARDEK.INF"]:
        shutil.copy(os.path.join(fixtures, name), work)
    env = {"PATH": "/usr/bin:/bin", "TERM": term, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
           "VARDEK_CLOCK": "1989-03-14 08:00:00", "HOME": work}
    if tmux:
        env["TMUX"] = "/tmp/none,1,0"   # as inside tmux: no sixel
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(work)
        os.execve(os.path.join(build, "vardek"), [os.path.join(build, "vardek")], env)
    return pid, fd, work


def drain(fd, first_wait=QUIET):
    total = 0
    while True:
        ready, _, _ = select.select([fd], [], [], QUIET if total else first_wait)
        if not ready:
            return total
        try:
            data = os.read(fd, 65536)
        except OSError:
            return total
        if not data:
            return total
        total += len(data)


def press(fd, key, first_wait=QUIET):
    os.write(fd, KEYS.get(key, key.encode()))
    return drain(fd, first_wait)


def session(build, fixtures, term, tmux):
    pid, fd, work = start(build, fixtures, term, tmux)
    results = {}
    try:
        # The title, after the device attributes query has had its time.
        time.sleep(0.6)
        drain(fd)
        for key in ["SPACE", "F8", "F4"]:
            press(fd, key)
        typed = [press(fd, c) for c in "ABCDEFGH"]
        results["typed character (median of 8)"] = sorted(typed)[len(typed) // 2]
        for key in ["ESC", "F10"]:
            press(fd, key)
        for key in ["F2", "F2", *"PISTON", "ENTER", "PGDN", "y"]:
            press(fd, key)
        press(fd, "n")
        arrows = [press(fd, k) for k in ["RIGHT", "RIGHT", "LEFT", "LEFT", "RIGHT", "LEFT"]]
        results["arrow key in the entry grid (median of 6)"] = sorted(arrows)[len(arrows) // 2]
        # Back to the main menu, then the chart from the data analysis menu.
        for key in ["ESC", "ESC", "F3", "F2", *"PISTON", "ENTER", "PGDN"]:
            press(fd, key)
        results["Xbar and R chart, whole frame"] = press(fd, "y", CHART_WAIT)
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(fd)
        shutil.rmtree(work, ignore_errors=True)
    return results


def main():
    build, fixtures = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    for term, tmux in [("xterm-256color", False), ("tmux-256color", True)]:
        for what, count in session(build, fixtures, term, tmux).items():
            print(f"{term:16} {what:44} {count:7d} bytes")


if __name__ == "__main__":
    main()
