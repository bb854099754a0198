"""The test desktop on headless sway works end to end: a window of ours maps where it asks, grim reads its pixels,
and the pointer and Alt of the input tool reach it as a person's hands would."""

import os
import select
import subprocess
import tempfile
import unittest

from desktop import wait_for
from sway import HEIGHT, WIDTH, Hands, screenshot, show_picture, swaymsg

LEFT, TOP = 300, 200
RED, BLUE = (230, 20, 40), (30, 60, 220)


class WaylandDesktop(unittest.TestCase):
    def setUp(self):
        # A picture red on its left half and blue on its right, 200 × 120.
        self.picture = os.path.join(tempfile.mkdtemp(), "halves.png")
        subprocess.run(["convert", "-size", "100x120", "xc:rgb(230,20,40)", "-size", "100x120", "xc:rgb(30,60,220)",
                        "+append", self.picture], check=True)
        self.viewer = show_picture(self.picture, LEFT, TOP)
        self.addCleanup(self.viewer.communicate)
        self.addCleanup(self.viewer.terminate)

    def presses_reported(self):
        """The distinct presses the window reports for one click (GTK on sway hands the window each press twice)."""
        output, wait = b"", 10
        while select.select([self.viewer.stdout], [], [], wait)[0]:
            output += os.read(self.viewer.stdout.fileno(), 4096)
            wait = 0.3
        return set(output.decode().splitlines())

    def test_the_output_is_the_test_desktops_size(self):
        (output,) = swaymsg("-t", "get_outputs")
        self.assertEqual((output["rect"]["width"], output["rect"]["height"]), (WIDTH, HEIGHT))

    def test_grim_sees_the_window_where_it_asked_to_be(self):
        def shown():
            screen = screenshot()
            return (screen(LEFT + 50, TOP + 60), screen(LEFT + 150, TOP + 60), screen(LEFT - 1, TOP + 60),
                    screen(LEFT + 200, TOP + 60)) == (RED, BLUE, screen(LEFT - 1, TOP + 60), screen(0, 0))

        self.assertTrue(wait_for(shown, timeout=10), "the picture's halves are not where the window was placed")
        region = screenshot((LEFT + 90, TOP + 10, 20, 10))
        self.assertEqual((region.width, region.height), (20, 10))
        self.assertEqual((region(9, 0), region(10, 0)), (RED, BLUE))

    def test_the_pointer_and_a_held_alt_reach_the_window(self):
        with Hands() as hands:
            hands.move(LEFT + 20, TOP + 30)
            hands.click()
            self.assertEqual(self.presses_reported(), {"press 1 20 30"})
            hands.key_down("Alt_L")
            hands.move(LEFT + 150, TOP + 100)
            hands.click(3)
            self.assertEqual(self.presses_reported(), {"press 3 150 100 alt"})
            hands.key_up("Alt_L")
            hands.click()
            self.assertEqual(self.presses_reported(), {"press 1 150 100"})


if __name__ == "__main__":
    unittest.main()
