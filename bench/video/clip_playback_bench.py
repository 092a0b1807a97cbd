#!/usr/bin/env python3
"""Clip playback through the player, head-less: `bench_clip_playback CLIP` plays every frame
as the view does (read, decode to 5-6-5, draw scaled into the view through direct display
access) with no frame pacing, against `ffmpeg -threads 1 -i CLIP -f null -` decoding the same
clip. Prints frames per second and CPU per frame of both, and the ratio ours / ffmpeg (CPU).
Then plays a Video 1 AVI with PCM sound in real time through the head-less WAV-file sound device and
prints how far the picture is from the sound after that long.

usage: python3 bench/video/clip_playback_bench.py [FRAMES] [DRIFT_SECONDS]
"""
import os
import resource
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("NIMBALO_BUILD_DIR", os.path.join(ROOT, "build"))
PLAYER = os.path.join(BUILD, "bin", "bench_clip_playback")
FRAMES = int(sys.argv[1]) if len(sys.argv) > 1 else 300
DRIFT_SECONDS = int(sys.argv[2]) if len(sys.argv) > 2 else 60

CLIPS = [
    ("Cinepak 320 x 240", "cvid.avi", "320x240", "-c:v cinepak -max_extra_cb_iterations 0"),
    ("MPEG-4 640 x 480", "mp4v.avi", "640x480", "-c:v mpeg4 -q:v 4 -vtag XVID"),
]


def cpu_seconds(command):
    """Best of three CPU times (user + system) of a child process, and its output."""
    best, output = None, ""
    for _ in range(3):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True, text=True)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        if best is None or used < best:
            best, output = used, done.stdout
    return best, output


def make(folder, name, size, options, seconds, sound=""):
    path = os.path.join(folder, name)
    command = ["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
               "testsrc2=size=%s:rate=30:duration=%s" % (size, seconds)]
    if sound:
        command += ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=%s" % seconds]
    command += options.split() + (sound.split() if sound else []) + [path]
    subprocess.run(command, check=True)
    return path


def main():
    folder = tempfile.mkdtemp(prefix="nimbalo-playback-bench-")
    print("%-20s %10s %10s %12s %12s %8s" % ("clip", "ours fps", "ffmpeg fps", "ours ms/fr", "ffmpeg ms/fr", "ratio"))
    for title, name, size, options in CLIPS:
        clip = make(folder, name, size, options, FRAMES / 30.0)
        ours_cpu, out = cpu_seconds([PLAYER, clip])
        fields = out.split()
        frames, wall = int(fields[1]), float(fields[3])
        ffmpeg_cpu, _ = cpu_seconds(["ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-i", clip, "-f", "null", "-"])
        print("%-20s %10.0f %10.0f %12.2f %12.2f %8.2f" % (
            title, frames / wall, frames / ffmpeg_cpu, 1000 * ours_cpu / frames, 1000 * ffmpeg_cpu / frames,
            ours_cpu / ffmpeg_cpu))
    print("(ours: the whole program's CPU, including its start and the clip's opening; ffmpeg fps is frames per CPU second)")
    # Video 1 decodes in a fraction of a frame's time, so the drift measured is the player's own,
    # not a decoder falling behind.
    clip = make(folder, "sound.avi", "320x240", "-c:v msvideo1 -r 15", DRIFT_SECONDS + 2, "-c:a pcm_s16le -ac 2")
    print(subprocess.run([PLAYER, clip, "--drift", str(DRIFT_SECONDS)], stdout=subprocess.PIPE, text=True, check=True).stdout.strip())


if __name__ == "__main__":
    main()
