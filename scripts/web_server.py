#!/usr/bin/env python3
"""Serves the game page (build/web) on 127.0.0.1: the gzip copy of a file to a browser that
takes gzip, a file's gzip copy itself when it is asked for by name (NAME.gz, which the page
unpacks), the right types for the page's files, and no caching, so that a rebuilt page is
what the next load gets.

  python3 scripts/web_server.py [--root build/web] [--port 8640]
"""
import argparse
import http.server
import os
import sys

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".wasm": "application/wasm", ".data": "application/octet-stream",
         ".json": "application/json", ".png": "image/png",
         ".gz": "application/gzip"}


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path) or os.path.splitext(path)[1] not in TYPES:
            self.send_error(404)
            return
        gzipped = path + ".gz"
        # A copy older than its file (a build run without scripts/web.sh) is not used.
        use_gzip = ("gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gzipped)
                    and os.path.getmtime(gzipped) >= os.path.getmtime(path))
        body_path = gzipped if use_gzip else path
        with open(body_path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES[os.path.splitext(path)[1]])
        self.send_header("Content-Length", str(len(body)))
        if use_gzip:
            self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, fmt, *args):
        if os.environ.get("WEB_SERVER_QUIET") != "1":
            super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default="build/web")
    parser.add_argument("--port", type=int, default=8640)
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    handler = lambda *a, **k: Handler(*a, directory=root, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"web: serving {root} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
