#!/usr/bin/python3
"""Prints "x y width height" (screen coordinates) of the first accessible object, in any
application on the session's accessibility bus, with the given name and AT-SPI role name.
Waits until it appears or the limit passes.
Usage: locate.py NAME ROLE [SECONDS]"""
import sys
import time

import pyatspi


def find(node, name, role, depth=0):
    if node is None or depth > 60:
        return None
    try:
        if node.name == name and node.getRoleName() == role:
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), name, role, depth + 1)
            if found is not None:
                return found
    except Exception:  # an object that went away while we looked
        return None
    return None


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 64
    name, role = sys.argv[1], sys.argv[2]
    deadline = time.monotonic() + (float(sys.argv[3]) if len(sys.argv) > 3 else 10)
    while True:
        found = find(pyatspi.Registry.getDesktop(0), name, role)
        if found is not None:
            box = found.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(box.x, box.y, box.width, box.height)
            return 0
        if time.monotonic() > deadline:
            print(f"no {role} named {name!r}", file=sys.stderr)
            return 1
        time.sleep(0.2)


sys.exit(main())
