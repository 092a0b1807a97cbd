#!/usr/bin/env python3
"""A small HTTP server for the HTTP client tests, bound to 127.0.0.1 on a free port.

Prints the port on its first line, then serves until killed. Paths:
  /file/<n>        n bytes of a fixed pattern, honouring "Range: bytes=a-b" (206 + Content-Range)
  /norange/<n>     the same bytes, ignoring Range (always 200 with the whole body)
  /stall/<n>       sends headers promising n bytes, a few bytes, then stops sending
  /redirect/<n>    302 to /file/<n>
anything else      404
"""
import functools
import http.server
import re
import socketserver
import sys
import time


@functools.lru_cache(maxsize=8)
def pattern(n):
    # Built from one 65536-byte period, so large files cost no more than small ones.
    period = bytes((i * 7 + i // 256) & 0xFF for i in range(65536))
    return (period * (n // 65536 + 1))[:n]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, extra=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Accept-Ranges", "bytes")
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        match = re.fullmatch(r"/(file|norange|stall|redirect)/(\d+)", self.path)
        if not match:
            self.send_body(404, b"not found")
            return
        kind, size = match.group(1), int(match.group(2))
        data = pattern(size)
        if kind == "redirect":
            self.send_response(302)
            self.send_header("Location", "/file/%d" % size)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if kind == "stall":
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            self.wfile.write(data[:10])
            self.wfile.flush()
            time.sleep(30)
            return
        wanted = self.headers.get("Range")
        ranged = re.fullmatch(r"bytes=(\d+)-(\d+)", wanted or "")
        if kind == "file" and ranged:
            first, last = int(ranged.group(1)), min(int(ranged.group(2)), size - 1)
            if first >= size or last < first:
                self.send_body(416, b"", [("Content-Range", "bytes */%d" % size)])
                return
            self.send_body(206, data[first:last + 1], [("Content-Range", "bytes %d-%d/%d" % (first, last, size))])
            return
        self.send_body(200, data)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


if __name__ == "__main__":
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()
