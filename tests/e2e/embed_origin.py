"""A stand-in for the video host on loopback: the origin the island's player loads its embed pages from, so that
playing a clip sends nothing beyond this machine."""

import http.server
import threading

GREEN_PLAYER = b"<html><body style='margin:0;background:#00b000'>stand-in player</body></html>"


class StandInEmbedOrigin:
    """Answers every page with `page` and records the paths it was asked for."""

    def __init__(self, page=GREEN_PLAYER):
        self.paths = []
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                owner.paths.append(self.path)
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"

    def stop(self):
        self.server.shutdown()
