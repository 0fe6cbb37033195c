"""The application "tamber" (any case) on the accessibility bus, or None while it is not there."""
import pyatspi


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.name.lower() == "tamber":
                return app
        except Exception:
            continue
    return None
