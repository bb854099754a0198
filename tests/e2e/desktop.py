"""Helpers for driving the built application from outside, as a user and the desktop would."""

import configparser
import math
import os
import subprocess
import time

WIDTH, HEIGHT = 1440, 900


def orbel_binary():
    return os.environ["ORBEL_BIN"]


def mark_onboarding_completed(config_home):
    """Settings as a returning user has them: the first-run window has been finished once."""
    path = os.path.join(config_home, "orbel", "settings.ini")
    settings = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    settings.optionxform = str
    settings.read(path)
    if not settings.has_section("orbel"):
        settings.add_section("orbel")
    settings["orbel"]["orbel.onboardingCompleted"] = "true"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as file:
        settings.write(file, space_around_delimiters=False)


def start_orbel(*args, env=None, returning_user=True):
    """Starts the application with its output captured; the caller stops it. A returning user's profile has
    finished onboarding, so that the first-run window does not open over what a test is about."""
    environment = {**os.environ, **(env or {})}
    if returning_user:
        mark_onboarding_completed(environment["XDG_CONFIG_HOME"])
    return subprocess.Popen([orbel_binary(), *args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            env=environment, text=True)


def stop_orbel(orbel):
    """Ends the application as the session's end would, and waits for it."""
    if orbel.poll() is None:
        orbel.terminate()
    orbel.communicate(timeout=10)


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


def name_owner_pid():
    """The process that owns the application's name on the session bus, or None."""
    result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                             "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                             f"string:{APPLICATION_ID}"], capture_output=True, text=True)
    words = result.stdout.split()
    return int(words[-1]) if result.returncode == 0 and words else None


def running_copies():
    """Process ids running the application's executable on this test's session bus, zombies left out: other tests
    run copies of their own on desktops of their own."""
    binary = os.path.realpath(orbel_binary())
    session = ("DBUS_SESSION_BUS_ADDRESS=" + os.environ["DBUS_SESSION_BUS_ADDRESS"]).encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.path.realpath(f"/proc/{entry}/exe") != binary:
                continue
            with open(f"/proc/{entry}/stat") as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] == "Z":
                    continue
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if session not in environ.read().split(b"\0"):
                    continue
        except OSError:
            continue
        found.append(int(entry))
    return found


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


# The ask panel's window reaches this far beyond its card on every side where a compositor shows its shadow.
ASK_PANEL_SHADOW_MARGIN = 20 if os.environ.get("ORBEL_TEST_COMPOSITOR", "1") == "1" else 0


def ask_panel_card():
    """(x, y, width, height) on the root window of the shown ask panel's card, without its shadow, or None."""
    window = visible_window_geometry("Ask about this")
    if not window:
        return None
    x, y, width, height = window
    m = ASK_PANEL_SHADOW_MARGIN
    return x + m, y + m, width - 2 * m, height - 2 * m


def root_pixels():
    return subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout


def pixel_reader(raw):
    return lambda x, y: tuple(raw[(y * WIDTH + x) * 3:(y * WIDTH + x) * 3 + 3])


def screenshot():
    """The root window as a function of (x, y) giving (r, g, b), through ImageMagick as a person would take it."""
    return pixel_reader(root_pixels())


def settled_screenshot(timeout=15.0, interval=0.3):
    """As `screenshot`, once two shots `interval` apart agree: on a busy machine a starting application may still
    be drawing its windows well after it has taken its name."""
    previous = root_pixels()
    deadline = time.monotonic() + timeout
    while True:
        time.sleep(interval)
        current = root_pixels()
        if current == previous or time.monotonic() > deadline:
            return pixel_reader(current)
        previous = current


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def circle_moves(centre, radius, steps=72):
    """xdotool arguments that move the pointer once around a circle, a little at a time."""
    moves = []
    for i in range(steps + 1):
        angle = 2 * math.pi * i / steps
        moves += ["mousemove", str(round(centre[0] + radius * math.cos(angle))),
                  str(round(centre[1] + radius * math.sin(angle))), "sleep", "0.01"]
    return moves


SERVER_PROMPT = "Orbel Server URL"


def windows_named(title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                           capture_output=True, text=True)
    return found.stdout.split()


def answer_server_prompt(*keys, text=None):
    """Opens the server prompt through the application action, then types into it like a user: the keys, the text
    and Return, or Escape without a text."""
    asked = subprocess.run(["gapplication", "action", APPLICATION_ID, "prompt-server"],
                           capture_output=True, text=True, timeout=10)
    assert asked.returncode == 0, asked.stderr
    # The window manager unmaps a new window for a moment while it frames it: keep the one seen.
    found = []
    assert wait_for(lambda: found.extend(windows_named(SERVER_PROMPT)) or found), "the prompt never appeared"
    subprocess.run(["xdotool", "windowactivate", "--sync", found[0]], check=True)
    for key in keys:
        xdotool("key", key)
    if text is not None:
        xdotool("type", "--delay", "15", text)
    xdotool("key", "Return" if text is not None else "Escape")
    assert wait_for(lambda: not windows_named(SERVER_PROMPT)), "the prompt did not close"
