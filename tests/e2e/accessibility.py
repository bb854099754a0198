"""The application's widgets as a screen reader finds them, through AT-SPI."""

import time

import pyatspi

from desktop import xdotool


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


def web_document(frame, timeout=10.0):
    """The page of the web view inside the frame. The web view's own wrappers do not report themselves showing,
    so the walk down to the page does not ask."""
    def search(node):
        if node is None:
            return None
        if node.getRole() == pyatspi.ROLE_DOCUMENT_WEB:
            return node
        for index in range(node.childCount):
            found = search(node.getChildAtIndex(index))
            if found:
                return found
        return None

    deadline = time.monotonic() + timeout
    while True:
        found = search(frame)
        if found or time.monotonic() >= deadline:
            return found
        time.sleep(0.1)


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


def click(node):
    """A person's click with the pointer on the node's centre, once it has stopped moving (screens slide in)."""
    deadline = time.monotonic() + 5
    x, y = centre(node)
    while time.monotonic() < deadline:
        time.sleep(0.1)
        settled = centre(node)
        if settled == (x, y):
            break
        x, y = settled
    xdotool("mousemove", str(x), str(y), "sleep", "0.1", "click", "1")


def press(node):
    """The node's first action ("click" for a button), as a screen reader's activate command runs it."""
    node.queryAction().doAction(0)


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


PUSH_BUTTON, LABEL, TEXT, FRAME, HEADING, ALERT = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LABEL, pyatspi.ROLE_TEXT,
                                                   pyatspi.ROLE_FRAME, pyatspi.ROLE_HEADING, pyatspi.ROLE_ALERT)


def bounds(node):
    """(x, y, width, height) of the node on the screen."""
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x, extents.y, extents.width, extents.height
