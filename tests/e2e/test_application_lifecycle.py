import os
import signal
import subprocess
import tempfile
import time
import unittest

from desktop import APPLICATION_ID, owns_bus_name, orbel_binary, start_orbel, wait_for


class ApplicationLifecycle(unittest.TestCase):
    def setUp(self):
        self.first = start_orbel()
        self.addCleanup(self.stop, self.first)
        self.assertTrue(wait_for(lambda: owns_bus_name(APPLICATION_ID)), "the application never took its name")

    @staticmethod
    def stop(process):
        if process.poll() is None:
            process.kill()
        process.communicate()

    def test_stays_up_until_asked_to_quit(self):
        time.sleep(1.0)
        self.assertIsNone(self.first.poll())

    def test_a_second_start_hands_over_and_exits(self):
        second = subprocess.run([orbel_binary()], capture_output=True, text=True, timeout=10)
        self.assertEqual(second.returncode, 0, second.stdout + second.stderr)
        self.assertIsNone(self.first.poll(), "the running copy must survive the second start")

    def test_sigint_and_sigterm_end_it_cleanly(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sig.name):
                if sig is signal.SIGINT:
                    self.first = start_orbel()
                    self.addCleanup(self.stop, self.first)
                    self.assertTrue(wait_for(lambda: owns_bus_name(APPLICATION_ID)))
                self.first.send_signal(sig)
                self.assertEqual(self.first.wait(timeout=10), 0)
                self.assertTrue(wait_for(lambda: not owns_bus_name(APPLICATION_ID)))


class CommandLine(unittest.TestCase):
    """What the program answers without launching: nothing is written, and what it says is meant for a person."""

    def run_orbel(self, *arguments, display=True):
        home = tempfile.mkdtemp()
        env = {**os.environ, "XDG_DATA_HOME": home + "/data", "XDG_CONFIG_HOME": home + "/config"}
        if not display:
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
        answer = subprocess.run([orbel_binary(), *arguments], capture_output=True, text=True, timeout=20, env=env)
        written = [os.path.join(folder, name) for folder, _, names in os.walk(home) for name in names]
        return answer, written

    def test_help_lists_the_commands_and_help_and_version_write_nothing(self):
        answer, written = self.run_orbel("--help", display=False)
        self.assertEqual(answer.returncode, 0, answer.stderr)
        for command in ("toggle-circling", "trigger-manual", "setup-guide", "prompt-server", "relaunch", "quit"):
            self.assertIn("\n  " + command + "\n", answer.stdout + "\n")
        self.assertEqual(written, [])
        answer, written = self.run_orbel("--version")
        self.assertEqual(answer.returncode, 0, answer.stderr)
        self.assertEqual(written, [])

    def test_without_a_display_it_says_so_in_its_own_words(self):
        answer, _ = self.run_orbel(display=False)
        self.assertEqual(answer.returncode, 1)
        self.assertIn("orbel: no display to show on", answer.stderr)
        self.assertNotIn("Gtk-WARNING", answer.stderr)


if __name__ == "__main__":
    unittest.main()
