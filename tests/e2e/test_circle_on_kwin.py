"""The circle gesture on headless KWin, seen from outside: KWin's fake input in, KWin's own screenshots and its
shortcut daemon out. KWin takes no shortcut of Alt alone, so the portal binds the gesture to Alt+Z: held, it
draws the loop over a plain Wayland client's window, and let go, the ask panel appears where the rule puts it
with the region's pixels and without the trail; the HUD opens beside the loop and Super+\\ toggles it."""

import os
import subprocess
import tempfile
import time
import unittest

from capture_image import png_from_data_url, rgb_pixels
from cards import dark, first_dark_run, golden, trail_fault
from desktop import APPLICATION_ID, owns_bus_name, start_orbel, stop_orbel, wait_for
from kwin import HEIGHT, WIDTH, screenshot, shortcut_keys
from service import RecordingService, configure_server
from sway import Hands, circle_steps

CENTRE, RADIUS = (500, 450), 100
CARD = (356, 96)
# Qt's key codes, as KWin's shortcut daemon lists them.
ALT_Z = 0x08000000 | 0x5A
META_BACKSLASH = 0x10000000 | 0x5C


class CircleOnKWin(unittest.TestCase):
    def setUp(self):
        self.service = RecordingService()
        self.addCleanup(self.service.stop)
        configure_server(self.service.url)
        # A plain Wayland client's window over the whole screen (where KWin puts a window of its size): light, with
        # a dark stripe through the loop's middle, so that any shift of the capture shows.
        picture = os.path.join(tempfile.mkdtemp(), "stripes.png")
        subprocess.run(["convert", "-size", f"{WIDTH}x{HEIGHT}", "gradient:rgb(200,225,245)-rgb(235,245,250)",
                        "-fill", "black", "-draw", f"rectangle {CENTRE[0] - 10},0 {CENTRE[0] + 10},{HEIGHT}",
                        picture], check=True)
        self.viewer = subprocess.Popen([os.environ["ORBEL_SHOW_PICTURE"], picture, "0", "0"])
        self.addCleanup(self.viewer.kill)
        shown = lambda: (lambda shot: dark(shot(CENTRE[0], 5)) and not dark(shot(100, 5)))(screenshot())
        self.assertTrue(wait_for(shown, timeout=15), "the picture covers the screen")
        self.hands = Hands()
        self.addCleanup(self.hands.close)
        self.orbel = start_orbel()
        self.addCleanup(stop_orbel, self.orbel)
        self.assertTrue(wait_for(lambda: owns_bus_name(APPLICATION_ID), timeout=20), "the application took its name")
        self.assertTrue(wait_for(lambda: shortcut_keys().get("circle"), timeout=20), "the portal bound the gesture")
        # KWin's shortcut daemon keeps the keys of the copy before, so they are here before this copy's are bound.
        self.assertTrue(wait_for(self.trail_drawn, timeout=20), "Alt+Z draws")
        # Its ask panel may come after the Escape that was to close it.
        wait_for(lambda: self.card() is not None, timeout=2)
        self.assertTrue(wait_for(lambda: self.card() is None or self.hands.step("key Escape")), "the ask panel goes")

    @staticmethod
    def card(centre=CENTRE, radius=RADIUS):
        """(x, y) of the ask panel's card beside that loop, found as its dark left edge on the row through its
        middle."""
        row = centre[1] - radius + CARD[1] // 2
        shot = screenshot()
        x = first_dark_run(shot, row, centre[0] + radius + 4)
        if x is None:
            return None
        y = next((y for y in range(row, -1, -1) if not dark(shot(x + 8, y))), None)
        return x, None if y is None else y + 1

    def settled_card(self):
        """The card where two screenshots in a row find it, once KWin has faded it in."""
        first = self.card()
        return first if first and first == self.card() else None

    def test_the_portal_binds_the_gesture_to_alt_z_and_the_hud_to_super_backslash(self):
        keys = shortcut_keys()
        self.assertEqual(keys["circle"], [ALT_Z])
        self.assertIn([META_BACKSLASH], keys.values())

    def test_alt_z_held_draws_the_loop_and_brings_the_ask_panel_the_capture_and_the_hud(self):
        before = screenshot()
        self.hands.move(CENTRE[0] + RADIUS, CENTRE[1])
        # A hand that has just pressed the chord starts drawing a moment later: by then the overlay holds the pointer.
        self.hands.step("keydown Alt_L", "keydown z", "sleep 0.2", *circle_steps(CENTRE, RADIUS))
        live = screenshot()
        self.assertTrue(sum(golden(live(CENTRE[0] + dx, CENTRE[1] - RADIUS + dy)) for dx in range(-3, 4)
                            for dy in range(-4, 5)) > 0, "the live trail follows the pointer")
        self.hands.step("keyup z", "keyup Alt_L")

        # Beside the loop on the right, tops aligned: the loop's right edge plus the 12-point margin.
        self.assertTrue(wait_for(lambda: self.settled_card() is not None, timeout=10), "the ask panel appears")
        x, y = self.settled_card()
        self.assertAlmostEqual(x, CENTRE[0] + RADIUS + 12, delta=3)
        self.assertAlmostEqual(y, CENTRE[1] - RADIUS, delta=3)

        # The panel has KWin's keyboard: Enter asks the preset question, and the HUD opens beside the loop.
        self.hands.step("key Return")
        self.assertTrue(wait_for(lambda: self.service.payloads, timeout=30), "the page was handed the capture")
        rgb, width, height = rgb_pixels(png_from_data_url(self.service.payloads[0]["imageBase64"]))
        self.assertEqual(sum(golden(rgb[i:i + 3]) for i in range(0, len(rgb), 3)), 0, "no trail in the capture")
        middle = ((height // 2) * width + width // 2) * 3
        self.assertEqual(tuple(rgb[middle:middle + 3]), before(*CENTRE), "the region's own pixels")

        hud_x = lambda: first_dark_run(screenshot(), CENTRE[1], CENTRE[0] + RADIUS + 4, length=200)
        self.assertTrue(wait_for(lambda: hud_x() is not None, timeout=30), "the HUD appears")
        self.assertAlmostEqual(hud_x(), CENTRE[0] + RADIUS + 14, delta=3)

        # Super+\ through the portal hides it and shows it again.
        self.hands.step("keydown Super_L", "key backslash", "keyup Super_L")
        self.assertTrue(wait_for(lambda: hud_x() is None), "Super+\\ hides the HUD")
        self.hands.step("keydown Super_L", "key backslash", "keyup Super_L")
        self.assertTrue(wait_for(lambda: hud_x() is not None), "Super+\\ shows it again")

    def circle(self, centre=CENTRE, radius=RADIUS, release=True):
        """Alt+Z held round the loop, let go after unless `release` is false."""
        self.hands.move(centre[0] + radius, centre[1])
        self.hands.step("keydown Alt_L", "keydown z", "sleep 0.2", *circle_steps(centre, radius))
        if release:
            self.hands.step("keyup z", "keyup Alt_L")

    def open_hud(self):
        """The first loop asked about, once the HUD shows beside it; the HUD's left edge."""
        self.circle()
        self.assertTrue(wait_for(lambda: self.settled_card() is not None, timeout=10), "the ask panel appears")
        self.hands.step("key Return")
        hud_left = CENTRE[0] + RADIUS + 14
        hud_shown = lambda: first_dark_run(screenshot(), CENTRE[1], CENTRE[0] + RADIUS + 4, length=200) is not None
        self.assertTrue(wait_for(hud_shown, timeout=30), "the HUD appears")
        return hud_left

    def captured_size(self, payload):
        _, width, height = rgb_pixels(png_from_data_url(payload["imageBase64"]))
        return width, height

    # KWin stacks the surface mapped last on top of its layer, and the trail is mapped anew for each loop.
    def test_the_live_trail_is_drawn_beneath_the_hud_and_the_island(self):
        hud_left = self.open_hud()
        # A loop across the HUD's left edge, and one whose top runs across the island's pill, each held open.
        self.assert_trail_beneath((hud_left, 450), 60, "the HUD", over=lambda x, y: x > hud_left + 6,
                                  beside=lambda x, y: x < hud_left - 6)
        self.hands.step("key Escape")
        self.assert_trail_beneath((WIDTH // 2, 60), 45, "the island", over=lambda x, y: y <= 30,
                                  beside=lambda x, y: False)

    def test_a_loop_begun_over_the_hud_is_seen_whole(self):
        hud_left = self.open_hud()
        self.assertTrue(wait_for(lambda: self.service.payloads, timeout=30), "the page was handed the capture")
        whole = self.captured_size(self.service.payloads[0])
        # The same loop again, begun over the HUD and running off its left edge: the gesture's overlays must lie
        # above the HUD, or the HUD takes the pointer and the loop's start is lost.
        self.circle((hud_left, CENTRE[1]))
        self.assertTrue(wait_for(lambda: self.settled_card() is not None, timeout=10), "the ask panel appears")
        self.hands.step("key Return")
        self.assertTrue(wait_for(lambda: len(self.service.payloads) > 1, timeout=30), "the loop was asked about")
        self.assertEqual(self.captured_size(self.service.payloads[1]), whole)

    def assert_trail_beneath(self, centre, radius, where, over, beside):
        """Holding Alt+Z round the circle, the trail shows where `beside` holds and not where `over` holds: there
        our window lies over it (a gold of the window's own stays as it was)."""
        before = screenshot()
        self.circle(centre, radius, release=False)
        self.hands.step("sleep 0.3")
        live = screenshot()
        self.hands.step("keyup z", "keyup Alt_L")
        self.assertIsNone(trail_fault(centre, radius, before, live, where, over, beside))

    def trail_drawn(self):
        """Whether Alt+Z held round the loop draws the trail; the keys are let go after."""
        self.hands.move(CENTRE[0] + RADIUS, CENTRE[1])
        self.hands.step("keydown Alt_L", "keydown z", "sleep 0.05", *circle_steps(CENTRE, RADIUS))
        live = screenshot()
        self.hands.step("keyup z", "keyup Alt_L", "key Escape")
        return any(golden(live(CENTRE[0] + dx, CENTRE[1] - RADIUS + dy)) for dx in range(-3, 4) for dy in range(-4, 5))

    def test_paused_alt_z_draws_nothing_and_resumed_it_draws_again(self):
        subprocess.run(["gapplication", "action", APPLICATION_ID, "toggle-circling"], check=True)
        time.sleep(1)
        self.assertFalse(self.trail_drawn(), "paused, Alt+Z is not ours")
        subprocess.run(["gapplication", "action", APPLICATION_ID, "toggle-circling"], check=True)
        self.assertTrue(wait_for(self.trail_drawn, timeout=20), "resumed, Alt+Z is ours again")


if __name__ == "__main__":
    unittest.main()
