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

    def __init__(self):
        self.data = tempfile.TemporaryDirectory()
        self.process = subprocess.Popen([os.environ["ORBEL_DEVSERVICE"], "--port", "0", "--data-dir", self.data.name],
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


# The page of the stand-in: it announces itself and sends every payload it is given back to the server.
RECORDING_PAGE = b"""<!doctype html><html><body style="background:transparent">
<script>
window.__orbelTranslateStart = function (payload) {
  fetch("/record", {method: "POST", body: JSON.stringify(payload)});
};
window.webkit.messageHandlers.orbelHud.postMessage({type: "ready"});
</script></body></html>"""


class RecordingService:
    """Serves a minimal HUD page on loopback and keeps what the page was handed."""

    def __init__(self):
        self.payloads = []
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("content-type", "text/html")
                self.end_headers()
                self.wfile.write(RECORDING_PAGE)

            def do_POST(self):
                length = int(self.headers.get("content-length", 0))
                service.payloads.append(json.loads(self.rfile.read(length)))
                self.send_response(204)
                self.end_headers()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_port}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()


def closed_port_url():
    """An address on loopback where nothing listens."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    return f"http://127.0.0.1:{port}"


def configure_server(url):
    """Stores the server address as the application's prompt would."""
    folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "orbel")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "settings.ini"), "w") as settings:
        settings.write(f"[orbel]\norbel.serverBaseURL={url}\n")


def store_session_token(token):
    probe = subprocess.run([os.environ["ORBEL_TOKEN_PROBE"], "com.orbel.translate.auth"], input=token,
                           capture_output=True, text=True, check=True)
    assert probe.stdout.strip() == "stored", probe.stdout
