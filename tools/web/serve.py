#!/usr/bin/env python3
"""Serves the built site on this machine's network, with the right type for
.wasm, and says where a phone on the same network opens it."""
import argparse
import errno
import functools
import http.server
import socket
import sys

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
         ".js": "text/javascript", ".data": "application/octet-stream", ".json": "application/json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        # The service worker keeps the offline copy; the browser's own cache
        # must not keep an old build behind its back.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)


def lan_address():
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))  # no packet is sent: this only picks the outgoing interface
            return s.getsockname()[0]
    except OSError:
        return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("site")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--bind", default="0.0.0.0")
    ap.add_argument("--quiet", action="store_true")
    a = ap.parse_args()
    try:
        server = http.server.ThreadingHTTPServer((a.bind, a.port), functools.partial(Handler, directory=a.site))
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            print(f"serve: port {a.port} is taken by another program; choose another with ./run.sh --web --port N",
                  file=sys.stderr)
        else:
            print(f"serve: cannot serve on port {a.port}: {e.strerror}", file=sys.stderr)
        sys.exit(1)
    server.quiet = a.quiet
    port = server.server_address[1]
    print(f"Serving the web app on http://localhost:{port}/", flush=True)
    lan = lan_address()
    if lan and a.bind in ("0.0.0.0", ""):
        print(f"From a phone on the same network: http://{lan}:{port}/", flush=True)
        print("(Offline use and installing need https or localhost: put the site on any static host for that.)",
              flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        sys.exit(0)


if __name__ == "__main__":
    main()
