"""The circle gesture of the built program, seen from outside: synthetic input in, screen pixels out. Runs on a
desktop of its own, with or without a compositor."""

import math
import os
import subprocess
import time
import unittest

from desktop import (APPLICATION_ID, HEIGHT, WIDTH, ask_panel_card, circle_moves as circle_path, owns_bus_name,
                     screenshot, settled_screenshot, start_orbel, stop_orbel, visible_window_geometry, wait_for,
                     xdotool)

# Without a compositor nothing can blend: the loop is drawn as a solid ring and its inside left untouched.
COMPOSITED = os.environ.get("ORBEL_TEST_COMPOSITOR", "1") == "1"
CENTRE, RADIUS = (720, 450), 80


def circle_moves(radius=RADIUS):
    return circle_path(CENTRE, radius)


def golden(pixel):
    r, g, b = pixel
    return r > 100 and r > g + 15 and g > b + 30


def ring_is_golden(shot, radius=RADIUS):
    """Whether, all the way round, some pixel near the circle's line is golden."""
    for degrees in range(0, 360, 15):
        angle = math.radians(degrees)
        if not any(golden(shot(round(CENTRE[0] + r * math.cos(angle)), round(CENTRE[1] + r * math.sin(angle))))
                   for r in [radius + d / 2 for d in range(-8, 4)]):
            return False
    return True


ASK_PANEL, ISLAND = "Ask about this", "Orbel island"


def changed_outside(before, after, radius, allowed=None):
    """Pixels that changed farther than `radius` from the circle's centre, outside the `allowed` rectangle."""
    def inside_allowed(x, y):
        return allowed and allowed[0] <= x < allowed[0] + allowed[2] and allowed[1] <= y < allowed[1] + allowed[3]

    changed = 0
    for y in range(0, HEIGHT, 3):
        for x in range(0, WIDTH, 3):
            if math.hypot(x - CENTRE[0], y - CENTRE[1]) > radius and not inside_allowed(x, y) \
                    and before(x, y) != after(x, y):
                changed += 1
    return changed


class CircleGesture(unittest.TestCase):
    def setUp(self):
        self.orbel = start_orbel()
        self.addCleanup(self.stop)
        self.assertTrue(wait_for(lambda: owns_bus_name(APPLICATION_ID)), "the application never took its name")
        # The name comes before the windows: the island maps about half a second later, more on a busy machine,
        # and would otherwise count as changed by the loop.
        self.assertTrue(wait_for(lambda: visible_window_geometry(ISLAND)), "the island never appeared")
        self.before = settled_screenshot()

    def stop(self):
        subprocess.run(["xdotool", "keyup", "alt"])
        stop_orbel(self.orbel)

    def assert_filled(self, shot):
        """The finalized loop is filled where the desktop can blend, and leaves its inside alone where not."""
        if COMPOSITED:
            self.assertNotEqual(shot(*CENTRE), self.before(*CENTRE), "the finalized loop is filled")
        else:
            self.assertEqual(shot(*CENTRE), self.before(*CENTRE), "the circled content stays in sight")

    def test_holding_alt_draws_the_golden_trail_then_the_loop_and_the_ask_panel_beside_it(self):
        xdotool("mousemove", str(CENTRE[0] + RADIUS), str(CENTRE[1]), "sleep", "0.1", "keydown", "alt",
                "sleep", "0.05", *circle_moves())
        time.sleep(0.3)
        live = screenshot()
        self.assertTrue(ring_is_golden(live), "the live trail follows the pointer")
        xdotool("keyup", "alt")
        self.assertTrue(wait_for(lambda: visible_window_geometry(ASK_PANEL)), "the ask panel appears")
        # Beside the loop on the right, tops aligned: the loop's right edge plus the 12-point margin.
        x, y, width, height = ask_panel_card()
        panel = visible_window_geometry(ASK_PANEL)  # with its shadow
        self.assertEqual((width, height), (356, 96))
        self.assertAlmostEqual(x, CENTRE[0] + RADIUS + 12, delta=3)
        self.assertAlmostEqual(y, CENTRE[1] - RADIUS, delta=3)
        time.sleep(0.3)
        loop = screenshot()
        self.assertTrue(ring_is_golden(loop))
        self.assert_filled(loop)
        self.assertEqual(changed_outside(self.before, loop, RADIUS + 8, allowed=panel), 0,
                         "the overlay hides nothing of the screen outside the loop and the panel")

        xdotool("key", "Escape")
        self.assertTrue(wait_for(lambda: not visible_window_geometry(ASK_PANEL)), "Escape closes the panel")
        time.sleep(0.3)
        self.assertEqual(changed_outside(self.before, screenshot(), 0), 0, "closing the panel removes the loop")

    def test_the_manual_gesture_from_the_application_action_draws_and_finishes_on_a_click(self):
        xdotool("mousemove", str(CENTRE[0] + RADIUS), str(CENTRE[1]))
        subprocess.run(["gapplication", "action", APPLICATION_ID, "trigger-manual"], check=True)
        time.sleep(0.3)
        xdotool(*circle_moves())
        time.sleep(0.3)
        live = screenshot()
        self.assertTrue(ring_is_golden(live), "the manual gesture draws without Alt")
        self.assertEqual(live(*CENTRE), self.before(*CENTRE), "a live trail is not filled")
        xdotool("click", "1")
        # Finishing shows as the fill; without a compositor, as the trail staying after the click.
        time.sleep(0.5)
        finished = screenshot()
        self.assertTrue(ring_is_golden(finished))
        self.assert_filled(finished)


if __name__ == "__main__":
    unittest.main()
