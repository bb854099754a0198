"""Signing in through the onboarding window of the built program while the desktop's keyring is locked: the window
says that the session could not be kept, and the session still holds for the rest of the run."""

import subprocess
import unittest

import accessibility as a11y
from accessibility import click
from desktop import visible_window_geometry, wait_for
from service import stored_session_token
from test_sign_in import EMAIL, SETUP, SignInRoad


class LockedKeyring(SignInRoad):
    def test_a_session_the_locked_keyring_refuses_is_said_and_holds_for_this_run(self):
        # The desktop's keyring, locked as after a screen lock, once it answers; nobody answers its unlock prompt.
        # This desktop is the test's own: nothing after it needs the keyring open.
        lock = ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                "org.freedesktop.Secret.Service.Lock", "array:objpath:/org/freedesktop/secrets/collection/login"]
        self.assertTrue(wait_for(lambda: subprocess.run(lock, capture_output=True).returncode == 0),
                        "the keyring answers")
        self.launch(self.service.url, returning_user=False)
        window = self.setup_window()
        self.sign_in(window, EMAIL)
        notice = a11y.wait_for_node(window, lambda node: node.getRole() == a11y.LABEL
                                    and node.name.startswith("Signed in for this run only: the password store is "
                                                             "locked"))
        self.assertIsNotNone(notice, "the closing screen says the session could not be kept")
        self.assertFalse(stored_session_token(), "nothing was stored")
        click(a11y.wait_for_node(window, a11y.named("Start using Orbel Zizeriv", a11y.PUSH_BUTTON)))
        self.assertTrue(wait_for(lambda: not visible_window_geometry(SETUP)))

        # The HUD's page carries the session kept in memory: the question is explained and counted.
        token = self.service.sign_in(EMAIL)
        before = self.service.call("GET", "/api/translate/usage", token=token)["weekly"]["remainingPct"]
        self.show_words("chain rule")
        self.circle_and_ask_why()

        def counted():
            return self.service.call("GET", "/api/translate/usage", token=token)["weekly"]["remainingPct"] < before
        self.assertTrue(wait_for(counted, timeout=20), "an explanation, not the sign-in wall")


if __name__ == "__main__":
    unittest.main()
