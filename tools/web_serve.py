#!/usr/bin/env python3
"""Serves the browser build on the loopback as a web host would.

    web_serve.py [--port 8080] WEB_DIR [MORE_DIRS...]

A file is looked up in each folder in turn. When the browser accepts brotli
or gzip and a .br or .gz copy lies beside the file, that copy is sent with
its Content-Encoding (and Vary: Accept-Encoding). Files whose names carry a
content hash may be kept for a year; index.html, the service worker and the
manifest are asked for again each time. Port 0 picks a free one; the first
line printed names the address.
"""
import argparse
import http.server
import os
import re
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".pack": "application/octet-stream",
    ".ttf": "font/ttf",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
}
HASHED = re.compile(r"\.[0-9a-f]{10}\.[a-z]+$")


def accepted(header):
    """The encodings a request's Accept-Encoding allows, best first."""
    offered = {}
    for part in (header or "").split(","):
        bits = part.strip().split(";")
        name = bits[0].strip().lower()
        q = 1.0
        for b in bits[1:]:
            if b.strip().startswith("q="):
                try:
                    q = float(b.strip()[2:])
                except ValueError:
                    q = 0.0
        if name:
            offered[name] = q
    return [e for e in ("br", "gzip") if offered.get(e, offered.get("*", 0.0)) > 0]


def make_handler(roots):
    class Handler(http.server.BaseHTTPRequestHandler):
        def find(self, rel):
            for root in roots:
                path = os.path.realpath(os.path.join(root, rel))
                if path.startswith(os.path.realpath(root) + os.sep) and os.path.isfile(path):
                    return path
            return None

        def send(self, head_only):
            rel = self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/") or "index.html"
            path = self.find(rel)
            if not path or rel.endswith((".gz", ".br")):
                self.send_error(404)
                return
            encoding, body_path = None, path
            for enc in accepted(self.headers.get("Accept-Encoding")):
                candidate = path + (".br" if enc == "br" else ".gz")
                if os.path.isfile(candidate):
                    encoding, body_path = enc, candidate
                    break
            with open(body_path, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(len(body)))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            immutable = HASHED.search(os.path.basename(path))
            self.send_header("Cache-Control", "public, max-age=31536000, immutable" if immutable else "no-cache")
            self.end_headers()
            if not head_only:
                self.wfile.write(body)

        def do_GET(self):
            self.send(False)

        def do_HEAD(self):
            self.send(True)

        def log_message(self, fmt, *args):
            pass  # quiet: the browser's own tools show the requests

    return Handler


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("roots", nargs="+", help="folders to serve, looked up in order")
    args = ap.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(args.roots))
    print(f"Serving on http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
