"""The single-instance rule and relaunch in the built program: processes and the application's bus name seen
from outside."""

import os
import signal
import subprocess
import time
import unittest

from desktop import APPLICATION_ID, name_owner_pid, owns_bus_name, running_copies, start_orbel, wait_for


class SingleInstance(unittest.TestCase):
    def setUp(self):
        self.assertTrue(wait_for(lambda: not running_copies() and not owns_bus_name(APPLICATION_ID)))
        self.first = start_orbel()
        self.addCleanup(self.end_all)
        self.assertTrue(wait_for(lambda: name_owner_pid() == self.first.pid), (name_owner_pid(), running_copies()))

    def end_all(self):
        for pid in running_copies():
            os.kill(pid, signal.SIGKILL)
        if self.first.poll() is None:
            self.first.kill()
        self.first.wait(timeout=10)

    def test_a_second_start_hands_over_to_the_running_copy_and_exits(self):
        second = start_orbel()
        second.communicate(timeout=15)
        self.assertEqual(second.returncode, 0)
        self.assertIsNone(self.first.poll(), "the first copy keeps running")
        self.assertEqual(name_owner_pid(), self.first.pid)
        self.assertEqual(running_copies(), [self.first.pid])

    def test_relaunch_leaves_exactly_one_new_copy(self):
        subprocess.run(["gapplication", "action", APPLICATION_ID, "relaunch"], check=True)
        self.first.wait(timeout=15)  # the old copy ends by itself; the new one holds its output open
        self.assertTrue(wait_for(lambda: name_owner_pid() not in (None, self.first.pid)), "a new copy owns the name")
        time.sleep(1)
        copies = running_copies()
        self.assertEqual(copies, [name_owner_pid()], "exactly one copy runs")

    def test_a_copy_that_does_not_quit_is_ended_after_the_wait(self):
        os.kill(self.first.pid, signal.SIGSTOP)  # it can answer neither the bus nor the request to quit
        started = time.monotonic()
        newcomer = start_orbel("--relaunch")
        self.first.communicate(timeout=15)
        waited = time.monotonic() - started
        self.assertEqual(self.first.returncode, -signal.SIGKILL, "ended by force")
        self.assertGreaterEqual(waited, 1.9, "after the 2 s wait")
        self.assertTrue(wait_for(lambda: name_owner_pid() == newcomer.pid))
        self.assertEqual(running_copies(), [newcomer.pid])
        newcomer.terminate()
        newcomer.communicate(timeout=10)

    def test_relaunch_without_another_copy_is_a_normal_start(self):
        self.first.terminate()
        self.first.communicate(timeout=10)
        self.assertTrue(wait_for(lambda: not owns_bus_name(APPLICATION_ID)))
        alone = start_orbel("--relaunch")
        self.assertTrue(wait_for(lambda: name_owner_pid() == alone.pid), "it takes the name and stays")
        self.assertIsNone(alone.poll())
        alone.terminate()
        alone.communicate(timeout=10)


if __name__ == "__main__":
    unittest.main()
