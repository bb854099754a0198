"""The application's widgets as a screen reader finds them, through AT-SPI."""

import subprocess
import time

import pyatspi


def application(name="orbel", timeout=10.0):
    """The accessible application of that program name, once it has registered."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    raise AssertionError(f"{name} never appeared on the accessibility bus")


def _showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:  # a widget that went away while we looked
        return False


def find_all(root, predicate):
    """Every showing accessible under `root` that `predicate` accepts, depth first."""
    found = []

    def walk(node):
        if node is None or not _showing(node):
            return
        if predicate(node):
            found.append(node)
        for index in range(node.childCount):
            walk(node.getChildAtIndex(index))

    for index in range(root.childCount):
        walk(root.getChildAtIndex(index))
    return found


def wait_for_node(root, predicate, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = find_all(root, predicate)
        if found:
            return found[0]
        time.sleep(0.1)
    return None


def named(name, role=None):
    return lambda node: node.name == name and (role is None or node.getRole() == role)


def centre(node):
    """The node's centre on the screen, where a person would click."""
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def press(node):
    """The node's first action ("click" for a button), as a screen reader's activate command runs it."""
    node.queryAction().doAction(0)


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


PUSH_BUTTON, LABEL, TEXT, FRAME = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LABEL, pyatspi.ROLE_TEXT,
                                   pyatspi.ROLE_FRAME)


def click(node):
    """Moves the pointer onto the node and clicks it, as a person does."""
    x, y = centre(node)
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "sleep", "0.1", "click", "1"], check=True)


def bounds(node):
    """(x, y, width, height) of the node on the screen."""
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x, extents.y, extents.width, extents.height
