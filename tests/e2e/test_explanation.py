"""From a circle to an explanation in the built program, against the development service and a recording stand-in
for it: synthetic input in, HTTP exchanges, window geometry and pixels out."""

import unittest

from capture_image import png_from_data_url, rgb_pixels
from cards import golden
from desktop import visible_window_geometry, wait_for, xdotool
from hud_road import HUD, HudRoad
from service import DevService, RecordingService, closed_port_url, store_session_token

WHY = "Why is this true and why does this step work?"


def golden_pixels(png):
    """How many pixels of the picture have the trail's gold; the capture's own mark is red."""
    rgb, _, _ = rgb_pixels(png)
    return sum(golden(rgb[i:i + 3]) for i in range(0, len(rgb), 3))


class Explanation(HudRoad):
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
        png = png_from_data_url(payload["imageBase64"])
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
        store_session_token(token, service.url)
        before = service.call("GET", "/api/translate/usage", token=token)["weekly"]["remainingPct"]
        self.show_words("chain rule")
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
        self.assertTrue(wait_for(self.offline_notice_shown, timeout=15), "the offline notice is shown")


if __name__ == "__main__":
    unittest.main()
