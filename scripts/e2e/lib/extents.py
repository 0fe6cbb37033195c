#!/usr/bin/python3
"""Checks over AT-SPI that every showing control of the named application lies inside its window
and, when it sits in the pane whose name starts with PANE, inside that pane across
(the pane scrolls only up and down, so a control past its side could not be reached).
Prints one line per control that does not, and exits 1 then; 0 when all fit.
Usage: extents.py APPLICATION PANE"""
import sys

import pyatspi

CONTROLS = {"push button", "toggle button", "check box", "radio button", "combo box", "text", "label",
            "slider", "spin button", "menu button", "list item", "page tab", "button", "status bar"}


def box(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def showing(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def inside(inner, outer, across_only=False, slack=1):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    if x < ox - slack or x + w > ox + ow + slack:
        return False
    return across_only or (y >= oy - slack and y + h <= oy + oh + slack)


def walk(node, window, pane, problems, depth=0):
    if node is None or depth > 80:
        return
    try:
        if not showing(node):
            return
        role = node.getRoleName()
        name = node.name
        if pane is None and name.startswith(PANE_PREFIX) and role not in CONTROLS:
            pane = box(node)
        if role in CONTROLS:
            here = box(node)
            # Qt reports a control scrolled out of the pane's sight as showing too: only those in
            # sight (up and down) are checked.
            in_sight = pane is None or (here[1] < pane[1] + pane[3] and here[1] + here[3] > pane[1])
            if here[2] > 0 and here[3] > 0 and in_sight:
                if not inside(here, window):
                    problems.append(f"{role} {name!r} at {here} lies outside the window {window}")
                elif pane is not None and not inside(here, pane, across_only=True):
                    problems.append(f"{role} {name!r} at {here} lies past the side of the pane {pane}")
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), window, pane, problems, depth + 1)
    except Exception:  # an object that went away while we looked
        return


def main():
    global PANE_PREFIX
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 64
    application, PANE_PREFIX = sys.argv[1], sys.argv[2]
    desktop = pyatspi.Registry.getDesktop(0)
    problems = []
    checked = 0
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name.lower() != application.lower():
            continue
        for j in range(app.childCount):
            frame = app.getChildAtIndex(j)
            if frame is None or not showing(frame):
                continue
            checked += 1
            walk(frame, box(frame), None, problems)
    if not checked:
        print(f"no showing window of {application!r}", file=sys.stderr)
        return 2
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
