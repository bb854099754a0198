"""Signing in through the onboarding window of the built program, against the development service, found and
driven as a person with a screen reader would (AT-SPI to find, xdotool to type and click): a new user's first
minute, then a circle that is explained because the user is signed in; and a signed-out user who meets the HUD's
sign-in wall and signs in from it."""

import os
import re
import subprocess
import time
import unittest

import accessibility as a11y
from accessibility import click
from desktop import APPLICATION_ID, visible_window_geometry, wait_for, xdotool
from hud_road import HUD, HudRoad
from service import DevService, stored_session_token

SETUP = "Orbel Zizeriv Setup"
EMAIL = "first.minute@example.org"
WALL = "Sign in to get explanations"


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


class SignInRoad(HudRoad):
    def setUp(self):
        self.service = DevService()
        self.addCleanup(self.service.stop)

    def setup_window(self):
        self.assertTrue(wait_for(lambda: visible_window_geometry(SETUP)), "the onboarding window appears")
        frame = a11y.wait_for_node(a11y.application(), a11y.named(SETUP, a11y.FRAME))
        self.assertIsNotNone(frame, "the window is on the accessibility bus by its title")
        return frame

    def sign_in(self, window, email):
        field = a11y.wait_for_node(window, a11y.named("you@example.com", a11y.TEXT))
        self.assertIsNotNone(field, "the e-mail field")
        send = a11y.wait_for_node(window, a11y.named("Continue →", a11y.PUSH_BUTTON))
        self.assertFalse(a11y.enabled(send), "no code without an address")
        click(field)
        xdotool("type", "--delay", "15", email)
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


class FirstMinute(SignInRoad):
    def test_from_a_fresh_profile_to_an_explanation(self):
        self.launch(self.service.url, returning_user=False)
        window = self.setup_window()
        self.assertGreaterEqual(time.monotonic() - self.launched, 0.35, "shown after the launch settles")
        self.sign_in(window, EMAIL)

        # The test desktop grants both permissions, so the closing screen comes next.
        start = a11y.wait_for_node(window, a11y.named("Start using Orbel Zizeriv", a11y.PUSH_BUTTON))
        self.assertIsNotNone(start, "the ready screen follows the sign-in")
        token = stored_session_token()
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
        self.assertTrue(a11y.find_all(window, a11y.named(EMAIL, a11y.LABEL)), "the signed-in address")
        click(a11y.wait_for_node(window, a11y.named("Done", a11y.PUSH_BUTTON)))
        self.assertTrue(wait_for(lambda: not visible_window_geometry(SETUP)))

        # Circled and asked, the page explains, which the service counts against the allowance.
        self.show_words("chain rule")
        self.circle_and_ask_why()

        def counted():
            now = self.service.call("GET", "/api/translate/usage", token=token)["weekly"]["remainingPct"]
            return now < usage["remainingPct"]
        self.assertTrue(wait_for(counted, timeout=20), "an explanation, not the sign-in wall")

        home = os.environ["HOME"]
        folders = [os.environ[name] for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME")] + [home]
        self.assertEqual(files_containing(token, folders), [], "the token is in no file the application wrote")


def window_id(title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], capture_output=True,
                           text=True).stdout.split()
    return int(found[-1]) if found else None


def active_window():
    found = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True).stdout.split()
    return int(found[0]) if found else None


class SignInWall(SignInRoad):
    def test_the_walls_sign_in_brings_up_the_account_entry_and_signing_in_there_answers_the_question(self):
        self.launch(self.service.url)
        self.show_words("chain rule")
        self.circle_and_ask_why()
        frame = a11y.wait_for_node(a11y.application(), a11y.named(HUD, a11y.FRAME))
        self.assertIsNotNone(frame, "the HUD is on the accessibility bus by its title")
        page = a11y.web_document(frame)
        self.assertIsNotNone(page, "the HUD's page is on the accessibility bus")
        wall = a11y.wait_for_node(page, a11y.named(WALL, a11y.HEADING))
        self.assertIsNotNone(wall, "a signed-out user's question meets the page's sign-in wall")
        # The wall's own button, beside its heading; the page's header has a "Sign in" of its own.
        beside = [wall.parent.getChildAtIndex(i) for i in range(wall.parent.childCount)]
        sign_in = [node for node in beside if a11y.named("Sign in", a11y.PUSH_BUTTON)(node)]
        self.assertEqual(len(sign_in), 1, [node.name for node in beside])
        self.assertFalse(visible_window_geometry(SETUP))

        click(sign_in[0])
        window = self.setup_window()
        # Signed out, the account entry is the sign-in screen; the setup guide would open on a permission step.
        self.assertTrue(a11y.wait_for_node(window, a11y.named("you@example.com", a11y.TEXT)), "the e-mail field")
        # The HUD floats above every window of the application: it steps aside for the sign-in.
        self.assertTrue(wait_for(lambda: not visible_window_geometry(HUD)), "the HUD makes way")
        self.assertTrue(wait_for(lambda: active_window() == window_id(SETUP)), "the sign-in screen has the keyboard")
        self.sign_in(window, "wall@example.org")

        # Signed in there, the HUD comes back, loads its page with the new session and asks the waiting question
        # again: the wall gives way to the explanation, which the service counts against the new account.
        self.assertTrue(wait_for(stored_session_token), "the Secret Service holds the session token")
        token = stored_session_token()

        def explained():
            return self.service.call("GET", "/api/translate/usage", token=token)["weekly"]["remainingPct"] < 100
        self.assertTrue(wait_for(explained, timeout=20), "the question that met the wall is asked again")
        self.assertTrue(visible_window_geometry(HUD), "the HUD is back")
        self.assertFalse(a11y.find_all(a11y.web_document(frame), a11y.named(WALL, a11y.HEADING)))


if __name__ == "__main__":
    unittest.main()
