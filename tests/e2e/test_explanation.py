"""From a circle to an explanation in the built program, against the development service and a recording stand-in
for it: synthetic input in, HTTP exchanges, window geometry and pixels out."""

import base64
import os
import subprocess
import tempfile
import time
import unittest

from desktop import (APPLICATION_ID, HEIGHT, circle_moves, owns_bus_name, screenshot, start_orbel,
                     visible_window_geometry, wait_for, xdotool)
from service import (DevService, RecordingService, closed_port_url, configure_server, store_session_token)

ASK_PANEL, HUD = "Ask about this", "Orbel Zizeriv"
CENTRE, RADIUS = (400, 450), 100
WHY = "Why is this true and why does this step work?"


def golden_pixels(png):
    """How many pixels of the picture have the trail's gold; the capture's own mark is red."""
    rgb = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png, capture_output=True,
                         check=True).stdout
    return sum(1 for i in range(0, len(rgb), 3)
               if rgb[i] > 100 and rgb[i] > rgb[i + 1] + 15 and rgb[i + 1] > rgb[i + 2] + 30)


def show_words(text):
    """A window of another program showing `text` in large letters, centred on the circle."""
    picture = os.path.join(tempfile.mkdtemp(), "words.png")
    subprocess.run(["convert", "-size", "180x70", "xc:white", "-fill", "black", "-pointsize", "30", "-gravity",
                    "center", "-annotate", "+0+0", text, picture], check=True)
    viewer = subprocess.Popen([os.environ["ORBEL_SHOW_PICTURE"], picture, str(CENTRE[0] - 90), str(CENTRE[1] - 35)])
    time.sleep(0.8)
    return viewer


class Explanation(unittest.TestCase):
    def launch(self, server_url):
        configure_server(server_url)
        self.orbel = start_orbel()
        self.addCleanup(self.quit)
        self.assertTrue(wait_for(lambda: owns_bus_name(APPLICATION_ID)))
        time.sleep(0.5)

    def quit(self):
        subprocess.run(["xdotool", "keyup", "alt"])
        self.orbel.terminate()
        self.orbel.communicate(timeout=10)

    def circle_and_ask_why(self):
        xdotool("mousemove", str(CENTRE[0] + RADIUS), str(CENTRE[1]), "sleep", "0.1", "keydown", "alt",
                "sleep", "0.05", *circle_moves(CENTRE, RADIUS), "keyup", "alt")
        self.assertTrue(wait_for(lambda: visible_window_geometry(ASK_PANEL)), "the ask panel appears")
        x, y, _, _ = visible_window_geometry(ASK_PANEL)
        # "Why?" is the second pill of the bottom row.
        xdotool("mousemove", str(x + 10 + 62 + 6 + 31), str(y + 71), "click", "1")
        self.assertTrue(wait_for(lambda: visible_window_geometry(HUD)), "the HUD appears")

    def assert_hud_beside_the_loop(self):
        x, y, width, height = visible_window_geometry(HUD)
        self.assertEqual((width, height), (640, 690))
        self.assertAlmostEqual(x, CENTRE[0] + RADIUS + 14, delta=3)
        # Centred on the loop, then kept 14 points inside the screen.
        self.assertAlmostEqual(y, max(14, min(CENTRE[1] - height / 2, HEIGHT - height - 14)), delta=3)

    def test_the_page_receives_exactly_the_image_and_the_question(self):
        service = RecordingService()
        self.addCleanup(service.stop)
        self.launch(service.url)
        self.circle_and_ask_why()
        self.assert_hud_beside_the_loop()
        self.assertTrue(wait_for(lambda: service.payloads), "the page was handed the payload")
        payload = service.payloads[0]
        self.assertEqual(set(payload), {"imageBase64", "question"})
        self.assertEqual(payload["question"], WHY)
        prefix = "data:image/png;base64,"
        self.assertTrue(payload["imageBase64"].startswith(prefix))
        png = base64.b64decode(payload["imageBase64"][len(prefix):], validate=True)
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(golden_pixels(png), 0, "the trail is hidden before the pixels are read")

        # Super+\ hides and shows it again where it was.
        where = visible_window_geometry(HUD)
        xdotool("key", "super+backslash")
        self.assertTrue(wait_for(lambda: not visible_window_geometry(HUD)), "Super+\\ hides the HUD")
        xdotool("key", "super+backslash")
        self.assertTrue(wait_for(lambda: visible_window_geometry(HUD)), "Super+\\ shows it again")
        self.assertEqual(visible_window_geometry(HUD), where)
        self.assertEqual(len(service.payloads), 1, "showing it again hands the page nothing new")

    def test_a_signed_in_explanation_counts_and_files_the_clips_it_found(self):
        service = DevService()
        self.addCleanup(service.stop)
        token = service.sign_in("student@example.org")
        store_session_token(token)
        before = service.call("GET", "/api/translate/usage", token=token)["weekly"]["remainingPct"]
        viewer = show_words("chain rule")
        self.addCleanup(viewer.kill)
        self.launch(service.url)
        self.circle_and_ask_why()
        self.assert_hud_beside_the_loop()

        def counted():
            return service.call("GET", "/api/translate/usage", token=token)["weekly"]["remainingPct"] < before
        self.assertTrue(wait_for(counted, timeout=20), "the explanation was counted against the allowance")
        clips = service.call("GET", "/api/translate/clips", cookie=f"orbel_tr_session={token}")["clips"]
        self.assertTrue(clips, "the matched clips are in the student's library")
        self.assertTrue(all(not clip.get("saved") for clip in clips))

    def test_an_unreachable_service_shows_the_offline_notice(self):
        self.launch(closed_port_url())
        self.circle_and_ask_why()
        x, y, _, _ = visible_window_geometry(HUD)

        def notice_shown():
            r, g, b = screenshot()(x + 60, y + 40)
            return min(r, g, b) > 0xe0  # the notice's light card
        self.assertTrue(wait_for(notice_shown, timeout=15), "the offline notice is shown")


if __name__ == "__main__":
    unittest.main()
