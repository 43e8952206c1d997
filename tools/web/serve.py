#!/usr/bin/env python3
"""Serves the built site on this machine's network, with the right type for
.wasm, each file as its brotli or gzip copy where the request accepts one,
and says where a phone on the same network opens it."""
import argparse
import errno
import functools
import http.server
import os
import socket
import sys

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
         ".js": "text/javascript", ".data": "application/octet-stream", ".json": "application/json"}


# The compressed copies the site builder writes beside each file, best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The codings an Accept-Encoding header allows (q=0 refuses one)."""
    codings = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name.strip() and q > 0:
            codings.add(name.strip().lower())
    return codings


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        # A file is sent as the compressed copy the client accepts, if there
        # is one, under the file's own type; folders (their index, their
        # redirect) and missing files as the standard handler does.
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()
        ok = accepted(self.headers.get("Accept-Encoding"))
        for coding, suffix in ENCODINGS:
            if coding in ok and os.path.isfile(path + suffix):
                return self.send_file(path, path + suffix, coding)
        return self.send_file(path, path, None)

    def send_file(self, original, sent, coding):
        f = open(sent, "rb")
        try:
            st = os.fstat(f.fileno())
            # The tag changes with the file's bytes' size or time to the
            # nanosecond: a build written within the same second as the
            # last fetch is still a new one (Last-Modified alone would not
            # tell them apart).
            tag = '"%x-%x%s"' % (st.st_size, st.st_mtime_ns, "-" + coding if coding else "")
            match = self.headers.get("If-None-Match")
            if match is not None and tag in [t.strip() for t in match.split(",")]:
                f.close()
                self.send_response(304)
                self.send_header("ETag", tag)
                self.end_headers()
                return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(original))
            if coding:
                self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(st.st_size))
            self.send_header("ETag", tag)
            self.send_header("Last-Modified", self.date_time_string(int(st.st_mtime)))
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise

    def end_headers(self):
        # The service worker keeps the offline copy; the browser's own cache
        # must not keep an old build behind its back.
        # Every answer may differ by the request's Accept-Encoding: a cache
        # on the way keeps one copy per coding.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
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
