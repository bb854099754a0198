"""Helpers for the tests on headless sway (scripts/with-test-desktop --wayland), as desktop.py has them for X11:
the screen through grim, windows through sway's tree, and a person's hands through orbel_wayland_input."""

import json
import math
import os
import subprocess

from desktop import wait_for

WIDTH, HEIGHT = 1440, 900


def swaymsg(*arguments):
    """sway's answer to an IPC message, parsed."""
    result = subprocess.run(["swaymsg", "-r", *arguments], capture_output=True, text=True, check=True)
    return json.loads(result.stdout)


def views():
    """Every mapped application window in sway's tree (tiled or floating), depth first."""
    found = []

    def walk(node):
        if node.get("type") in ("con", "floating_con") and node.get("pid"):
            found.append(node)
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            walk(child)

    walk(swaymsg("-t", "get_tree"))
    return found


def window_geometry(title=None, pid=None):
    """(x, y, width, height) in logical layout coordinates of the content of the mapped window with this title or
    process, or None."""
    for view in views():
        if (title is None or view.get("name") == title) and (pid is None or view.get("pid") == pid):
            outer, inner = view["rect"], view["window_rect"]
            return outer["x"] + inner["x"], outer["y"] + inner["y"], inner["width"], inner["height"]
    return None


def screenshot(region=None):
    """The screen, or the region (x, y, width, height) of it in logical coordinates, as grim reads it: a function
    of (x, y) relative to the region giving (r, g, b), with .width and .height."""
    command = ["grim", "-t", "ppm"]
    if region:
        x, y, width, height = region
        command += ["-g", f"{x},{y} {width}x{height}"]
    raw = subprocess.run([*command, "-"], capture_output=True, check=True).stdout
    # P6, width, height, maximum, then the samples after one whitespace byte.
    fields, at = [], 0
    while len(fields) < 4:
        while raw[at:at + 1].isspace():
            at += 1
        end = at
        while not raw[end:end + 1].isspace():
            end += 1
        fields.append(raw[at:end])
        at = end
    width, height, data = int(fields[1]), int(fields[2]), raw[at + 1:]

    def pixel(px, py):
        offset = (py * width + px) * 3
        return tuple(data[offset:offset + 3])

    pixel.width, pixel.height = width, height
    return pixel


class Hands:
    """A person's hands through orbel_wayland_input, so that keys stay held across steps; each step returns once the
    compositor has handled it. On sway they are the desktop's own pointer and keyboard, plugged in before any window
    opened, as a person's are: a client learns of a device plugged in later only when it next reads, and a click
    that sway hands on before then is lost. On KWin the tool runs for these hands alone, as KWin's user, who alone
    can tell KWin which program it is."""

    def __init__(self):
        plugged_in = os.environ.get("ORBEL_TEST_HANDS")
        if plugged_in:
            self.process = None
            self.steps = open(plugged_in, "w", buffering=1)
            self.answers = open(os.environ["ORBEL_TEST_HANDS_ANSWERS"])
            self.answers.seek(0, os.SEEK_END)
            return
        user = os.environ.get("ORBEL_TEST_INPUT_USER")
        as_user = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", "--"] if user else []
        self.process = subprocess.Popen([*as_user, os.environ["ORBEL_WAYLAND_INPUT"]], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)
        self.steps, self.answers = self.process.stdin, self.process.stdout

    def answer(self):
        if self.process:
            return self.answers.readline().strip()
        # The desktop's tool appends its answers to a file, where the last line may not be whole yet.
        read = []

        def whole():
            read.append(self.answers.readline())
            return "".join(read).endswith("\n")

        wait_for(whole, timeout=30, interval=0.005)
        return "".join(read).strip()

    def step(self, *lines):
        for line in lines:
            self.steps.write(line + "\n")
            answer = self.answer()
            if answer != "ok":
                raise AssertionError(f"{line}: {answer or 'the input tool ended'}")

    def move(self, x, y):
        self.step(f"move {x} {y}")

    def key_down(self, key):
        self.step(f"keydown {key}")

    def key_up(self, key):
        self.step(f"keyup {key}")

    def click(self, button=1):
        self.step(f"click {button}")

    def close(self):
        """Lifts the hands: whatever is still held is released."""
        if not self.process:
            if not self.steps.closed:
                self.step("lift")
                self.steps.close()
                self.answers.close()
        elif self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait(timeout=10)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


def circle_steps(centre, radius, steps=72):
    """Steps that move the pointer once around a circle, a little at a time."""
    lines = []
    for i in range(steps + 1):
        angle = 2 * math.pi * i / steps
        lines += [f"move {round(centre[0] + radius * math.cos(angle))} {round(centre[1] + radius * math.sin(angle))}",
                  "sleep 0.01"]
    return lines


def show_picture(picture, x, y):
    """orbel_show_picture with the picture's top-left corner at (x, y), once sway shows it there; the caller ends
    the process. Its output (unbuffered bytes, for select) reports the presses on it."""
    viewer = subprocess.Popen([os.environ["ORBEL_SHOW_PICTURE"], picture, str(x), str(y)], stdout=subprocess.PIPE,
                              bufsize=0)
    placed = wait_for(lambda: (window_geometry(pid=viewer.pid) or (None, None))[:2] == (x, y), timeout=15)
    if not placed:
        viewer.kill()
        raise AssertionError(f"the picture never reached ({x}, {y}): {window_geometry(pid=viewer.pid)}")
    return viewer
