"""The HUD against a stand-in service that answers late, never, with a huge page or with an error text: whatever
it does, the panel keeps its place and size, says when the page cannot be had, and the next question works."""

import subprocess
import time
import unittest

from desktop import answer_server_prompt, wait_for
from hud_road import HudRoad
from service import RecordingService, store_session_token


def page_processes(parent):
    found = subprocess.run(["pgrep", "-P", str(parent), "WebKitWebProces"], capture_output=True, text=True)
    return [int(pid) for pid in found.stdout.split()]


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().split(") ", 1)[1][0] != "Z"
    except FileNotFoundError:
        return False


class HudSurvives(HudRoad):
    def serve(self, *page_answers, host="127.0.0.1"):
        service = RecordingService(host)
        service.page_answers = list(page_answers)
        self.addCleanup(service.stop)
        return service

    def test_a_question_during_a_first_load_that_never_answers_still_gets_the_notice(self):
        service = self.serve(*[("silence",)] * 4)
        self.launch(service.url)
        # Asked while the first load still waits: that load is replaced, and the new one keeps its time-out.
        self.circle_and_ask_why()
        self.assertTrue(wait_for(self.offline_notice_shown, timeout=25), "the offline notice never showed")

    def test_a_page_that_stops_the_page_process_does_not_end_the_hud(self):
        service = self.serve(("text", 200, "x" * (1 << 20)))
        self.launch(service.url)
        self.assertTrue(wait_for(lambda: service.page_requests, timeout=10))
        time.sleep(2)  # the huge line is being laid out
        self.circle_and_ask_why()
        self.assertTrue(wait_for(lambda: service.payloads, timeout=30), "the question never reached a fresh page")
        self.assert_hud_beside_the_loop()

        # Quitting does not wait on a page process.
        processes = page_processes(self.orbel.pid)
        self.orbel.terminate()
        self.orbel.communicate(timeout=10)
        self.assertTrue(wait_for(lambda: not any(alive(pid) for pid in processes), timeout=3),
                        "a page process outlived the application")

    def test_an_error_text_at_launch_leaves_the_panel_its_size_and_place(self):
        text = "Bad gateway: the upstream explanation service did not answer in time, try again later."
        self.assertGreaterEqual(len(text), 59)
        service = self.serve(("text", 502, text))
        self.launch(service.url)
        self.assertTrue(wait_for(lambda: service.page_requests, timeout=10))
        time.sleep(1)
        self.circle_and_ask_why()
        self.assert_hud_beside_the_loop()
        self.assertTrue(wait_for(lambda: service.payloads, timeout=15))
        self.assert_hud_beside_the_loop()

    def test_the_session_cookie_is_hidden_from_script_and_stays_with_its_server(self):
        issuer = self.serve()
        store_session_token("tok-issued-here", issuer.url)
        self.launch(issuer.url)
        self.assertTrue(wait_for(lambda: issuer.script_cookies, timeout=10))
        self.assertEqual(issuer.page_requests[0], "orbel_tr_session=tok-issued-here")
        self.assertNotIn("tok-issued-here", issuer.script_cookies[0], "page script can read the session")

        # Another server, on the same host and on another loopback host: the page moves there at once, without
        # the token.
        for host in ("127.0.0.1", "127.0.0.2"):
            other = self.serve(host=host)
            answer_server_prompt("ctrl+a", text=other.url)
            self.assertTrue(wait_for(lambda: other.script_cookies, timeout=10), f"the page did not move to {host}")
            self.assertNotIn("tok-issued-here", other.page_requests[0] or "", host)


if __name__ == "__main__":
    unittest.main()
