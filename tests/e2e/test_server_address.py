import os
import shutil
import subprocess
import tempfile
import unittest

from desktop import APPLICATION_ID, owns_bus_name, start_orbel, wait_for

PROMPT_TITLE = "Orbel Server URL"


def prompt_windows():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{PROMPT_TITLE}$"],
                           capture_output=True, text=True)
    return found.stdout.split()


class ServerAddressPrompt(unittest.TestCase):
    """The user changes the server address from the prompt and finds it kept after a restart."""

    def setUp(self):
        self.config = tempfile.mkdtemp(prefix="orbel-e2e-config-")
        self.addCleanup(shutil.rmtree, self.config, True)
        self.settings = os.path.join(self.config, "orbel", "settings.ini")
        self.app = None

    def launch(self):
        self.app = start_orbel(env={"XDG_CONFIG_HOME": self.config})
        self.addCleanup(self.stop, self.app)
        self.assertTrue(wait_for(lambda: owns_bus_name(APPLICATION_ID)), "the application never took its name")

    @staticmethod
    def stop(process):
        if process.stdout.closed:
            return
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
        process.communicate()

    def restart(self):
        self.stop(self.app)
        self.assertTrue(wait_for(lambda: not owns_bus_name(APPLICATION_ID)))
        self.launch()

    def answer_prompt(self, *keys, text=None):
        """Opens the prompt through the application action, then types into it like a user."""
        asked = subprocess.run(["gapplication", "action", APPLICATION_ID, "prompt-server"],
                               capture_output=True, text=True, timeout=10)
        self.assertEqual(asked.returncode, 0, asked.stderr)
        self.assertTrue(wait_for(lambda: prompt_windows()), "the prompt never appeared")
        window = prompt_windows()[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
        for key in keys:
            subprocess.run(["xdotool", "key", key], check=True)
        if text is not None:
            subprocess.run(["xdotool", "type", "--delay", "15", text], check=True)
        subprocess.run(["xdotool", "key", "Return" if text is not None else "Escape"], check=True)
        self.assertTrue(wait_for(lambda: not prompt_windows()), "the prompt did not close")

    def stored_address(self):
        if not os.path.exists(self.settings):
            return None
        with open(self.settings) as settings:
            lines = [line for line in settings.read().splitlines() if line.startswith("orbel.serverBaseURL=")]
        return lines[-1].split("=", 1)[1] if lines else None

    def test_a_saved_address_is_kept_across_a_restart(self):
        self.launch()
        self.answer_prompt("ctrl+a", text="  https://orbel.example/  ")
        self.assertTrue(wait_for(lambda: self.stored_address() == "https://orbel.example/"), self.stored_address())

        self.restart()
        # The field opens on the kept address: typing at its end extends that address.
        self.answer_prompt("End", text="app")
        self.assertTrue(wait_for(lambda: self.stored_address() == "https://orbel.example/app"),
                        self.stored_address())
        self.assertIsNone(self.app.poll())

    def test_cancel_and_entries_without_a_scheme_change_nothing(self):
        self.launch()
        self.answer_prompt("ctrl+a", text="orbel.example")
        self.answer_prompt("ctrl+a", text="HTTPS://orbel.example")
        self.answer_prompt("ctrl+a")  # Escape: Cancel
        self.assertIsNone(self.stored_address())
        self.assertEqual(prompt_windows(), [], "a refusal shows no message")
        self.assertIsNone(self.app.poll())


if __name__ == "__main__":
    unittest.main()
