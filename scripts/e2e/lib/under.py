#!/usr/bin/python3
"""Exits 0 when the accessible object named NAME with the AT-SPI role name ROLE is what lies at
the screen point X Y in the application "tamber" (any case): it holds the point, and the deepest
object there is it, lies inside it, or lies within its box (a row's label drawn over the row).
Exits 1 otherwise, naming what lies there. A click at X Y then lands on it.
Usage: under.py NAME ROLE X Y"""
import sys

import pyatspi
from locate import matches
from tamberapp import application


def chain_at(window, x, y):
    """The objects from the window down to the deepest one that holds the point."""
    chain = []
    node = window
    while node is not None and len(chain) < 60:
        try:
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if not (box.x <= x < box.x + box.width and box.y <= y < box.y + box.height):
                break
            chain.append(node)
            inner = node.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        except Exception:  # an object that went away while we looked
            break
        if inner is None or inner == node:
            break
        node = inner
    return chain


def box(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def within(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def targets(node, name, role):
    """The showing objects named NAME with ROLE under NODE."""
    for found in matches(node, name, role):
        try:
            if found.getState().contains(pyatspi.STATE_SHOWING):
                yield found
        except Exception:  # an object that went away while we looked
            continue


def describe(node):
    try:
        return f"{node.getRoleName()}: {node.name}"
    except Exception:
        return "(gone)"


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 64
    name, role, x, y = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    app = application()
    boxes = []
    for target in targets(app, name, role):
        try:
            here = box(target)
        except Exception:
            continue
        if here[0] <= x < here[0] + here[2] and here[1] <= y < here[1] + here[3]:
            boxes.append(here)
    seen = []
    for i in range(app.childCount if app is not None else 0):
        chain = chain_at(app.getChildAtIndex(i), x, y)
        if not chain:
            continue
        for node in chain:
            try:
                if node.name == name and node.getRoleName() == role:
                    return 0
            except Exception:
                continue
        try:
            if any(within(box(chain[-1]), b) for b in boxes):
                return 0
        except Exception:
            pass
        seen.append(describe(chain[-1]))
    print(f"at {x} {y} lies {'; '.join(seen) or 'nothing of tamber'}", file=sys.stderr)
    return 1


sys.exit(main())
