#!/usr/bin/python3
"""Waits for assistive tools to be told new words of a status line: an AT-SPI name-change event
from an object of the application "tamber" whose role is a status bar and whose new name begins
with PREFIX. Prints the words; exit 1 when none came within SECONDS. Start it before the step
that is to be announced: it hears only what is said while it listens, and it says "listening"
on its standard error once it does.
Usage: announced.py PREFIX SECONDS"""
import sys

import pyatspi
from gi.repository import GLib


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 64
    prefix, limit = sys.argv[1], float(sys.argv[2])
    heard = []

    def told(event):
        try:
            app = event.source.getApplication()
            if app is None or app.name.lower() != "tamber" or event.source.getRoleName() != "status bar":
                return
            words = event.any_data if isinstance(event.any_data, str) else event.source.name
        except Exception:
            return
        if words.startswith(prefix):
            heard.append(words)
            pyatspi.Registry.stop()

    def give_up():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(told, "object:property-change:accessible-name")
    GLib.timeout_add(int(limit * 1000), give_up)
    GLib.idle_add(lambda: print("listening", file=sys.stderr, flush=True) and False)
    pyatspi.Registry.start()
    if not heard:
        print(f"no status line was announced beginning {prefix!r}", file=sys.stderr)
        return 1
    print(heard[0])
    return 0


sys.exit(main())
