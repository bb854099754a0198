"""The island on headless sway, read as a screen reader reads it: a circle asked about at the development service
finds a clip, and the pointer arriving at the top centre opens the island on its row."""

import os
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

    def test_the_pointer_at_the_top_centre_opens_the_island_on_the_clip_the_question_found(self):
        time.sleep(1)
        self.hands.move(CENTRE[0] + RADIUS, CENTRE[1])
        self.hands.key_down("Alt_L")
        self.hands.step("sleep 0.05", *circle_steps(CENTRE, RADIUS))
        self.hands.key_up("Alt_L")
        self.assertIsNotNone(a11y.wait_for_node(self.app, a11y.named("Ask about this", a11y.FRAME)),
                             "the ask panel appears")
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
