#!/usr/bin/env python3
"""A web server on 127.0.0.1 (a free port, printed on the first line) that takes every
connection and never answers: a server that has stopped responding."""
import socket

server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(8)
print(server.getsockname()[1], flush=True)
held = []
while True:
    connection, _ = server.accept()
    held.append(connection)
