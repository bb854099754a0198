"""Helpers for driving the built application from outside, as a user and the desktop would."""

import os
import subprocess
import time


def orbel_binary():
    return os.environ["ORBEL_BIN"]


def start_orbel(*args, env=None):
    """Starts the application with its output captured; the caller stops it."""
    return subprocess.Popen([orbel_binary(), *args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            env={**os.environ, **(env or {})}, text=True)


def wait_for(predicate, timeout=10.0, interval=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(interval)
    return predicate()


def owns_bus_name(name):
    """Whether some process owns the D-Bus name on the session bus."""
    result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
                            capture_output=True, text=True)
    return "boolean true" in result.stdout


APPLICATION_ID = os.environ.get("ORBEL_APPLICATION_ID", "com.orbel.Zizeriv")


def visible_window_geometry(title):
    """(x, y, width, height) on the root window of the mapped window with this title, or None."""
    search = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                            capture_output=True, text=True)
    ids = search.stdout.split()
    if not ids:
        return None
    info = subprocess.run(["xwininfo", "-id", ids[-1]], capture_output=True, text=True).stdout
    fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    return tuple(int(fields[key].strip()) for key in
                 ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
