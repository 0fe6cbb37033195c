#!/usr/bin/python3
"""Prints "x y width height" (screen coordinates) of the first accessible object, in any
application on the session's accessibility bus, with the given name and AT-SPI role name; one
that is on screen goes before a hidden one of the same name (another inspector's field).
Waits until it appears or the limit passes.
Usage: locate.py NAME ROLE [SECONDS]"""
import sys
import time

import pyatspi


def matches(node, name, role, depth=0):
    if node is None or depth > 60:
        return
    try:
        if node.name == name and node.getRoleName() == role:
            yield node
        for i in range(node.childCount):
            yield from matches(node.getChildAtIndex(i), name, role, depth + 1)
    except Exception:  # an object that went away while we looked
        return


def shown(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return node.getState().contains(pyatspi.STATE_SHOWING) and box.width > 0 and box.height > 0
    except Exception:
        return False


def find(node, name, role):
    first = None
    for found in matches(node, name, role):
        if shown(found):
            return found
        if first is None:
            first = found
    return first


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


if __name__ == "__main__":
    sys.exit(main())
