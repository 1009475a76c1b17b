#!/usr/bin/env python3
"""Serves build/web on 127.0.0.1 (make play-web): the page, its code and its packed assets.

usage: serve.py FOLDER [PORT]   (PORT 0 = any free port; the address is printed)

A file with a brotli (.br) or gzip (.gz) copy beside it is sent as that copy to a browser that
accepts it (Content-Encoding, Vary: Accept-Encoding). A file with a content hash in its name never
changes: browsers keep it for a year. The page, its service worker and the other fixed names are
checked again on every load.
"""
import email.utils
import functools
import http.server
import os
import re
import sys

VERSIONED = re.compile(r"\.[0-9a-f]{12}\.[a-z0-9]+$")
CODINGS = (("br", ".br"), ("gzip", ".gz"))  # in order of preference


def accepted(header):
    """The content codings an Accept-Encoding header allows (a q of 0 refuses one)."""
    allowed = set()
    for part in (header or "").split(","):
        name, _, params = part.partition(";")
        name, params = name.strip().lower(), params.strip().replace(" ", "")
        if not name:
            continue
        if params.startswith("q="):
            try:
                if float(params[2:]) <= 0:
                    continue
            except ValueError:
                continue
        allowed.add(name)
    return allowed


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".pack": "application/octet-stream",
                      ".woff2": "font/woff2", ".ttf": "font/ttf", ".webmanifest": "application/manifest+json",
                      ".ico": "image/x-icon", ".json": "application/json"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()  # folders without a page, and what is not there
        copies = [(coding, path + suffix) for coding, suffix in CODINGS if os.path.isfile(path + suffix)]
        allowed = accepted(self.headers.get("Accept-Encoding"))
        coding, body = next(((c, p) for c, p in copies if c in allowed), (None, path))
        f = open(body, "rb")
        try:
            stat = os.fstat(f.fileno())
            since = self.headers.get("If-Modified-Since")
            if since and "If-None-Match" not in self.headers:
                try:
                    if int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                        self.send_response(304)
                        self.send_caching(path, copies)
                        self.end_headers()
                        f.close()
                        return None
                except (TypeError, ValueError, OverflowError):
                    pass
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Length", str(stat.st_size))
            if coding:
                self.send_header("Content-Encoding", coding)
            self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
            self.send_caching(path, copies)
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    def send_caching(self, path, copies):
        if copies:
            self.send_header("Vary", "Accept-Encoding")
        if VERSIONED.search(path):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")  # a rebuilt page must not meet an old script

    def log_message(self, format, *args):
        pass


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    handler = functools.partial(Handler, directory=sys.argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"bubblecore in a browser: http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
