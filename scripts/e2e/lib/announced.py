#!/usr/bin/python3
"""Waits for a screen reader to be told new words of a status line: a notification of the
application "tamber" inside a status bar that shows (AT-SPI object:state-changed:showing) with a
name beginning with PREFIX. That is what Orca speaks; it does not speak a name change of anything
but the focused object. Prints the words; exit 1 when none came within SECONDS. Start it before
the step that is to be announced: it hears only what is said while it listens, and it says
"listening" on its standard error once the application knows it listens.
Usage: announced.py PREFIX SECONDS"""
import sys

import pyatspi
from tamberapp import application
from gi.repository import GLib


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 64
    prefix, limit = sys.argv[1], float(sys.argv[2])
    heard = []

    def told(event):
        try:
            if not event.detail1:
                return
            source = event.source
            app = source.getApplication()
            if app is None or app.name.lower() != "tamber" or source.getRoleName() != "notification":
                return
            if source.parent is None or source.parent.getRoleName() != "status bar":
                return
            words = source.name
        except Exception:
            return
        if words.startswith(prefix):
            heard.append(words)
            pyatspi.Registry.stop()

    def give_up():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(told, "object:state-changed:showing")
    # The registry tells the application of a new listener before it answers us; a question the
    # application answers after that shows it has heard, so it sends the events from now on.
    app = application()
    if app is None:
        print("no application named tamber on the accessibility bus", file=sys.stderr)
        return 1
    try:
        app.getChildAtIndex(0)
    except Exception:
        pass
    GLib.timeout_add(int(limit * 1000), give_up)
    GLib.idle_add(lambda: print("listening", file=sys.stderr, flush=True) and False)
    pyatspi.Registry.start()
    if not heard:
        print(f"no status line was announced beginning {prefix!r}", file=sys.stderr)
        return 1
    print(heard[0])
    return 0


sys.exit(main())
