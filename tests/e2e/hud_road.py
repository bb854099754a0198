"""The road from a circle to the HUD, as the end-to-end tests walk it: the launch against a server, words of
another program to circle, the circle itself and a preset question."""

import os
import subprocess
import tempfile
import time
import unittest

from desktop import (APPLICATION_ID, HEIGHT, ask_panel_card, circle_moves, owns_bus_name, screenshot, start_orbel,
                     stop_orbel, visible_window_geometry, wait_for, xdotool)
from service import configure_server

ASK_PANEL, HUD = "Ask about this", "Orbel Zizeriv"
CENTRE, RADIUS = (400, 450), 100


class HudRoad(unittest.TestCase):
    def launch(self, server_url, settings=None, env=None, returning_user=True):
        """Starts the application against that server, with further settings when given, and waits until it
        owns its name on the bus."""
        configure_server(server_url, settings)
        self.launched = time.monotonic()
        self.orbel = start_orbel(env=env, returning_user=returning_user)
        self.addCleanup(self.quit)
        self.assertTrue(wait_for(lambda: owns_bus_name(APPLICATION_ID)))
        time.sleep(0.5)

    def quit(self):
        subprocess.run(["xdotool", "keyup", "alt"])
        stop_orbel(self.orbel)

    def show_words(self, text):
        """A window of another program showing `text` in large letters, centred on the circle."""
        picture = os.path.join(tempfile.mkdtemp(), "words.png")
        subprocess.run(["convert", "-size", "180x70", "xc:white", "-fill", "black", "-pointsize", "30", "-gravity",
                        "center", "-annotate", "+0+0", text, picture], check=True)
        viewer = subprocess.Popen([os.environ["ORBEL_SHOW_PICTURE"], picture, str(CENTRE[0] - 90),
                                   str(CENTRE[1] - 35)])
        self.addCleanup(viewer.kill)
        time.sleep(0.8)

    @staticmethod
    def circle(centre=CENTRE, radius=RADIUS):
        """Holds Alt and moves the pointer once around the circle, as a person draws the loop."""
        xdotool("mousemove", str(centre[0] + radius), str(centre[1]), "sleep", "0.1", "keydown", "alt",
                "sleep", "0.05", *circle_moves(centre, radius), "keyup", "alt")

    def circle_and_ask_why(self):
        self.circle()
        self.assertTrue(wait_for(lambda: visible_window_geometry(ASK_PANEL)), "the ask panel appears")
        x, y, _, _ = ask_panel_card()
        # "Why?" is the second pill of the bottom row.
        xdotool("mousemove", str(x + 10 + 62 + 6 + 31), str(y + 71), "click", "1")
        self.assertTrue(wait_for(lambda: visible_window_geometry(HUD)), "the HUD appears")

    def assert_hud_beside_the_loop(self):
        x, y, width, height = visible_window_geometry(HUD)
        self.assertEqual((width, height), (640, 690))
        self.assertAlmostEqual(x, CENTRE[0] + RADIUS + 14, delta=3)
        # Centred on the loop, then kept 14 points inside the screen.
        self.assertAlmostEqual(y, max(14, min(CENTRE[1] - height / 2, HEIGHT - height - 14)), delta=3)

    @staticmethod
    def offline_notice_shown():
        """Whether the HUD shows the offline notice's light card."""
        where = visible_window_geometry(HUD)
        if not where:
            return False
        r, g, b = screenshot()(where[0] + 60, where[1] + 40)
        return min(r, g, b) > 0xe0
