#!/usr/bin/python3
# Reads a program's windows through the accessibility bus, as a screen reader does: waits until
# the application named APP shows every window named, then prints one line per object, tab-separated:
#   depth, role, name, place in its window (x y width height), states, value
# where the place is in screen pixels from the window's own corner, the states are those of
# read-only, editable, focusable, showing, and the value is "current minimum maximum step" for an
# object with a value and empty otherwise.
# atspi_tree.py APP WINDOW... [--set-value N]: with --set-value, sets the spin button's value to N
# after printing the tree and prints "value-changed V" when the program announces the new value V.
import sys
import time

import pyatspi
from gi.repository import GLib

LIMIT = 60


def fail(text):
    print(text, file=sys.stderr)
    sys.exit(1)


def find_application(name, windows):
    end = time.monotonic() + LIMIT
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != name:
                continue
            shown = {w.name for w in app if w is not None and w.getState().contains(pyatspi.STATE_SHOWING)}
            if set(windows) <= shown:
                return app
        time.sleep(0.05)
    fail(f"{name} did not show {', '.join(windows)}")


STATES = [(pyatspi.STATE_READ_ONLY, "read-only"), (pyatspi.STATE_EDITABLE, "editable"),
          (pyatspi.STATE_FOCUSABLE, "focusable"), (pyatspi.STATE_SHOWING, "showing")]


def line(obj, depth, corner):
    try:
        box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        place = f"{box.x - corner[0]} {box.y - corner[1]} {box.width} {box.height}"
    except NotImplementedError:
        place = ""
    states = obj.getState()
    named = ",".join(text for state, text in STATES if states.contains(state))
    try:
        value = obj.queryValue()
        shown = f"{value.currentValue:g} {value.minimumValue:g} {value.maximumValue:g} {value.minimumIncrement:g}"
    except NotImplementedError:
        shown = ""
    return "\t".join([str(depth), obj.getRoleName(), obj.name, place, named, shown])


def walk(obj, depth, corner, found):
    print(line(obj, depth, corner))
    if obj.getRole() == pyatspi.ROLE_SPIN_BUTTON:
        found.append(obj)
    for child in obj:
        if child is not None:
            walk(child, depth + 1, corner, found)


def main():
    args = sys.argv[1:]
    value = None
    if "--set-value" in args:
        at = args.index("--set-value")
        value = float(args[at + 1])
        del args[at:at + 2]
    if len(args) < 2:
        fail("usage: atspi_tree.py APP WINDOW... [--set-value N]")
    app = find_application(args[0], args[1:])
    spins = []
    for window in app:
        if window is None:
            continue
        box = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        walk(window, 0, (box.x, box.y), spins)
    sys.stdout.flush()
    if value is None:
        return
    if len(spins) != 1:
        fail(f"{len(spins)} spin buttons")
    spin = spins[0]
    heard = []

    def changed(event):
        if event.source == spin:
            heard.append(event.source.queryValue().currentValue)
            pyatspi.Registry.stop()

    # The registry tells the program of the listener before it answers, so the program knows
    # of it by the time the value is set.
    pyatspi.Registry.registerEventListener(changed, "object:property-change:accessible-value")

    def set_value():
        spin.queryValue().currentValue = value
        return False

    def give_up():
        pyatspi.Registry.stop()
        return False

    GLib.idle_add(set_value)
    GLib.timeout_add_seconds(LIMIT, give_up)
    pyatspi.Registry.start()
    if not heard:
        fail("no value change was announced")
    print(f"value-changed {heard[0]:g}")


main()
