import os
import subprocess
import unittest

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

from desktop import APPLICATION_ID, owns_bus_name, start_orbel, wait_for
from status_notifier_host import StatusNotifierHost

EXPECTED_ROWS = [
    "Orbel — Hold Alt & circle · Super+↑↓←→ move", None, "Hold Alt to Circle: ON", "Circle Screen Now",
    "Show / Hide Overlay (Super+\\)", None, "✓ Accessibility Allowed", "✓ Screen Recording Allowed", None,
    "Permissions & Setup Guide…", "Account & Billing…", "Server: http://127.0.0.1:3003", "Start at Login: OFF",
    "Relaunch App (apply permissions)", "Quit Orbel Zizeriv",
]


def labels(rows):
    return [label for _, label, _, _ in rows]


class TrayItem(unittest.TestCase):
    def setUp(self):
        self.host = StatusNotifierHost()
        self.addCleanup(self.host.close)
        self.app = start_orbel()
        self.addCleanup(self.stop)
        self.assertTrue(self.host.wait_for(lambda: self.host.items), "the tray item never registered")
        self.item = self.host.items[0]

    def stop(self):
        if self.app.poll() is None:
            self.app.kill()
        self.app.communicate()

    def row(self, label):
        return next(r for r in self.host.menu_rows(self.item) if r[1] == label)

    def test_registers_with_its_symbolic_glyph_and_tool_tip(self):
        props = self.host.item_properties(self.item)
        self.assertEqual(props["Id"], APPLICATION_ID)
        self.assertEqual(props["Status"], "Active")
        self.assertEqual(props["Title"], "Orbel Zizeriv — Hold Alt and circle anything · Super + Arrows to move")
        self.assertTrue(props["IconName"].endswith("-symbolic"), props["IconName"])
        icon = os.path.join(props["IconThemePath"], props["IconName"] + ".svg")
        pixbuf = GdkPixbuf.Pixbuf.new_from_file_at_size(icon, 64, 64)
        pixels = pixbuf.get_pixels()
        channels = pixbuf.get_n_channels()
        painted = sum(1 for i in range(3, len(pixels), channels) if pixels[i] > 128)
        self.assertGreater(painted, 64 * 64 // 20, "the glyph is drawn")
        self.assertLess(painted, 64 * 64 // 2, "a stroke, not a filled square")

    def test_menu_holds_the_rows_in_order_with_live_titles(self):
        rows = self.host.menu_rows(self.item)
        self.assertEqual(labels(rows), EXPECTED_ROWS)
        header = rows[0]
        self.assertFalse(header[2], "the header is disabled")
        self.assertTrue(all(enabled for _, label, enabled, _ in rows[1:] if label))
        # Super+Q would do nothing in a menu the host draws: no row shows a shortcut.
        self.assertTrue(all(shortcut is None for _, _, _, shortcut in rows), rows)

        self.host.about_to_show(self.item)
        self.host.click(self.item, self.row("Hold Alt to Circle: ON")[0])
        self.assertTrue(self.host.wait_for(lambda: labels(self.host.menu_rows(self.item))[2] ==
                                           "Hold Alt to Circle: PAUSED"))
        subprocess.run(["gapplication", "action", APPLICATION_ID, "toggle-circling"], check=True)
        self.assertTrue(self.host.wait_for(lambda: labels(self.host.menu_rows(self.item))[2] ==
                                           "Hold Alt to Circle: ON"), "a command from outside shows in the menu")

        self.host.click(self.item, self.row("Start at Login: OFF")[0])
        self.assertTrue(self.host.wait_for(lambda: labels(self.host.menu_rows(self.item))[12] ==
                                           "Start at Login: ON"))
        entry = os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart", APPLICATION_ID + ".desktop")
        self.assertTrue(os.path.exists(entry))
        self.host.click(self.item, self.row("Start at Login: ON")[0])
        self.assertTrue(self.host.wait_for(lambda: not os.path.exists(entry)))

    def test_choosing_quit_ends_the_application_with_status_0(self):
        self.host.click(self.item, self.row("Quit Orbel Zizeriv")[0])
        self.assertEqual(self.app.wait(timeout=10), 0)
        self.assertTrue(wait_for(lambda: not owns_bus_name(APPLICATION_ID)))


class WithoutATrayHost(unittest.TestCase):
    def test_the_commands_stay_reachable_and_quit_ends_it(self):
        app = start_orbel()
        try:
            self.assertTrue(wait_for(lambda: owns_bus_name(APPLICATION_ID)))
            listed = subprocess.run(["gdbus", "call", "--session", "--dest", APPLICATION_ID, "--object-path",
                                     "/" + APPLICATION_ID.replace(".", "/"), "--method",
                                     "org.gtk.Actions.List"], capture_output=True, text=True, check=True).stdout
            for name in ("toggle-circling", "trigger-manual", "toggle-hud", "open-accessibility-settings",
                         "open-screen-recording-settings", "setup-guide", "account", "prompt-server",
                         "toggle-open-at-login", "relaunch", "quit"):
                self.assertIn(f"'{name}'", listed)
            unknown = subprocess.run([os.environ["ORBEL_BIN"], "--action", "no-such-command"],
                                     capture_output=True, text=True, timeout=10)
            self.assertEqual(unknown.returncode, 2)
            self.assertIn("quit", unknown.stderr, "an unknown command lists the real ones")
            # The desktop entry's actions go through the command line.
            done = subprocess.run([os.environ["ORBEL_BIN"], "--action", "quit"], capture_output=True, text=True,
                                  timeout=10)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(app.wait(timeout=10), 0)
        finally:
            if app.poll() is None:
                app.kill()
            app.communicate()


if __name__ == "__main__":
    unittest.main()
