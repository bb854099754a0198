"""The island in the built program: the clips an explanation found, read as a screen reader reads them, starred
into the student's library at the development service, played inside the island from a stand-in embed origin, and
a sign-in from its profile pane."""

import os
import re
import subprocess
import time
import unittest

import accessibility as a11y
from desktop import screenshot, wait_for, xdotool
from embed_origin import StandInEmbedOrigin
from hud_road import HudRoad
from service import DevService

MID = 720
SNAPSHOTS = os.environ.get("ORBEL_SNAPSHOTS", os.getcwd())


def save_screenshot(name):
    subprocess.run(["import", "-window", "root", os.path.join(SNAPSHOTS, f"{name}.png")], check=False)


class Island(HudRoad):
    def launch(self, service, embed):
        super().launch(service.url, {"orbel.playerEmbedOrigin": embed.url, "orbel.playerPageBase": embed.url})
        self.app = a11y.application()

    def showing(self, role, name=None):
        return a11y.find_all(self.app, lambda node: node.getRole() == role and (name is None or node.name == name))

    def button(self, name, timeout=10):
        button = a11y.wait_for_node(self.app, a11y.named(name, a11y.PUSH_BUTTON), timeout=timeout)
        self.assertIsNotNone(button, f"a button {name!r} is shown; buttons: "
                                     f"{[node.name for node in self.showing(a11y.PUSH_BUTTON)]}")
        return button

    def open_by_hovering(self):
        xdotool("mousemove", str(MID), "300", "sleep", "0.1", "mousemove", str(MID), "3")
        self.button("Collapse", timeout=5)

    def sign_in_from_the_profile_pane(self, address):
        self.open_by_hovering()
        a11y.press(self.button("Sign in"))
        self.button("Clips")

        email = self.showing(a11y.TEXT)[0]
        xdotool("mousemove", *map(str, a11y.centre(email)), "click", "1", "sleep", "0.2",
                "type", "--delay", "15", address)
        send = self.button("Send code →")
        self.assertTrue(wait_for(lambda: a11y.enabled(send)), "the address enables the send button")
        a11y.press(send)

        def local_code():
            for label in self.showing(a11y.LABEL):
                match = re.fullmatch(r"Local code: (\d{8})", label.name or "")
                if match:
                    return match.group(1)
            return None
        self.assertTrue(wait_for(local_code, timeout=10), "the development service's code is shown")
        code = local_code()
        field = self.showing(a11y.TEXT)[0]
        xdotool("mousemove", *map(str, a11y.centre(field)), "click", "1", "sleep", "0.2",
                "type", "--delay", "15", code)
        verify = self.button("Verify")
        self.assertTrue(wait_for(lambda: a11y.enabled(verify)))
        a11y.press(verify)
        self.button("Sign out")
        self.assertTrue(self.showing(a11y.LABEL, address))
        self.assertTrue(self.showing(a11y.LABEL, "Signed in."))
        save_screenshot("e2e-island-signed-in")
        # Closed again, so that the circle has the screen to itself.
        a11y.press(self.button("Collapse"))
        xdotool("mousemove", "300", "600")
        self.assertTrue(wait_for(lambda: not self.showing(a11y.PUSH_BUTTON, "Collapse")))

    def test_signed_in_from_the_island_its_found_clips_show_in_recent_a_star_saves_one_and_one_plays(self):
        service = DevService()
        self.addCleanup(service.stop)
        embed = StandInEmbedOrigin()
        self.addCleanup(embed.stop)
        self.launch(service, embed)
        self.sign_in_from_the_profile_pane("student@example.org")
        token = service.sign_in("student@example.org")
        self.show_words("chain rule")
        self.circle_and_ask_why()

        def library():
            return service.call("GET", "/api/translate/clips", cookie=f"orbel_tr_session={token}")["clips"]
        self.assertTrue(wait_for(lambda: library(), timeout=20), "the explanation found clips")
        titles = [clip["title"] for clip in library()]

        self.open_by_hovering()
        for title in titles:
            self.button(title)
        self.button(f"Recent {len(titles)}")
        self.button("★ Saved 0")
        save_screenshot("e2e-island-recent")

        # The star beside the first row's play button.
        play = self.button(titles[0])
        row = play.parent
        star = [row.getChildAtIndex(i) for i in range(row.childCount)
                if row.getChildAtIndex(i).name == "Save to Library"][0]
        a11y.press(star)
        self.assertTrue(wait_for(lambda: any(c["title"] == titles[0] and c.get("saved") for c in library())),
                        "the service stores the star")
        self.button(f"Recent {len(titles) - 1}")

        # Playing the saved clip from its tab grows the island to the player and loads the embed page from the
        # embed origin.
        a11y.press(self.button("★ Saved 1"))
        a11y.press(self.button(titles[0]))
        self.assertTrue(wait_for(lambda: any(p.startswith("/embed/") for p in embed.paths), timeout=20),
                        "the player asked the embed origin")
        path = next(p for p in embed.paths if p.startswith("/embed/"))
        self.assertIn("autoplay=1", path)
        self.button("Library")
        time.sleep(1.0)
        pixel = screenshot()
        self.assertTrue(wait_for(lambda: screenshot()(MID, 150)[1] > 120, timeout=10),
                        "the stand-in player shows inside the island")
        # The player is 544 wide: dark just inside its edges, the desktop just outside.
        self.assertLess(max(pixel(MID - 268, 300)), 40)
        save_screenshot("e2e-island-player")


if __name__ == "__main__":
    unittest.main()
