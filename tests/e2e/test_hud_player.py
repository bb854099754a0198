"""A clip played inside the HUD's page of the built program: the page embeds the player from the embed origin the
settings name, and a person's click on the clip loads it there, in place, instead of handing it to the browser."""

import unittest

import accessibility as a11y
from accessibility import click
from desktop import visible_window_geometry, wait_for, xdotool
from embed_origin import StandInEmbedOrigin
from hud_road import HUD, HudRoad
from service import DevService, store_session_token


class HudPlayer(HudRoad):
    def test_a_clicked_clip_plays_inside_the_page_from_the_embed_origin(self):
        embed = StandInEmbedOrigin()
        self.addCleanup(embed.stop)
        service = DevService("--video-embed-origin", embed.url)
        self.addCleanup(service.stop)
        store_session_token(service.sign_in("player@example.org"), service.url)
        self.show_words("chain rule")
        self.launch(service.url, {"orbel.playerEmbedOrigin": embed.url, "orbel.playerPageBase": embed.url})
        self.circle_and_ask_why()

        frame = a11y.wait_for_node(a11y.application(), a11y.named(HUD, a11y.FRAME))
        self.assertIsNotNone(frame, "the HUD is on the accessibility bus by its title")

        x, y, width, height = visible_window_geometry(HUD)

        def clip_button():
            # The clips follow the explanation, below the fold: a person scrolls down to them.
            xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "--repeat", "3", "5")
            page = a11y.web_document(frame, timeout=0)
            # A clip's button reads its title and its stretch of the video, "m:ss–m:ss" or "Full".
            found = page and a11y.find_all(page, lambda node: node.getRole() == a11y.PUSH_BUTTON
                                           and ("\u2013" in (node.name or "") or "Full" in (node.name or "")))
            return found[0] if found else None
        def names():
            page = a11y.web_document(frame, timeout=0)
            return [node.name for node in a11y.find_all(page, lambda node: node.getRole() == a11y.PUSH_BUTTON)]
        self.assertTrue(wait_for(clip_button, timeout=20), f"the page lists the clips it found; buttons: {names()}")
        click(clip_button())
        self.assertTrue(wait_for(lambda: any(path.startswith("/embed/") for path in embed.paths), timeout=15),
                        "the player's page was asked for from the embed origin")


if __name__ == "__main__":
    unittest.main()
