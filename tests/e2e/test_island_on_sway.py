"""The island on headless sway, read as a screen reader reads it: a circle asked about at the development service
finds a clip, and the pointer arriving at the top centre opens the island on its row."""

import os
import select
import subprocess
import tempfile
import time
import unittest

import accessibility as a11y
from desktop import APPLICATION_ID, owns_bus_name, start_orbel, stop_orbel, wait_for
from service import DevService, configure_server, store_session_token
from sway import WIDTH, Hands, circle_steps, show_picture

CENTRE, RADIUS = (500, 450), 100
EMAIL = "student@example.org"
# The island's surface is its whole canvas, 604 × 540 at the top centre; only the band of the pill takes the pointer.
# A window of another program lies beneath that surface, beside the pill, away from the loop and the ask panel.
BESIDE_THE_PILL = (WIDTH // 2 - 280, 110)


class IslandOnSway(unittest.TestCase):
    def setUp(self):
        self.service = DevService()
        self.addCleanup(self.service.stop)
        configure_server(self.service.url)
        self.token = self.service.sign_in(EMAIL)
        store_session_token(self.token, self.service.url)
        words = os.path.join(tempfile.mkdtemp(), "words.png")
        subprocess.run(["convert", "-size", "180x70", "xc:white", "-fill", "black", "-pointsize", "30", "-gravity",
                        "center", "-annotate", "+0+0", "chain rule", words], check=True)
        self.addCleanup(show_picture(words, CENTRE[0] - 90, CENTRE[1] - 35).kill)
        self.hands = Hands()
        self.addCleanup(self.hands.close)
        self.orbel = start_orbel()
        self.addCleanup(stop_orbel, self.orbel)
        self.assertTrue(wait_for(lambda: owns_bus_name(APPLICATION_ID), timeout=20), "the application took its name")
        self.app = a11y.application()

    def library(self):
        return self.service.call("GET", "/api/translate/clips", cookie=f"orbel_tr_session={self.token}")["clips"]

    def button(self, name, timeout=10):
        return a11y.wait_for_node(self.app, a11y.named(name, a11y.PUSH_BUTTON), timeout=timeout)

    def open(self):
        return bool(a11y.find_all(self.app, a11y.named("Collapse", a11y.PUSH_BUTTON)))

    def presses_on(self, viewer):
        """The distinct presses a picture's window reports (GTK on sway hands the window each press twice)."""
        output, wait = b"", 10
        while select.select([viewer.stdout], [], [], wait)[0]:
            output += os.read(viewer.stdout.fileno(), 4096)
            wait = 0.3
        return set(output.decode().splitlines())

    def circle(self):
        """Alt held round the loop, and let go: the ask panel appears."""
        self.hands.move(CENTRE[0] + RADIUS, CENTRE[1])
        self.hands.key_down("Alt_L")
        self.hands.step("sleep 0.05", *circle_steps(CENTRE, RADIUS))
        self.hands.key_up("Alt_L")
        self.assertIsNotNone(a11y.wait_for_node(self.app, a11y.named("Ask about this", a11y.FRAME)),
                             "the ask panel appears")

    def test_after_a_capture_beneath_it_the_island_lets_clicks_beside_the_pill_through(self):
        target = os.path.join(tempfile.mkdtemp(), "target.png")
        subprocess.run(["convert", "-size", "120x60", "xc:rgb(30,60,220)", target], check=True)
        viewer = show_picture(target, *BESIDE_THE_PILL)
        self.addCleanup(viewer.kill)
        x, y = BESIDE_THE_PILL[0] + 60, BESIDE_THE_PILL[1] + 30
        time.sleep(1)
        self.hands.move(x, y)
        self.hands.click()
        self.assertEqual(self.presses_on(viewer), {"press 1 60 30"}, "before any capture")

        # The loop reaches under the island's surface: it is taken off the screen for the copy and mapped anew.
        self.circle()
        self.hands.move(x, y)
        self.hands.click()
        self.assertEqual(self.presses_on(viewer), {"press 1 60 30"}, "the island took the click beside its pill")
        self.assertFalse(self.open(), "the island opened away from its pill")

    def test_the_pointer_at_the_top_centre_opens_the_island_on_the_clip_the_question_found(self):
        time.sleep(1)
        self.circle()
        self.hands.step("type What is the chain rule?", "key Return")
        self.assertTrue(wait_for(self.library, timeout=30), "the explanation found clips")
        (clip,) = self.library()

        self.assertFalse(self.open(), "the island starts closed")
        # The pointer jumps onto the island, as a person's flick would, with no motion over it after.
        self.hands.move(WIDTH // 2, 300)
        self.hands.move(WIDTH // 2, 3)
        self.assertIsNotNone(self.button("Collapse", timeout=5), "the pointer opens the island")
        self.assertIsNotNone(self.button("Recent 1"))
        row = self.button(clip["title"])
        self.assertIsNotNone(row, "the clip's row is read")
        self.assertEqual(sorted(row.parent.getChildAtIndex(i).name for i in range(row.parent.childCount)
                                if row.parent.getChildAtIndex(i).getRole() == a11y.PUSH_BUTTON),
                         sorted([clip["title"], "Save to Library", "Remove clip"]))

        self.hands.move(WIDTH // 2, 600)
        self.assertTrue(wait_for(lambda: not self.open(), timeout=10),
                        "the pointer leaving closes it")


if __name__ == "__main__":
    unittest.main()
