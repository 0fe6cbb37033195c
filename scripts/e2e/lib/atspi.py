#!/usr/bin/python3
"""Asks the session's accessibility bus about one object, found by AT-SPI role name and by its
name (exactly, or with --prefix its beginning), waiting until it appears or the limit passes.
Usage: atspi.py [--prefix] NAME ROLE WHAT [SECONDS]
ROLE "*" takes any role. WHAT: "name" prints the full name, "role" its role name; "checked" exits 0 when it is checked, 1 when not; "showing"
and "focused" likewise when it shows and when it has the focus; "value" prints "current maximum"
of its value; "text" prints the text it holds (a field's contents)."""
import sys
import time

import pyatspi


def matches(node, name, role, prefix, depth=0):
    if node is None or depth > 60:
        return
    try:
        named = node.name.startswith(name) if prefix else node.name == name
        if named and (role == "*" or node.getRoleName() == role):
            yield node
        for i in range(node.childCount):
            yield from matches(node.getChildAtIndex(i), name, role, prefix, depth + 1)
    except Exception:  # an object that went away while we looked
        return


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def find(node, name, role, prefix):
    # The one in sight, as a person finds it; a window keeps hidden controls of the same name (an
    # inspector kept for the next item of its kind). One out of sight only when none shows.
    found = None
    for match in matches(node, name, role, prefix):
        if showing(match):
            return match
        if found is None:
            found = match
    return found


def main():
    args = sys.argv[1:]
    prefix = bool(args) and args[0] == "--prefix"
    if prefix:
        args = args[1:]
    if len(args) < 3:
        print(__doc__, file=sys.stderr)
        return 64
    name, role, what = args[0], args[1], args[2]
    deadline = time.monotonic() + (float(args[3]) if len(args) > 3 else 10)
    while True:
        found = find(pyatspi.Registry.getDesktop(0), name, role, prefix)
        if found is not None:
            if what == "name":
                print(found.name)
                return 0
            if what == "role":
                print(found.getRoleName())
                return 0
            if what == "checked":
                return 0 if found.getState().contains(pyatspi.STATE_CHECKED) else 1
            if what == "showing":
                return 0 if found.getState().contains(pyatspi.STATE_SHOWING) else 1
            if what == "focused":
                return 0 if found.getState().contains(pyatspi.STATE_FOCUSED) else 1
            if what == "text":
                print(found.queryText().getText(0, -1))
                return 0
            if what == "value":
                value = found.queryValue()
                print(value.currentValue, value.maximumValue)
                return 0
            print(f"unknown question {what!r}", file=sys.stderr)
            return 64
        if time.monotonic() > deadline:
            print(f"no {role} named {name!r}", file=sys.stderr)
            return 2
        time.sleep(0.2)


sys.exit(main())
