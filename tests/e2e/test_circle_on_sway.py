"""The circle gesture on headless sway, seen from outside: the input tool's hands in, grim's pixels and sway's IPC
out. Over a plain Wayland client's window, Alt held alone draws the loop, the ask panel appears where the rule puts
it, the capture is grim's pixels of that region with the mark and without the trail, the HUD opens beside the loop
and Super+\\ toggles it, and the live trail is drawn over our own panels; pausing and quitting leave no binding of
ours in sway."""

import glob
import json
import math
import os
import subprocess
import tempfile
import threading
import time
import unittest

from desktop import APPLICATION_ID, owns_bus_name, start_orbel, stop_orbel, wait_for
from service import RecordingService, configure_server
from capture_image import png_from_data_url, rgb_pixels
from cards import dark, first_dark_run, golden, trail_fault, marked
from sway import HEIGHT, WIDTH, Hands, circle_steps, screenshot, show_picture

CENTRE, RADIUS = (500, 450), 100
PICTURE = (CENTRE[0] - 150, CENTRE[1] - 150, 300, 300)
CARD = (356, 96)
HUD_SIZE = (640, 690)
# The capture's context round a loop this size, and the mark's radius: the loop grown by five pixels.
CONTEXT = (160, 130)
MARK_RADIUS = RADIUS + 5


