#!/usr/bin/env python3
"""Streaming from a loopback web server (tests/net/clip_server.py):

1. download throughput of the background preload for a clip just under the streaming size
   limit (6,553,600 bytes: the whole file is held in memory), against curl fetching the same
   file; prints both and the ratio ours / curl;
2. time from the address to the first frame (file opened, clip indexed, frame 0 decoded) with
   50 ms added to every request: median of 5, AVI and QuickTime.

usage: python3 bench/net/clip_stream_bench.py
"""
import os
import statistics
import subprocess
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("NIMBALO_BUILD_DIR", os.path.join(ROOT, "build"))
TOOL = os.path.join(BUILD, "bin", "bench_clip_stream")


def make(folder, name, options, seconds):
    path = os.path.join(folder, name)
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "testsrc2=size=320x240:rate=15:duration=%s" % seconds] + options.split() + [path], check=True)
    return path


def run(address, mode):
    """The tool's figure: milliseconds to the first frame, or bytes per second of the preload."""
    return float(subprocess.run([TOOL, address, mode], stdout=subprocess.PIPE, text=True, check=True).stdout)


def main():
    folder = tempfile.mkdtemp(prefix="nimbalo-stream-bench-")
    # About 6 MB of raw frames, under the limit.
    big = make(folder, "big.avi", "-c:v rawvideo -pix_fmt bgr24 -frames:v 26", 2)
    assert os.path.getsize(big) < 6553600
    make(folder, "clip.avi", "-c:v cinepak", 4)
    make(folder, "clip.mov", "-c:v qtrle -movflags +faststart", 4)
    server = subprocess.Popen(["python3", os.path.join(ROOT, "tests", "net", "clip_server.py"), folder],
                              stdout=subprocess.PIPE, text=True)
    port = int(server.stdout.readline())
    base = "http://127.0.0.1:%d" % port
    try:
        # Taken in turns, so both see the same load on the machine; curl's own transfer time,
        # without its start-up.
        ours, curls = [], []
        for _ in range(7):
            ours.append(run(base + "/ok/big.avi", "preload"))
            took = subprocess.run(["curl", "-s", "-o", os.devnull, "-w", "%{time_total}", base + "/ok/big.avi"],
                                  stdout=subprocess.PIPE, text=True, check=True).stdout
            curls.append(os.path.getsize(big) / float(took))
        ours, theirs = statistics.median(ours), statistics.median(curls)
        print("preload %.1f MB/s, curl %.1f MB/s, ratio %.2f (%d bytes)" % (ours / 1e6, theirs / 1e6, ours / theirs,
                                                                          os.path.getsize(big)))
        for name in ("clip.avi", "clip.mov"):
            times = [run(base + "/slow/50/" + name, "first") for _ in range(5)]
            print("first frame of %s with 50 ms per request: median %.0f ms" % (name, statistics.median(times)))
    finally:
        server.terminate()


if __name__ == "__main__":
    main()
