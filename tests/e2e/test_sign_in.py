"""A new user's first minute in the built program, against the development service: the onboarding window found
and driven as a person with a screen reader would (AT-SPI to find, xdotool to type and click), then a circle
that is explained because the user is signed in."""

import os
import re
import subprocess
import tempfile
import time
import unittest

import accessibility as a11y
from desktop import (APPLICATION_ID, ask_panel_card, circle_moves, start_orbel, visible_window_geometry, wait_for,
                     xdotool)
from service import DevService, configure_server

SETUP, ASK_PANEL, HUD = "Orbel Zizeriv Setup", "Ask about this", "Orbel Zizeriv"
CENTRE, RADIUS = (400, 450), 100
EMAIL = "first.minute@example.org"


def click(node):
    x, y = a11y.centre(node)
    xdotool("mousemove", str(x), str(y), "sleep", "0.1", "click", "1")


def stored_token():
    result = subprocess.run(["secret-tool", "lookup", "service", "com.orbel.translate.auth",
                             "account", "device-session-token"], capture_output=True, text=True)
    return result.stdout.strip()


def files_containing(text, folders):
    found = []
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in names:
                path = os.path.join(root, name)
                try:
                    with open(path, "rb") as file:
                        if text.encode() in file.read():
                            found.append(path)
                except OSError:
                    pass
    return found


def show_words(text):
    """A window of another program showing `text`, centred on the circle."""
    picture = os.path.join(tempfile.mkdtemp(), "words.png")
    subprocess.run(["convert", "-size", "180x70", "xc:white", "-fill", "black", "-pointsize", "30", "-gravity",
                    "center", "-annotate", "+0+0", text, picture], check=True)
    viewer = subprocess.Popen([os.environ["ORBEL_SHOW_PICTURE"], picture, str(CENTRE[0] - 90), str(CENTRE[1] - 35)])
    time.sleep(0.8)
    return viewer


def circle_and_ask_why(test):
    viewer = show_words("chain rule")
    test.addCleanup(viewer.kill)
    xdotool("mousemove", str(CENTRE[0] + RADIUS), str(CENTRE[1]), "sleep", "0.1", "keydown", "alt",
            "sleep", "0.05", *circle_moves(CENTRE, RADIUS), "keyup", "alt")
    test.assertTrue(wait_for(lambda: visible_window_geometry(ASK_PANEL)), "the ask panel appears")
    x, y, _, _ = ask_panel_card()
    xdotool("mousemove", str(x + 10 + 62 + 6 + 31), str(y + 71), "click", "1")  # "Why?"
    test.assertTrue(wait_for(lambda: visible_window_geometry(HUD)), "the HUD appears")


class FirstMinute(unittest.TestCase):
    def setUp(self):
        self.service = DevService()
        self.addCleanup(self.service.stop)
        configure_server(self.service.url)
        self.started = time.monotonic()
        self.orbel = start_orbel(returning_user=False)
        self.addCleanup(self.quit)

    def quit(self):
        subprocess.run(["xdotool", "keyup", "alt"])
        self.orbel.terminate()
        self.orbel.communicate(timeout=10)

    def setup_window(self):
        self.assertTrue(wait_for(lambda: visible_window_geometry(SETUP)), "the onboarding window appears")
        app = a11y.application()
        frame = a11y.wait_for_node(app, a11y.named(SETUP, a11y.FRAME))
        self.assertIsNotNone(frame, "the window is on the accessibility bus by its title")
        return frame

    def sign_in(self, window):
        field = a11y.wait_for_node(window, a11y.named("you@example.com", a11y.TEXT))
        self.assertIsNotNone(field, "the e-mail field")
        send = a11y.wait_for_node(window, a11y.named("Continue →", a11y.PUSH_BUTTON))
        self.assertFalse(a11y.enabled(send), "no code without an address")
        click(field)
        xdotool("type", "--delay", "15", EMAIL)
        self.assertTrue(wait_for(lambda: a11y.enabled(send)))
        click(send)

        hint = a11y.wait_for_node(window, lambda node: node.getRole() == a11y.LABEL
                                  and node.name.startswith("Local code: "))
        self.assertIsNotNone(hint, "the development service's code is shown")
        code = hint.name[len("Local code: "):]
        self.assertRegex(code, r"^\d{8}$")
        xdotool("type", "--delay", "15", code)  # the code field has the focus already
        verify = a11y.wait_for_node(window, a11y.named("Verify & Continue", a11y.PUSH_BUTTON))
        self.assertTrue(wait_for(lambda: a11y.enabled(verify)))
        click(verify)

    def test_from_a_fresh_profile_to_an_explanation(self):
        window = self.setup_window()
        self.assertGreaterEqual(time.monotonic() - self.started, 0.35, "shown after the launch settles")
        self.sign_in(window)

        # The test desktop grants both permissions, so the closing screen comes next.
        start = a11y.wait_for_node(window, a11y.named("Start using Orbel Zizeriv", a11y.PUSH_BUTTON))
        self.assertIsNotNone(start, "the ready screen follows the sign-in")
        token = stored_token()
        self.assertTrue(token, "the Secret Service holds the session token")
        click(start)
        self.assertTrue(wait_for(lambda: not visible_window_geometry(SETUP)), "finishing closes the window")

        # The account entry shows who is signed in and the weekly allowance the service reports.
        subprocess.run(["gapplication", "action", APPLICATION_ID, "account"], check=True)
        self.assertTrue(wait_for(lambda: visible_window_geometry(SETUP)))
        usage = self.service.call("GET", "/api/translate/usage", token=token)["weekly"]
        line = a11y.wait_for_node(window, lambda node: node.getRole() == a11y.LABEL and "% left · " in node.name)
        self.assertIsNotNone(line, "the usage line")
        self.assertTrue(re.match(rf"^{round(usage['remainingPct'])}% left · ", line.name), line.name)
        self.assertIsNotNone(a11y.find_all(window, a11y.named(EMAIL, a11y.LABEL)), "the signed-in address")
        click(a11y.wait_for_node(window, a11y.named("Done", a11y.PUSH_BUTTON)))
        self.assertTrue(wait_for(lambda: not visible_window_geometry(SETUP)))

        # Circled and asked, the page explains, which the service counts against the allowance.
        circle_and_ask_why(self)

        def counted():
            now = self.service.call("GET", "/api/translate/usage", token=token)["weekly"]["remainingPct"]
            return now < usage["remainingPct"]
        self.assertTrue(wait_for(counted, timeout=20), "an explanation, not the sign-in wall")

        home = os.environ["HOME"]
        folders = [os.environ[name] for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME")] + [home]
        self.assertEqual(files_containing(token, folders), [], "the token is in no file the application wrote")


if __name__ == "__main__":
    unittest.main()
