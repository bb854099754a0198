import signal
import subprocess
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


if __name__ == "__main__":
    unittest.main()
