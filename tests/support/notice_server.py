#!/usr/bin/env python3
"""A local https server for the notice-fetch tests: one answer per path, on 127.0.0.1.

  notice_server.py CERT KEY PORT_FILE

Writes the port it listens on to PORT_FILE, then serves until its standard input closes or 60 seconds
have passed, whichever comes first, so that it never outlives the test that started it.
"""
import http.server
import os
import ssl
import sys
import threading
import time

PLAIN = "Plain notice: we count your runs and show ads.\nThank you.\n".encode()
PAGE = b"<html><body><div>Notice</div></body></html>"


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send_body(self, body, status=200):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        try:
            self.answer()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass  # the client gave up, as it should for the large and slow answers

    def answer(self):
        port = self.server.server_address[1]
        path = self.path
        if path == "/plain":
            self.send_body(PLAIN)
        elif path == "/div":
            self.send_body(PAGE)
        elif path == "/empty":
            self.send_body(b"")
        elif path == "/blank":
            self.send_body(b" \r\n\t\n")
        elif path == "/huge":
            self.send_body(b"a" * (200 * 1024))
        elif path == "/huge-unsized":
            self.send_response(200)
            self.end_headers()
            for _ in range(100):
                self.wfile.write(b"b" * 4096)
        elif path == "/slow":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"slow ")
            self.wfile.flush()
            time.sleep(5)
        elif path == "/binary":
            self.send_body(bytes(range(256)))
        elif path == "/control":
            self.send_body(b"Notice \x1b[31m in red")
        elif path == "/to-http":
            self.redirect(f"http://127.0.0.1:{port}/plain")
        elif path == "/to-https":
            self.redirect(f"https://127.0.0.1:{port}/plain")
        else:
            self.send_body(b"not here", 404)


def main():
    cert, key, port_file = sys.argv[1], sys.argv[2], sys.argv[3]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.handle_error = lambda request, address: None
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    with open(port_file + ".part", "w") as out:
        out.write(str(server.server_address[1]))
    os.replace(port_file + ".part", port_file)
    stdin_closed = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), stdin_closed.set()), daemon=True).start()
    stdin_closed.wait(60)
    server.shutdown()


if __name__ == "__main__":
    main()
