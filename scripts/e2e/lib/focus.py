#!/usr/bin/python3
"""What a screen reader is told about the focus, over the session's accessibility bus.
Usage:
  focus.py one [SECONDS]      waits until exactly one object of the application reports the
                              focus and it has a name; prints "role: name"; exit 1 otherwise,
                              listing what reports the focus
  focus.py all                prints every object that reports the focus, with its parents
  focus.py act NAME ROLE ACTION [SECONDS]
                              runs the object's action (its AT-SPI name, e.g. "Toggle", "Press";
                              any case)
  focus.py value NAME ROLE    prints the object's description (a picker's value)
  focus.py tab-to NAME [KEY [TIMES]]
                              presses KEY (Tab) with xdotool until the focused object is named
                              NAME, or PARENT/NAME for one inside the object named PARENT (at
                              most TIMES, 60), checking at each press that exactly one
                              named object has the focus; prints the names passed
Only objects of the application named "tamber" (any case) count."""
import subprocess
import sys
import time

import pyatspi
from tamberapp import application
from gi.repository import Atspi

# An action that opens a modal window answers only once it closes: wait for no answer that long.
Atspi.set_timeout(2000, 15000)


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    try:
        count = node.childCount
    except Exception:  # an object that went away while we looked
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def ancestors(node):
    chain = []
    try:
        parent = node.parent
        while parent is not None and len(chain) < 80:
            chain.append(parent)
            parent = parent.parent
    except Exception:
        pass
    return chain


def focused(app):
    """Every object of the application that reports the focus: one when all is well."""
    found = []
    for node in walk(app):
        try:
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                found.append(node)
        except Exception:
            continue
    return found


def describe(node):
    try:
        return f"{node.getRoleName()}: {node.name}"
    except Exception:
        return "(gone)"


def find(app, name, role):
    for node in walk(app):
        try:
            if node.name == name and (role == "*" or node.getRoleName() == role):
                return node
        except Exception:
            continue
    return None


def one(limit):
    deadline = time.monotonic() + limit
    while True:
        app = application()
        found = focused(app) if app is not None else []
        if len(found) == 1 and found[0].name:
            print(describe(found[0]))
            return 0
        if time.monotonic() > deadline:
            listed = "; ".join(describe(n) for n in found) or "nothing"
            print(f"{len(found)} objects report the focus: {listed}", file=sys.stderr)
            return 1
        time.sleep(0.25)


def act(name, role, action, limit):
    deadline = time.monotonic() + limit
    while True:
        app = application()
        node = find(app, name, role) if app is not None else None
        if node is not None:
            actions = node.queryAction()
            names = [actions.getName(i) for i in range(actions.nActions)]
            for i, each in enumerate(names):
                if each.lower() == action.lower():
                    try:
                        actions.doAction(i)
                    except Exception:  # the action opened a modal window: its answer waits for it
                        pass
                    return 0
            print(f"{role} {name!r} has no action {action!r} (it has {names})", file=sys.stderr)
            return 1
        if time.monotonic() > deadline:
            print(f"no {role} named {name!r}", file=sys.stderr)
            return 2
        time.sleep(0.2)


def matches(node, wanted):
    """NAME, or PARENT/NAME where the object's parent has the name PARENT."""
    try:
        if "/" not in wanted:
            return node.name == wanted
        parent, name = wanted.rsplit("/", 1)
        return node.name == name and node.parent is not None and node.parent.name == parent
    except Exception:
        return False


def tab_to(name, key, times):
    passed = []
    for _ in range(times + 1):
        app = application()
        found = focused(app) if app is not None else []
        if len(found) == 1 and matches(found[0], name):
            print(" > ".join(passed + [describe(found[0])]))
            return 0
        if len(found) != 1 or not found[0].name:
            time.sleep(0.5)
            found = focused(application())
            if len(found) != 1 or not found[0].name:
                listed = "; ".join(describe(n) for n in found) or "nothing"
                print(f"after {' > '.join(passed)}: {len(found)} objects report the focus: {listed}", file=sys.stderr)
                return 1
        passed.append(describe(found[0]))
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
        time.sleep(0.3)
    print(f"{name!r} never had the focus: {' > '.join(passed)}", file=sys.stderr)
    return 1


def main():
    args = sys.argv[1:]
    if len(args) >= 2 and args[0] == "tab-to":
        return tab_to(args[1], args[2] if len(args) > 2 else "Tab", int(args[3]) if len(args) > 3 else 60)
    if args and args[0] == "all":
        app = application()
        for node in walk(app) if app is not None else []:
            try:
                if node.getState().contains(pyatspi.STATE_FOCUSED):
                    print(describe(node) + " < " + " < ".join(describe(a) for a in ancestors(node)[:3]))
            except Exception:
                continue
        return 0
    if args and args[0] == "one":
        return one(float(args[1]) if len(args) > 1 else 5)
    if len(args) >= 4 and args[0] == "act":
        return act(args[1], args[2], args[3], float(args[4]) if len(args) > 4 else 10)
    if len(args) >= 3 and args[0] == "value":
        app = application()
        node = find(app, args[1], args[2]) if app is not None else None
        if node is None:
            print(f"no {args[2]} named {args[1]!r}", file=sys.stderr)
            return 2
        print(node.description)
        return 0
    print(__doc__, file=sys.stderr)
    return 64


sys.exit(main())
