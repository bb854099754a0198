"""The HUD under the keyboard, in the built program against the development service: moved with Super and the
arrows it shows no focus ring, even on a button clicked in an earlier showing, while Tab still brings the ring to
the button it reaches."""

import time
import unittest

from desktop import screenshot, visible_window_geometry, wait_for, xdotool
from hud_road import HUD, HudRoad
from service import DevService, store_session_token

# The close button, 30 × 30 at the right end of the page's 50-point bar (14 points of padding), with the ring
# 2 points outside it: the box searched for the ring's gold, inside the HUD.
CLOSE_BUTTON = (640 - 14 - 30, 10, 30, 30)
RING_REACH = 6


def is_gold(pixel):
    r, g, b = pixel
    return r > 200 and 160 < g < 220 and b < 130


def gold_around_close_button():
    """How many pixels of the ring's gold lie around the close button, as the screen shows it now."""
    x, y, _, _ = visible_window_geometry(HUD)
    left, top, width, height = CLOSE_BUTTON
    pixel = screenshot()
    return sum(1 for dx in range(left - RING_REACH, left + width + RING_REACH)
               for dy in range(top - RING_REACH, top + height + RING_REACH) if is_gold(pixel(x + dx, y + dy)))


class HudKeyboard(HudRoad):
    def test_the_arrows_move_it_without_a_ring_and_tab_brings_the_ring(self):
        service = DevService()
        self.addCleanup(service.stop)
        store_session_token(service.sign_in("student@example.org"), service.url)
        self.launch(service.url)
        self.circle_and_ask_why()
        time.sleep(1.5)  # the answer arrives and the page settles
        # Closed with a click, the close button had the focus when the HUD went away.
        x, y, _, _ = visible_window_geometry(HUD)
        left, top, width, height = CLOSE_BUTTON
        xdotool("mousemove", str(x + left + width // 2), str(y + top + height // 2), "click", "1")
        self.assertTrue(wait_for(lambda: not visible_window_geometry(HUD)), "the close button hides the HUD")
        self.circle_and_ask_why()
        time.sleep(1.5)

        start = visible_window_geometry(HUD)
        xdotool("keydown", "super", "sleep", "0.1", "key", "Down", "sleep", "0.2", "key", "Left", "sleep", "0.2",
                "key", "Left", "sleep", "0.1", "keyup", "super")
        self.assertTrue(wait_for(lambda: visible_window_geometry(HUD)[:2] != start[:2]), "Super+arrows move the HUD")
        time.sleep(0.5)
        self.assertEqual(gold_around_close_button(), 0, "no focus ring on the close button after moving")

        # The account button comes first in the bar, the close button next.
        xdotool("key", "Tab", "sleep", "0.2", "key", "Tab")
        self.assertTrue(wait_for(lambda: gold_around_close_button() > 60), "Tab brings the ring to the close button")


if __name__ == "__main__":
    unittest.main()
