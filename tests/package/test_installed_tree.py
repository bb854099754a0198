"""`cmake --install` into a fresh prefix gives a tree a desktop can use: a valid desktop entry naming the installed
launcher and every command, icons that load at the sizes their folders claim, and programs that run."""

import configparser
import os
import subprocess
import sys
import tempfile
import unittest

import gi

gi.require_version("GdkPixbuf", "2.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GdkPixbuf, Gtk  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from desktop import APPLICATION_ID, owns_bus_name, wait_for  # noqa: E402

COMMANDS = ["toggle-circling", "trigger-manual", "toggle-hud", "open-accessibility-settings",
            "open-screen-recording-settings", "setup-guide", "account", "prompt-server",
            "toggle-open-at-login", "relaunch", "quit"]


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls.folder.name, "prefix with space")
        subprocess.run(["cmake", "--install", os.environ["ORBEL_BUILD_DIR"], "--prefix", cls.prefix],
                       check=True, capture_output=True)
        cls.entry = os.path.join(cls.prefix, "share", "applications", APPLICATION_ID + ".desktop")

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def read_entry(self):
        parser = configparser.RawConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(self.entry, encoding="utf-8")
        return parser

    def test_the_desktop_entry_is_valid_and_lists_every_command(self):
        result = subprocess.run(["desktop-file-validate", self.entry], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout.strip(), "", "no hints or warnings either")
        entry = self.read_entry()
        main = entry["Desktop Entry"]
        self.assertEqual(main["Icon"], APPLICATION_ID)
        launcher = os.path.join(self.prefix, "bin", "orbel-launch")
        self.assertEqual(main["Exec"], f'"{launcher}"')
        self.assertEqual(main["Actions"].rstrip(";").split(";"), COMMANDS)
        for command in COMMANDS:
            self.assertEqual(entry[f"Desktop Action {command}"]["Exec"], f'"{launcher}" --action {command}')

    def test_icons_load_where_the_desktop_looks_for_them(self):
        theme = os.path.join(self.prefix, "share", "icons", "hicolor")
        sizes = sorted(int(d.split("x")[0]) for d in os.listdir(theme) if "x" in d)
        self.assertEqual(sizes, [16, 22, 24, 32, 48, 64, 128, 256, 512])
        for size in sizes:
            pixbuf = GdkPixbuf.Pixbuf.new_from_file(os.path.join(theme, f"{size}x{size}", "apps",
                                                                 APPLICATION_ID + ".png"))
            self.assertEqual((pixbuf.get_width(), pixbuf.get_height()), (size, size))
        # The theme's description comes from the system's hicolor theme, as on a desktop.
        icons = Gtk.IconTheme.new()
        icons.set_search_path([os.path.join(self.prefix, "share", "icons"), "/usr/share/icons"])
        for name, size in ((APPLICATION_ID, 48), (APPLICATION_ID, 300), (APPLICATION_ID + "-symbolic", 16)):
            info = icons.lookup_icon(name, size, Gtk.IconLookupFlags.FORCE_SIZE)
            self.assertIsNotNone(info, name)
            self.assertTrue(info.get_filename().startswith(self.prefix), info.get_filename())
            self.assertEqual(info.load_icon().get_width(), size, name)

    def test_the_programs_run_and_the_entry_starts_the_application(self):
        bin_folder = os.path.join(self.prefix, "bin")
        for program in ("orbel", "orbel-launch"):
            version = subprocess.run([os.path.join(bin_folder, program), "--version"], capture_output=True,
                                     text=True, timeout=10)
            self.assertRegex(version.stdout, r"^orbel \d+\.\d+\.\d+", program)
        service = subprocess.run([os.path.join(bin_folder, "orbel-devservice"), "--help"], capture_output=True,
                                 text=True, timeout=10)
        self.assertEqual(service.returncode, 0)

        # Another server than the built-in one: the launcher starts no service of its own.
        config = os.path.join(os.environ["XDG_CONFIG_HOME"], "orbel")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "settings.ini"), "w") as settings:
            settings.write("[orbel]\norbel.serverBaseURL=http://127.0.0.1:9\n")
        subprocess.run(["gio", "launch", self.entry], check=True, timeout=10)
        try:
            self.assertTrue(wait_for(lambda: owns_bus_name(APPLICATION_ID)), "the entry did not start it")
        finally:
            subprocess.run(["gio", "launch", self.entry, "--action", "quit"], capture_output=True)
            subprocess.run([os.path.join(bin_folder, "orbel"), "--action", "quit"], capture_output=True, timeout=10)
        self.assertTrue(wait_for(lambda: not owns_bus_name(APPLICATION_ID)), "quit did not end it")


if __name__ == "__main__":
    unittest.main()
