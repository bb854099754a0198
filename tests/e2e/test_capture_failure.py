"""A capture that fails in the built program, and the alert that follows. The test desktop's one monitor shows
only the left half of the screen, so a loop drawn on the right half lies beyond the display the capture reads
(an untrusted X cookie would hide the root window's pixels too, but its client is offered no RECORD, so it would
never see the circle).
The alert is found as a screen reader finds it and answered with the pointer: its settings button hands the Screen
Recording link to a stand-in URL opener, its relaunch button leaves exactly one fresh copy running."""

import os
import signal
import subprocess
import tempfile
import time
import unittest

import accessibility as a11y
from accessibility import click
from desktop import HEIGHT, WIDTH, name_owner_pid, running_copies, wait_for
from hud_road import HudRoad
from service import closed_port_url

ALERT, SETUP = "Enable Screen Recording (separate from Accessibility)", "Orbel Zizeriv Setup"
SCREEN_RECORDING_LINK = "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"
MONITOR = "left-half"
BEYOND_THE_MONITOR = (WIDTH * 3 // 4, HEIGHT // 2)


def connected_output():
    query = subprocess.run(["xrandr", "--query"], capture_output=True, text=True, check=True).stdout
    return next(line.split()[0] for line in query.splitlines() if " connected" in line)


class CaptureFailure(HudRoad):
    def setUp(self):
        # A monitor of the user's own making that takes the screen's output over, so that it is the only one.
        subprocess.run(["xrandr", "--setmonitor", MONITOR, f"{WIDTH // 2}/190x{HEIGHT}/238+0+0",
                        connected_output()], check=True, capture_output=True)
        self.addCleanup(subprocess.run, ["xrandr", "--delmonitor", MONITOR], check=True, capture_output=True)
        folder = tempfile.mkdtemp()
        self.opened = os.path.join(folder, "opened")
        opener = os.path.join(folder, "opener")
        with open(opener, "w") as script:
            script.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{self.opened}"\n')
        os.chmod(opener, 0o755)
        self.launch(closed_port_url(), env={"ORBEL_URL_OPENER": opener})
        self.addCleanup(self.end_every_copy)
        self.app = a11y.application()

    def end_every_copy(self):
        for pid in running_copies():
            os.kill(pid, signal.SIGTERM)
        if not wait_for(lambda: not running_copies(), timeout=5):
            for pid in running_copies():
                os.kill(pid, signal.SIGKILL)

    def opened_addresses(self):
        if not os.path.exists(self.opened):
            return []
        with open(self.opened) as recorded:
            return recorded.read().splitlines()

    def alert_after_a_circle(self):
        self.circle(BEYOND_THE_MONITOR)
        alert = a11y.wait_for_node(self.app, a11y.named(ALERT, a11y.ALERT))
        self.assertIsNotNone(alert, "the failed capture brings up the alert")
        details = a11y.find_all(alert, lambda node: node.getRole() == a11y.LABEL and "\nDetails: " in node.name)
        self.assertEqual(len(details), 1, "the alert's text ends with the capture's own reason")
        self.assertTrue(details[0].name.endswith("\nDetails: Screen capture failed (Circled area outside display "
                                                 "bounds). Enable Screen Recording for Orbel Zizeriv in Settings."),
                        details[0].name)
        return alert

    def button(self, alert, name):
        found = a11y.find_all(alert, a11y.named(name, a11y.PUSH_BUTTON))
        self.assertEqual(len(found), 1, f"the alert has one {name!r} button")
        return found[0]

    def alert_gone(self):
        return not a11y.find_all(self.app, a11y.named(ALERT, a11y.ALERT))

    def test_open_settings_hands_the_screen_recording_link_to_the_opener(self):
        alert = self.alert_after_a_circle()
        click(self.button(alert, "Open Settings"))
        self.assertTrue(wait_for(self.opened_addresses), "the URL opener was run")
        self.assertEqual(self.opened_addresses(), [SCREEN_RECORDING_LINK])
        self.assertTrue(wait_for(self.alert_gone), "the alert closes")
        # The setup window comes up on its Screen Recording step, beside the settings.
        window = a11y.wait_for_node(self.app, a11y.named(SETUP, a11y.FRAME))
        self.assertIsNotNone(window, "the setup window shows")
        self.assertIsNotNone(a11y.wait_for_node(window, a11y.named("STEP 2 OF 2 · SCREEN RECORDING", a11y.LABEL)))

    def test_relaunch_app_leaves_exactly_one_fresh_copy(self):
        alert = self.alert_after_a_circle()
        old = self.orbel.pid
        click(self.button(alert, "Relaunch App"))
        self.orbel.wait(timeout=15)  # the old copy ends by itself; the new one holds its output open
        self.assertTrue(wait_for(lambda: name_owner_pid() not in (None, old)), "a new copy owns the name")
        time.sleep(1)
        self.assertEqual(running_copies(), [name_owner_pid()], "exactly one copy runs")
        self.assertEqual(self.opened_addresses(), [], "relaunching opens no settings")

    def test_a_request_to_end_is_answered_while_the_alert_waits(self):
        self.alert_after_a_circle()
        self.orbel.send_signal(signal.SIGTERM)
        self.assertEqual(self.orbel.wait(timeout=10), 0, "the alert does not hold the application up")


if __name__ == "__main__":
    unittest.main()
