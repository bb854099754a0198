import os
import shutil
import subprocess
import tempfile
import unittest

from desktop import (APPLICATION_ID, SERVER_PROMPT, answer_server_prompt, owns_bus_name, start_orbel, wait_for,
                     windows_named, xdotool)
from service import RecordingService

NOT_SAVED = "The server address could not be saved"
FIRST_RUN = "Orbel Zizeriv Setup"


class ServerAddressPrompt(unittest.TestCase):
    """The user changes the server address from the prompt and finds it kept after a restart."""

    def setUp(self):
        self.config = tempfile.mkdtemp(prefix="orbel-e2e-config-")
        self.addCleanup(shutil.rmtree, self.config, True)
        self.settings = os.path.join(self.config, "orbel", "settings.ini")
        self.app = None

    def launch(self, returning_user=True):
        self.app = start_orbel(env={"XDG_CONFIG_HOME": self.config}, returning_user=returning_user)
        self.addCleanup(self.stop, self.app)
        self.assertTrue(wait_for(lambda: owns_bus_name(APPLICATION_ID)), "the application never took its name")

    def close_first_run_window(self):
        """Settings that cannot hold the onboarding flag bring the first-run window; the user closes it."""
        self.assertTrue(wait_for(lambda: windows_named(FIRST_RUN)), "the first-run window opens")
        subprocess.run(["xdotool", "windowactivate", "--sync", windows_named(FIRST_RUN)[0]], check=True)
        xdotool("key", "Escape")
        self.assertTrue(wait_for(lambda: not windows_named(FIRST_RUN)), "Escape closes the first-run window")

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

    def stored_address(self):
        if not os.path.exists(self.settings):
            return None
        with open(self.settings) as settings:
            lines = [line for line in settings.read().splitlines() if line.startswith("orbel.serverBaseURL=")]
        return lines[-1].split("=", 1)[1] if lines else None

    def test_a_saved_address_is_kept_across_a_restart(self):
        self.launch()
        answer_server_prompt("ctrl+a", text="  https://orbel.example/  ")
        self.assertTrue(wait_for(lambda: self.stored_address() == "https://orbel.example/"), self.stored_address())

        self.restart()
        # The field opens on the kept address: typing at its end extends that address.
        answer_server_prompt("End", text="app")
        self.assertTrue(wait_for(lambda: self.stored_address() == "https://orbel.example/app"),
                        self.stored_address())
        self.assertIsNone(self.app.poll())

    def test_cancel_and_entries_without_a_scheme_change_nothing(self):
        self.launch()
        answer_server_prompt("ctrl+a", text="orbel.example")
        answer_server_prompt("ctrl+a", text="HTTPS://orbel.example")
        answer_server_prompt("ctrl+a")  # Escape: Cancel
        self.assertIsNone(self.stored_address())
        self.assertEqual(windows_named(SERVER_PROMPT), [], "a refusal shows no message")
        self.assertIsNone(self.app.poll())

    def write_settings(self, text):
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)
        with open(self.settings, "w") as settings:
            settings.write(text)

    def dismiss_not_saved_alert(self):
        self.assertTrue(wait_for(lambda: windows_named(NOT_SAVED)), "the failure is not said")
        subprocess.run(["xdotool", "windowactivate", "--sync", windows_named(NOT_SAVED)[0]], check=True)
        xdotool("key", "Return")
        self.assertTrue(wait_for(lambda: not windows_named(NOT_SAVED)))

    def test_a_file_with_a_bad_line_is_used_said_once_and_never_written_over(self):
        service = RecordingService()
        self.addCleanup(service.stop)
        original = (f"# my notes\n[orbel]\norbel.serverBaseURL={service.url}\n"
                    "orbel.onboardingCompleted=true\nthis is no key-file line\n[other]\nkept=1\n")
        self.write_settings(original)
        self.launch(returning_user=False)
        self.assertTrue(wait_for(lambda: service.page_requests, timeout=30),
                        "the address in the file is the one in force")
        answer_server_prompt("ctrl+a", text="https://new.example")
        self.dismiss_not_saved_alert()
        with open(self.settings) as settings:
            self.assertEqual(settings.read(), original)
        self.app.terminate()
        said, _ = self.app.communicate(timeout=10)
        self.assertEqual(said.count(self.settings), 1, said)

    def test_a_folder_that_cannot_be_written_is_said(self):
        # A regular file where the config folder should be: not even root can create the settings there.
        blocker = os.path.join(self.config, "blocked")
        with open(blocker, "w") as block:
            block.write("not a folder")
        self.config = os.path.join(blocker, "config")
        self.settings = os.path.join(self.config, "orbel", "settings.ini")
        self.launch(returning_user=False)
        self.close_first_run_window()
        answer_server_prompt("ctrl+a", text="https://unsaved.example")
        self.dismiss_not_saved_alert()
        self.assertIsNone(self.app.poll())

    def test_a_settings_path_that_is_a_fifo_does_not_hold_up_the_start(self):
        os.makedirs(os.path.dirname(self.settings))
        os.mkfifo(self.settings)
        self.launch(returning_user=False)
        self.close_first_run_window()
        answer_server_prompt("ctrl+a")
        self.assertIsNone(self.app.poll())


if __name__ == "__main__":
    unittest.main()
