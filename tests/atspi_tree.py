#!/usr/bin/python3
# Reads a program's windows through the accessibility bus, as a screen reader does: waits until
# the application named APP shows every window named, then prints one line per object, tab-separated:
#   depth, role, name, place in its window (x y width height), states, value
# where the place is in screen pixels from the window's own corner, the states are those of
# read-only, editable, focusable, showing, and the value is "current minimum maximum step" for an
# object with a value and empty otherwise.
# atspi_tree.py APP WINDOW... [--set-value N] [--walk NAME CAPTION STOPS]...: with --set-value,
# sets the spin button's value to N after printing the tree and prints "value-changed V" when the
# program announces the new value V. With --walk, as a user at the keyboard: asks the program to
# bring the window NAME forward (a line on file descriptor 3) and, from the object the focus is
# on, presses Tab STOPS times and then Shift+Tab STOPS times, printing for each object the focus
# lands on a line
#   stop, window, key, role, name, states, value, shortcut
# and, the first time it lands on a spin button, presses Up, Down and the digit 5 and prints
#   heard, key, value, text
# for the value the focused object announced after each; in a tree, the stop is the tree, and the
# item the focus goes on to follows as
#   item, name, states (of expandable, expanded, selected)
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


TAB, UP, DOWN, FIVE, SHIFT_KEYCODE = 0xff09, 0xff52, 0xff54, 0x35, 50


def pump(done):
    """Runs the bus's events until done() holds, at most LIMIT seconds."""
    context = GLib.main_context_default()
    end = time.monotonic() + LIMIT
    while not done() and time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.005)
    return done()


def stop_line(obj, window, key):
    states = obj.getState()
    named = ",".join(text for state, text in STATES + [(pyatspi.STATE_FOCUSED, "focused")] if states.contains(state))
    try:
        shortcut = obj.queryAction().getKeyBinding(0)
    except (NotImplementedError, AttributeError):
        shortcut = ""
    return "\t".join(["stop", window, key, obj.getRoleName(), obj.name, named, line(obj, 0, (0, 0)).split("\t")[5],
                      shortcut])


def press(keysym, shifted=False):
    if shifted:
        pyatspi.Registry.generateKeyboardEvent(SHIFT_KEYCODE, None, pyatspi.KEY_PRESS)
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    if shifted:
        pyatspi.Registry.generateKeyboardEvent(SHIFT_KEYCODE, None, pyatspi.KEY_RELEASE)


def focus_in_active(app, caption):
    """The object holding the focus in the window of that caption when it is the active one."""
    for window in app:
        if window is not None and window.name == caption and window.getState().contains(pyatspi.STATE_ACTIVE):
            return pyatspi.findDescendant(window, lambda obj: obj.getState().contains(pyatspi.STATE_FOCUSED))
    return None


def walk_window(app, control, name, caption, stops):
    focused, heard = [], []

    def on_focus(event):
        if event.detail1:
            focused.append(event.source)

    def on_value(event):
        if focused and event.source == focused[-1]:
            heard.append(event.source)

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pyatspi.Registry.registerEventListener(on_value, "object:property-change:accessible-value")
    # A window that is in front already takes no focus anew when brought forward, so nothing is
    # told: a reader starts from what holds its focus, as a user coming back to it would.
    already = focus_in_active(app, caption)
    if already is not None:
        context = GLib.main_context_default()
        while context.iteration(False):
            pass
        focused.append(already)
    else:
        control.write(name + "\n")
        control.flush()
    if not pump(lambda: focused and focused[-1].getState().contains(pyatspi.STATE_FOCUSED)):
        fail(f"nothing in {caption} took the focus")
    print(stop_line(focused[-1], caption, "first"))
    spun = False
    for key, shifted in [("Tab", False)] * stops + [("Shift+Tab", True)] * stops:
        before = len(focused)
        press(TAB, shifted)
        if not pump(lambda: len(focused) > before):
            fail(f"{key} in {caption} moved the focus nowhere")
        landed = focused[-1]
        # In a tree the focus goes on to its current item, which a reader says with it.
        tree = landed if landed.getRole() == pyatspi.ROLE_TREE else None
        if not tree and landed.parent is not None and landed.parent.getRole() == pyatspi.ROLE_TREE:
            tree = landed.parent
        print(stop_line(tree or landed, caption, key))
        if tree:
            if not pump(lambda: focused[-1].parent is not None and focused[-1].parent == tree):
                fail(f"the tree in {caption} told no item")
            item = focused[-1]
            states = item.getState()
            shown = ",".join(text for state, text in [(pyatspi.STATE_EXPANDABLE, "expandable"),
                                                      (pyatspi.STATE_EXPANDED, "expanded"),
                                                      (pyatspi.STATE_SELECTED, "selected")] if states.contains(state))
            print("\t".join(["item", item.name, shown]))
        if not spun and focused[-1].getRole() == pyatspi.ROLE_SPIN_BUTTON:
            spun = True
            for spin_key, keysym in [("Up", UP), ("Down", DOWN), ("5", FIVE)]:
                count = len(heard)
                press(keysym)
                if not pump(lambda: len(heard) > count):
                    fail(f"{spin_key} in the spin button was not announced")
                source = heard[-1]
                text = source.queryText().getText(0, -1)
                print("\t".join(["heard", spin_key, f"{source.queryValue().currentValue:g}", text]))
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    pyatspi.Registry.deregisterEventListener(on_value, "object:property-change:accessible-value")
    sys.stdout.flush()


def main():
    args = sys.argv[1:]
    value = None
    if "--set-value" in args:
        at = args.index("--set-value")
        value = float(args[at + 1])
        del args[at:at + 2]
    walks = []
    while "--walk" in args:
        at = args.index("--walk")
        walks.append((args[at + 1], args[at + 2], int(args[at + 3])))
        del args[at:at + 4]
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
    if walks:
        import os
        control = os.fdopen(3, "w")
        for name, caption, stops in walks:
            walk_window(app, control, name, caption, stops)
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