class BindingEvents:
    """sway's binding events while it runs, as any IPC client hears them."""

    def __init__(self):
        self.process = subprocess.Popen(["swaymsg", "-r", "-m", "-t", "subscribe", '["binding"]'],
                                        stdout=subprocess.PIPE, text=True)
        self.lines = []
        self.reader = threading.Thread(target=lambda: self.lines.extend(self.process.stdout), daemon=True)
        self.reader.start()
        time.sleep(0.3)

    def so_far(self):
        return [json.loads(line)["binding"]["command"] for line in list(self.lines) if '"binding"' in line]

    def commands(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.reader.join(timeout=10)
        return self.so_far()


def binding_records():
    return glob.glob(os.path.join(os.environ["XDG_RUNTIME_DIR"], "orbel", "*.bindings"))


class CircleOnSway(unittest.TestCase):
    def setUp(self):
        self.service = RecordingService()
        self.addCleanup(self.service.stop)
        configure_server(self.service.url)
        # A plain Wayland client's window under the loop: stripes, so that any shift of the capture shows.
        picture = os.path.join(tempfile.mkdtemp(), "stripes.png")
        subprocess.run(["convert", "-size", "300x300", "gradient:rgb(40,160,220)-rgb(220,240,250)", "-fill", "black",
                        "-draw", "rectangle 140,0 160,300", picture], check=True)
        self.viewer = show_picture(picture, PICTURE[0], PICTURE[1])
        self.addCleanup(self.viewer.kill)
        self.hands = Hands()
        self.addCleanup(self.hands.close)
        self.start()

    def start(self):
        self.orbel = start_orbel()
        self.addCleanup(stop_orbel, self.orbel)
        self.assertTrue(wait_for(lambda: owns_bus_name(APPLICATION_ID), timeout=20), "the application took its name")
        time.sleep(1)

    def action(self, name):
        subprocess.run(["gapplication", "action", APPLICATION_ID, name], check=True)

    def circle(self, release=True, centre=CENTRE, radius=RADIUS):
        self.hands.move(centre[0] + radius, centre[1])
        self.hands.key_down("Alt_L")
        self.hands.step("sleep 0.05", *circle_steps(centre, radius))
        if release:
            self.hands.key_up("Alt_L")

    @staticmethod
    def card(centre=CENTRE, radius=RADIUS):
        """(x, y) of the ask panel's card beside that loop, found as its dark left edge on the row through its
        middle."""
        row = centre[1] - radius + CARD[1] // 2
        x = first_dark_run(screenshot(), row, centre[0] + radius + 4)
        if x is None:
            return None
        # The card's own margin, left of its field and pills, is dark from top to bottom.
        column = screenshot((x + 8, 0, 1, HEIGHT))
        y = next((y for y in range(row, -1, -1) if not dark(column(0, y))), None)
        return x, None if y is None else y + 1

    def test_the_loop_brings_the_ask_panel_the_capture_and_the_hud_beside_it(self):
        # The headless output has no cursor plane: grim and screencopy alike see the pointer drawn into the
        # picture, so grim reads the region with the pointer where the loop will close.
        self.hands.move(CENTRE[0] + RADIUS, CENTRE[1])
        before = screenshot()
        self.circle(release=False)
        time.sleep(0.3)
        live = screenshot()
        self.assertTrue(sum(golden(live(CENTRE[0] + dx, CENTRE[1] - RADIUS + dy)) for dx in range(-3, 4)
                            for dy in range(-4, 5)) > 0, "the live trail follows the pointer")
        self.hands.key_up("Alt_L")

        # Beside the loop on the right, tops aligned: the loop's right edge plus the 12-point margin.
        self.assertTrue(wait_for(lambda: self.card() is not None, timeout=10), "the ask panel appears")
        x, y = self.card()
        self.assertAlmostEqual(x, CENTRE[0] + RADIUS + 12, delta=3)
        self.assertAlmostEqual(y, CENTRE[1] - RADIUS, delta=3)
        far = screenshot()
        self.assertEqual(far(CENTRE[0] - 300, 100), before(CENTRE[0] - 300, 100), "nothing covers the rest")

        # Typing goes into the panel: Enter asks the preset question, and the HUD opens beside the loop.
        self.hands.step("key Return")
        self.assertTrue(wait_for(lambda: self.service.payloads, timeout=30), "the page was handed the capture")
        self.assert_capture_is_the_region_with_its_mark(self.service.payloads[0]["imageBase64"], before)

        hud_x = lambda: first_dark_run(screenshot(), CENTRE[1], CENTRE[0] + RADIUS + 4, length=200)
        self.assertTrue(wait_for(lambda: hud_x() is not None, timeout=30), "the HUD appears")
        self.assertAlmostEqual(hud_x(), CENTRE[0] + RADIUS + 14, delta=3)
        # Centred on the loop, kept 14 points inside the screen.
        column = screenshot((hud_x() + HUD_SIZE[0] // 2, 0, 1, HEIGHT))
        top = next((y for y in range(HEIGHT) if dark(column(0, y))), None)
        self.assertAlmostEqual(top, max(14, min(CENTRE[1] - HUD_SIZE[1] // 2, HEIGHT - HUD_SIZE[1] - 14)), delta=3)

        # Super+\ hides it and shows it again.
        self.hands.step("keydown Super_L", "key backslash", "keyup Super_L")
        self.assertTrue(wait_for(lambda: hud_x() is None), "Super+\\ hides the HUD")
        self.hands.step("keydown Super_L", "key backslash", "keyup Super_L")
        self.assertTrue(wait_for(lambda: hud_x() is not None), "Super+\\ shows it again")

    def assert_capture_is_the_region_with_its_mark(self, url, before):
        """The capture is grim's pixels of the loop's context region, the same size at scale 1, where only the band
        of the mark round the loop differs, and the mark is drawn all the way round."""
        rgb, width, height = rgb_pixels(png_from_data_url(url))
        self.assertEqual((width, height), (2 * RADIUS + 2 * CONTEXT[0], 2 * RADIUS + 2 * CONTEXT[1]))
        left, top = CENTRE[0] - RADIUS - CONTEXT[0], CENTRE[1] - RADIUS - CONTEXT[1]
        captured = lambda x, y: tuple(rgb[(y * width + x) * 3:(y * width + x) * 3 + 3])
        in_band = lambda x, y: abs(math.hypot(left + x - CENTRE[0], top + y - CENTRE[1]) - MARK_RADIUS) <= 5
        differing = [(left + x, top + y) for y in range(height) for x in range(width)
                     if not in_band(x, y) and captured(x, y) != before(left + x, top + y)]
        self.assertEqual(differing[:10], [], f"{len(differing)} pixels differ from grim's outside the mark")
        for degrees in range(0, 360, 10):
            angle = math.radians(degrees)
            ring = [captured(round(CENTRE[0] - left + r * math.cos(angle)), round(CENTRE[1] - top + r * math.sin(angle)))
                    for r in range(MARK_RADIUS - 3, MARK_RADIUS + 4)]
            self.assertTrue(any(marked(pixel) for pixel in ring), f"the mark at {degrees}°: {ring}")
        self.assertEqual(sum(golden(captured(x, y)) for y in range(height) for x in range(width)), 0,
                         "no trail in the capture")

    def test_the_live_trail_is_drawn_beneath_the_ask_panel_the_hud_and_the_island(self):
        self.circle()
        self.assertTrue(wait_for(lambda: self.card() is not None, timeout=10), "the ask panel appears")
        self.hands.step("key Return")
        hud = (CENTRE[0] + RADIUS + 14, 105, 640, 690)
        self.assertTrue(wait_for(lambda: all(dark(screenshot()(hud[0] + 320, y)) for y in (300, 450, 600)), timeout=30),
                        "the HUD appears")
        # A loop across the HUD's left edge, and one whose top runs across the island's pill, each held open.
        self.assert_trail_beneath((hud[0], 450), 60, "the HUD", over=lambda x, y: x > hud[0] + 6,
                                  beside=lambda x, y: x < hud[0] - 6)
        self.hands.step("key Escape")
        self.assert_trail_beneath((WIDTH // 2, 60), 45, "the island", over=lambda x, y: y <= 30,
                                  beside=lambda x, y: False)
        self.hands.step("key Escape")
        # A loop's ask panel stays while the next loop is drawn across its left edge (its right one is under the HUD).
        loop = (200, 650), 60
        self.circle(centre=loop[0], radius=loop[1])
        self.assertTrue(wait_for(lambda: self.card(*loop) is not None, timeout=10), "the ask panel appears")
        x, y = self.card(*loop)
        # Over its text field, not its pills, whose gold and hover are the panel's own.
        self.assert_trail_beneath((x, y + CARD[1] // 2), 40, "the ask panel",
                                  over=lambda px, py: px > x + 6 and py < y + 52, beside=lambda px, py: px < x - 6)

    def assert_trail_beneath(self, centre, radius, where, over, beside):
        """Holding Alt round the circle, the trail shows where `beside` holds and not where `over` holds: there our
        window lies over it, as the window levels stack them (a gold of the window's own stays as it was)."""
        before = screenshot()
        self.circle(release=False, centre=centre, radius=radius)
        self.hands.step("sleep 0.3")
        live = screenshot()
        self.hands.key_up("Alt_L")
        self.assertIsNone(trail_fault(centre, radius, before, live, where, over, beside))

    @staticmethod
    def recorded():
        text = ""
        for record in binding_records():
            with open(record) as file:
                text += file.read()
        return text

    def test_pausing_and_quitting_leave_no_binding_of_ours(self):
        # Paused, Alt is sway's again; Super+\ still toggles the HUD, as on X11.
        self.action("toggle-circling")
        time.sleep(0.5)
        events = BindingEvents()
        self.circle()
        self.assertEqual([c for c in events.commands() if "orbel-alt" in c], [], "paused, Alt is not ours")

        self.action("toggle-circling")
        events = BindingEvents()
        # The bindings come back when the resumed copy has asked sway for them: a press then reaches us.
        self.assertTrue(wait_for(lambda: self.hands.step("key Alt_L") or "nop orbel-alt-left-press" in events.so_far()),
                        "resumed, Alt is ours again")
        events.commands()

        stop_orbel(self.orbel)
        events = BindingEvents()
        self.circle()
        self.hands.step("keydown Super_L", "key backslash", "keyup Super_L")
        self.assertEqual([c for c in events.commands() if "orbel" in c], [], "after quitting nothing is bound")
        self.assertEqual(binding_records(), [], "nor written down")

    def test_what_a_crashed_copy_bound_is_gone_once_the_next_copy_starts(self):
        # The HUD shown binds the arrows too.
        self.circle()
        self.assertTrue(wait_for(lambda: self.card() is not None, timeout=10), "the ask panel appears")
        self.hands.step("key Return")
        self.assertTrue(wait_for(lambda: "Mod4+Left" in self.recorded(), timeout=30), "the arrows are bound")
        self.orbel.kill()
        self.orbel.communicate(timeout=10)
        self.assertTrue(binding_records(), "the crashed copy left its bindings written down")
        self.start()
        events = BindingEvents()
        self.hands.step("keydown Super_L", "key Left", "keyup Super_L")
        self.assertEqual([c for c in events.commands() if "orbel" in c], [], "Super+Left is sway's again")


if __name__ == "__main__":
    unittest.main()
