#!/usr/bin/env python3
"""The processes of one run.sh session, found by a variable in their environment, which every
process of the session inherits: the daemonised wineserver and Wine's own processes too.

  session_procs.py NAME=VALUE              "pid command" of each
  session_procs.py NAME=VALUE --listening  "pid command proto address port" of each socket
                                           one of them listens on (TCP) or is bound to (UDP)
  session_procs.py NAME=VALUE --grep TEXT  "pid command" of each whose command line or
                                           environment holds TEXT
  session_procs.py NAME=VALUE --ctrl-c     "pid command" of each that Ctrl+C on its terminal
                                           signals: those in the terminal's foreground group
"""
import os
import socket
import sys


def processes(mark):
    want = mark.encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                env = f.read().split(b"\0")
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmd = f.read()
        except OSError:
            continue
        if want in env:
            yield int(pid), cmd, env


def name(cmd):
    return cmd.split(b"\0")[0].decode(errors="replace").strip() or "?"


def socket_inodes(pid):
    inodes = set()
    try:
        for fd in os.listdir("/proc/%d/fd" % pid):
            try:
                link = os.readlink("/proc/%d/fd/%s" % (pid, fd))
            except OSError:
                continue
            if link.startswith("socket:["):
                inodes.add(link[8:-1])
    except OSError:
        pass
    return inodes


def address(hexaddr):
    raw = bytes.fromhex(hexaddr)
    if len(raw) == 4:
        return socket.inet_ntop(socket.AF_INET, raw[::-1])
    # IPv6 is kept as four host-order words
    words = b"".join(raw[i:i + 4][::-1] for i in range(0, 16, 4))
    return socket.inet_ntop(socket.AF_INET6, words)


def bound_sockets():
    """inode -> (proto, address, port) of listening TCP and bound UDP sockets"""
    found = {}
    for proto, state in (("tcp", "0A"), ("tcp6", "0A"), ("udp", "07"), ("udp6", "07")):
        try:
            with open("/proc/net/" + proto) as f:
                rows = f.read().splitlines()[1:]
        except OSError:
            continue
        for row in rows:
            cols = row.split()
            if cols[3] != state:
                continue
            host, port = cols[1].split(":")
            found[cols[9]] = (proto, address(host), int(port, 16))
    return found


def in_foreground(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            # the command may hold spaces and parentheses: the fields follow the last ")"
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return False
    pgrp, tty, tpgid = int(fields[2]), int(fields[4]), int(fields[5])
    return tty != 0 and pgrp == tpgid


def main():
    mark = sys.argv[1]
    mode = sys.argv[2] if len(sys.argv) > 2 else ""
    procs = list(processes(mark))
    if mode == "--listening":
        bound = bound_sockets()
        for pid, cmd, _ in procs:
            for inode in socket_inodes(pid):
                if inode in bound:
                    print(pid, name(cmd), *bound[inode])
    elif mode == "--grep":
        text = sys.argv[3].encode()
        for pid, cmd, env in procs:
            if text in cmd or any(text in e for e in env):
                print(pid, name(cmd))
    elif mode == "--ctrl-c":
        for pid, cmd, _ in procs:
            if in_foreground(pid):
                print(pid, name(cmd))
    else:
        for pid, cmd, _ in procs:
            print(pid, name(cmd))


if __name__ == "__main__":
    main()
