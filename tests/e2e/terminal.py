#!/usr/bin/env python3
"""Runs a command on a terminal of its own, as a user would in a shell, and copies what it
prints to standard output. SIGUSR1 presses Ctrl+C on that terminal: the terminal, not this
script, then signals the command's foreground process group. Exits with the command's code."""
import os
import pty
import signal
import sys

pid, master = pty.fork()
if pid == 0:
    # started in the background, this script may have inherited them ignored, as a shell
    # in a terminal would not
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    signal.signal(signal.SIGQUIT, signal.SIG_DFL)
    os.execvp(sys.argv[1], sys.argv[1:])

signal.signal(signal.SIGUSR1, lambda *_: os.write(master, b"\x03"))
while True:
    try:
        data = os.read(master, 4096)
    except OSError:
        # EIO: every process that held the terminal has closed it
        break
    if not data:
        break
    os.write(1, data)
_, status = os.waitpid(pid, 0)
sys.exit(os.waitstatus_to_exitcode(status) & 0xFF)
