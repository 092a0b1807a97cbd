#!/usr/bin/env python3
"""Serves the files of one folder over HTTP on 127.0.0.1 (a free port, printed on the first
line), well or in one of the ways servers go wrong, chosen by the path's first part:

  /ok/NAME          ranges as asked: 206 with Content-Range, ETag of the file
  /ignore/NAME      ignores Range: 200 with the whole file
  /status/CODE      answers with that status
  /halfclose/NAME   the first block well; later blocks stop half-way and the connection closes
  /stall/NAME       the first block well; later blocks send their headers, then nothing
  /wrongrange/NAME  the first block well; later blocks carry the next block's bytes and range
  /changing/NAME    a new ETag (the file "changed") for every block after the first
  /grow/NAME        the total size one byte larger for every block after the first
  /loop             redirects to itself for ever
  /huge             claims a file of 5 GB
  /slow/MS/NAME     as /ok, each answer after MS milliseconds

Each request's Range header is appended to FOLDER/ranges.log.
"""
import http.server
import os
import re
import socket
import socketserver
import sys
import time

FOLDER = sys.argv[1]
BLOCK = 16384


def read(path, offset, length):
    """Only the bytes asked for: a range costs the server no more than its length."""
    with open(path, "rb") as f:
        f.seek(offset)
        return f.read(length)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        # Headers and body leave at once, not held back waiting for the client's acknowledgement.
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def answer(self, status, body, headers=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        wanted = self.headers.get("Range") or ""
        with open(os.path.join(FOLDER, "ranges.log"), "a") as log:
            log.write("%s %s\n" % (self.path, wanted))
        if self.path == "/loop":
            self.send_response(302)
            self.send_header("Location", "/loop")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path == "/huge":
            self.answer(206, bytes(BLOCK), [("Content-Range", "bytes 0-%d/%d" % (BLOCK - 1, 5 << 30))])
            return
        match = re.fullmatch(r"/status/(\d+)", self.path)
        if match:
            self.answer(int(match.group(1)), b"no")
            return
        match = re.fullmatch(r"/(ok|ignore|halfclose|stall|wrongrange|changing|grow|slow/\d+)/([^/]+)", self.path)
        path = os.path.join(FOLDER, match.group(2)) if match else ""
        if not match or not os.path.isfile(path):
            self.answer(404, b"not found")
            return
        mode = match.group(1)
        size = os.path.getsize(path)
        if mode.startswith("slow/"):
            time.sleep(int(mode[5:]) / 1000.0)
        ranged = re.fullmatch(r"bytes=(\d+)-(\d+)", wanted)
        later = ranged is not None and int(ranged.group(1)) > 0
        etag = '"v2"' if mode == "changing" and later else '"v1"'
        total = size + 1 if mode == "grow" and later else size
        if mode == "ignore" or not ranged:
            self.answer(200, read(path, 0, size), [("ETag", etag)])
            return
        first, last = int(ranged.group(1)), min(int(ranged.group(2)), size - 1)
        if mode == "wrongrange" and later:
            first, last = first + BLOCK, min(last + BLOCK, size - 1)
        body = read(path, first, last + 1 - first)
        headers = [("Content-Range", "bytes %d-%d/%d" % (first, last, total)), ("ETag", etag)]
        if mode in ("halfclose", "stall") and later:
            self.send_response(206)
            self.send_header("Content-Length", str(len(body)))
            for name, value in headers:
                self.send_header(name, value)
            self.end_headers()
            if mode == "halfclose":
                self.wfile.write(body[:len(body) // 2])
                self.wfile.flush()
                self.close_connection = True
            else:
                self.wfile.flush()
                time.sleep(60)
            return
        self.answer(206, body, headers)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


if __name__ == "__main__":
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()
