"""The development service and a recording stand-in for it, as peers of the built program in tests."""

import http.server
import json
import os
import socket
import subprocess
import tempfile
import threading
import urllib.request


class DevService:
    """The real development service on a port the system chooses, with a fresh data folder."""

    def __init__(self, *options):
        self.data = tempfile.TemporaryDirectory()
        self.process = subprocess.Popen([os.environ["ORBEL_DEVSERVICE"], "--port", "0", "--data-dir", self.data.name,
                                         *options],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()
        self.url = line.strip().rsplit(" ", 1)[-1]

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.data.cleanup()

    def call(self, method, path, body=None, token=None, cookie=None):
        request = urllib.request.Request(self.url + path, method=method,
                                         data=json.dumps(body).encode() if body is not None else None)
        if body is not None:
            request.add_header("content-type", "application/json")
        if token:
            request.add_header("Authorization", f"Bearer {token}")
        if cookie:
            request.add_header("Cookie", cookie)
        with urllib.request.urlopen(request, timeout=10) as response:
            return json.loads(response.read())

    def sign_in(self, email):
        """Signs in by code as a user would and answers the session token."""
        challenge = self.call("POST", "/api/translate/auth", {"action": "begin", "email": email})
        answer = self.call("POST", "/api/translate/auth",
                           {"action": "verify", "id": challenge["id"], "code": challenge["devCode"], "client": "e2e"})
        return answer["token"]


# The page of the stand-in: it announces itself, tells the server which cookies script can see, and sends every
# payload it is given back to the server.
RECORDING_PAGE = b"""<!doctype html><html><body style="background:transparent">
<script>
window.__orbelTranslateStart = function (payload) {
  fetch("/record", {method: "POST", body: JSON.stringify(payload)});
};
fetch("/script-cookies", {method: "POST", body: JSON.stringify(document.cookie)});
window.webkit.messageHandlers.orbelHud.postMessage({type: "ready"});
</script></body></html>"""


class RecordingService:
    """Serves a minimal HUD page on loopback and keeps what the page was handed.

    `page_answers` scripts the next answers for the page itself, one per request, before the normal page:
    ("delay", seconds) answers late, ("silence",) never answers, ("text", status, body) answers plain text.
    """

    def __init__(self, host="127.0.0.1"):
        self.payloads = []
        self.page_requests = []   # the Cookie header of every page request, or None
        self.script_cookies = []  # what document.cookie showed on each page
        self.page_answers = []
        self.stopping = threading.Event()
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                service.page_requests.append(self.headers.get("Cookie"))
                answer = service.page_answers.pop(0) if service.page_answers else ("page",)
                if answer[0] == "silence":
                    service.stopping.wait()
                    return
                if answer[0] == "delay":
                    service.stopping.wait(answer[1])
                if answer[0] == "text":
                    self.answer(answer[1], "text/plain", answer[2].encode())
                else:
                    self.answer(200, "text/html", RECORDING_PAGE)

            def answer(self, status, content_type, body):
                try:
                    self.send_response(status)
                    self.send_header("content-type", content_type)
                    self.send_header("content-length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the client gave up waiting

            def do_POST(self):
                length = int(self.headers.get("content-length", 0))
                body = json.loads(self.rfile.read(length))
                (service.script_cookies if self.path == "/script-cookies" else service.payloads).append(body)
                self.send_response(204)
                self.end_headers()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer((host, 0), Handler)
        self.server.daemon_threads = True
        self.url = f"http://{host}:{self.server.server_port}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.stopping.set()
        self.server.shutdown()


def closed_port_url():
    """An address on loopback where nothing listens."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    return f"http://127.0.0.1:{port}"


def configure_server(url, more=None):
    """Stores the server address as the application's prompt would, with the further settings given."""
    folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "orbel")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "settings.ini"), "w") as settings:
        settings.write(f"[orbel]\norbel.serverBaseURL={url}\n")
        for key, value in (more or {}).items():
            settings.write(f"{key}={value}\n")


def store_session_token(token, server):
    """Stores the token as a sign-in at that server would."""
    probe = subprocess.run([os.environ["ORBEL_TOKEN_PROBE"], "com.orbel.translate.auth", server], input=token,
                           capture_output=True, text=True, check=True)
    assert probe.stdout.strip() == "stored", probe.stdout


def stored_session_token():
    """The session token a sign-in left in the Secret Service, or an empty text."""
    lookup = subprocess.run(["secret-tool", "lookup", "service", "com.orbel.translate.auth",
                             "account", "device-session-token"], capture_output=True, text=True)
    return lookup.stdout.strip()


def configure_player_origin(url):
    """Points the island's player at `url` for both its embed pages and the page base, as the settings file
    allows."""
    with open(os.path.join(os.environ["XDG_CONFIG_HOME"], "orbel", "settings.ini"), "a") as settings:
        settings.write(f"orbel.playerEmbedOrigin={url}\norbel.playerPageBase={url}\n")
