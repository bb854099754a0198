"""The tray and the onboarding on KDE, read from outside (the tray's D-Bus menu, AT-SPI). Plasma binds no Alt alone,
so the application asks for Alt+Z; the user may bind another key in System Settings, and from then on the texts
name that one, at once and after a restart. Screen Recording reads granted once KWin has handed out its pixels."""

import subprocess
import unittest

import accessibility as a11y
from desktop import APPLICATION_ID, owns_bus_name, start_orbel, wait_for
from kwin import change_shortcut, shortcut_keys
from status_notifier_host import StatusNotifierHost

# Qt's key codes, as KWin's shortcut daemon takes them.
CTRL, ALT, META = 0x04000000, 0x08000000, 0x10000000
STEP = "so Orbel circles while you hold "


class TrayAndOnboardingOnKWin(unittest.TestCase):
    def setUp(self):
        self.host = StatusNotifierHost()
        self.addCleanup(self.host.close)
        self.start()
        # KWin keeps what a test bound for the next one.
        self.addCleanup(change_shortcut, "circle", ALT | ord("Z"))

    def start(self):
        self.host.items.clear()
        self.orbel = start_orbel()
        self.addCleanup(self.stop, self.orbel)
        self.assertTrue(wait_for(lambda: owns_bus_name(APPLICATION_ID), timeout=20), "the application took its name")
        self.assertTrue(self.host.wait_for(lambda: self.host.items, timeout=20), "the tray item registered")
        self.assertTrue(wait_for(lambda: shortcut_keys().get("circle"), timeout=20), "the portal bound the gesture")

    @staticmethod
    def stop(orbel):
        if orbel.poll() is None:
            orbel.terminate()
        orbel.communicate(timeout=10)

    def rows(self):
        return [label for _, label, _, _ in self.host.menu_rows(self.host.items[0])]

    def tray_says(self, *rows):
        return self.host.wait_for(lambda: all(row in self.rows() for row in rows), timeout=10)

    @staticmethod
    def open_step(action="open-accessibility-settings"):
        """A permission step, opened as the tray's row opens it."""
        subprocess.run(["gapplication", "action", APPLICATION_ID, action], check=True)

    @staticmethod
    def step_names(key):
        """Whether the step's text names the key, found afresh as a screen reader finds it."""
        found = lambda: a11y.find_all(a11y.application(), lambda node: node.getRole() == a11y.LABEL and
                                      STEP + key + "." in node.name)
        return wait_for(lambda: bool(found()), timeout=10)

    def test_the_tray_and_the_step_name_the_key_the_user_bound_at_once_and_after_a_restart(self):
        self.assertTrue(self.tray_says("Orbel — Hold Alt+Z & circle · Super+↑↓←→ move", "Hold Alt+Z to Circle: ON"),
                        self.rows())
        self.open_step()
        self.assertTrue(self.step_names("Alt+Z"))

        change_shortcut("circle", CTRL | ALT | ord("C"))
        self.assertTrue(self.tray_says("Orbel — Hold Ctrl+Alt+C & circle · Super+↑↓←→ move",
                                       "Hold Ctrl+Alt+C to Circle: ON", "✓ Accessibility Allowed"), self.rows())
        title = self.host.item_properties(self.host.items[0])["Title"]
        self.assertEqual(title, "Orbel Zizeriv — Hold Ctrl+Alt+C and circle anything · Super + Arrows to move")
        self.assertTrue(self.step_names("Ctrl+Alt+C"), "the open step names the new key")

        # Pausing and resuming declares the shortcuts anew, asking for Alt+Z again: Plasma keeps the user's key.
        for _ in range(2):
            subprocess.run(["gapplication", "action", APPLICATION_ID, "toggle-circling"], check=True)
        self.assertTrue(self.tray_says("Hold Ctrl+Alt+C to Circle: ON"), self.rows())

        self.stop(self.orbel)
        self.start()
        self.assertTrue(self.tray_says("Hold Ctrl+Alt+C to Circle: ON", "✓ Accessibility Allowed"), self.rows())
        self.open_step()
        self.assertTrue(self.step_names("Ctrl+Alt+C"))

    def test_a_gesture_the_user_left_without_a_key_asks_for_one(self):
        change_shortcut("circle")
        self.assertTrue(self.tray_says("Hold the circle shortcut to Circle: ON",
                                       "⚠ Grant Accessibility (Click to open)"), self.rows())
        self.open_step()
        self.assertTrue(a11y.wait_for_node(a11y.application(), a11y.named("Give Orbel's circle shortcut a key", a11y.LABEL)))

        change_shortcut("circle", META | ord("X"))
        self.assertTrue(self.tray_says("Hold Meta+X to Circle: ON", "✓ Accessibility Allowed"), self.rows())

    def test_screen_recording_reads_granted_in_the_tray_and_on_its_step(self):
        self.assertTrue(self.tray_says("✓ Screen Recording Allowed"), self.rows())
        self.open_step("open-screen-recording-settings")
        self.assertTrue(a11y.wait_for_node(a11y.application(), a11y.named("Screen Recording enabled!", a11y.LABEL)))


if __name__ == "__main__":
    unittest.main()
