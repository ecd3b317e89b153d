#!/usr/bin/env python3
"""Prints the name of every file opened in FOLDER (not its subfolders) from now on, one a line,
after a first line "ready" once the watch is set. Runs until it is ended. inotify keeps the
order: a file the caller opens last shows that everything opened before it has been printed.
  opened_files.py FOLDER"""
import ctypes
import os
import struct
import sys

IN_OPEN = 0x20
EVENT = struct.Struct("iIII")

libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(0)
if fd < 0 or libc.inotify_add_watch(fd, os.fsencode(sys.argv[1]), IN_OPEN) < 0:
    sys.exit(f"opened_files.py: cannot watch {sys.argv[1]}: {os.strerror(ctypes.get_errno())}")
print("ready", flush=True)
while True:
    data = os.read(fd, 65536)
    at = 0
    while at < len(data):
        _, _, _, length = EVENT.unpack_from(data, at)
        name = data[at + EVENT.size:at + EVENT.size + length].rstrip(b"\0")
        at += EVENT.size + length
        print(name.decode(errors="replace"), flush=True)
