"""Reading and using a program's widgets through the accessibility bus, as a screen reader does."""

import pyatspi


def application(pid):
    """The accessible application of the process, or None while it has not registered."""
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that has just gone away
            continue
    return None


def showing(app, role=None, name=None):
    """Every showing object of the application with the role name ("push button", "label", "text") and name."""
    found = []

    def walk(obj):
        if obj is None:
            return
        try:
            states = obj.getState()
            if not states.contains(pyatspi.STATE_SHOWING) and obj.getRole() != pyatspi.ROLE_APPLICATION:
                return
            if (role is None or obj.getRoleName() == role) and (name is None or obj.name == name):
                found.append(obj)
            for index in range(obj.childCount):
                walk(obj.getChildAtIndex(index))
        except Exception:  # an object that went away while the tree was read
            return
    if app is not None:
        walk(app)
    return found


def names(app, role):
    return [obj.name for obj in showing(app, role)]


def press(obj):
    """The object's first action ("click" for a button), as a screen reader's activate command does."""
    obj.queryAction().doAction(0)


def enabled(obj):
    return obj.getState().contains(pyatspi.STATE_SENSITIVE)


def centre(obj):
    """The middle of the object on the screen, in root pixels."""
    extents = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x + extents.width // 2, extents.y + extents.height // 2
