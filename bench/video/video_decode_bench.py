#!/usr/bin/env python3
"""Frame decoding: `nimbalo-tool frames CLIP - --null` (decodes to the player's 5-6-5 frames)
against `ffmpeg -threads 1 -i CLIP -f null -` on the same clips, made here by ffmpeg. Times are
the CPU time (user + system) of each process, best of three, so a busy shared machine disturbs
them less than wall time would. Each tool's start-up and header reading is measured on the first
frame alone and taken off, so the ratio ours / ffmpeg compares the per-frame decoding. Then the
in-process comparison (bench_frame_decoders: decoding only, frames already in memory, against
libavcodec's decoder of the same codec) and the YUV-to-5-6-5 conversion benchmark run.

usage: python3 bench/video/video_decode_bench.py [FRAMES]
"""
import os
import resource
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("NIMBALO_BUILD_DIR", os.path.join(ROOT, "build"))
TOOL = os.path.join(BUILD, "bin", "nimbalo-tool")
FRAMES = int(sys.argv[1]) if len(sys.argv) > 1 else 100

# (name, file, encoder options, target ratio)
CODECS = [
    ("Cinepak", "cvid.avi", "-c:v cinepak -max_extra_cb_iterations 0", 1.0),
    ("Microsoft Video 1", "cram.avi", "-c:v msvideo1 -vtag CRAM", 1.0),
    ("Apple Video", "rpza.mov", "-c:v rpza", 1.0),
    ("Apple Animation", "rle.mov", "-c:v qtrle", 1.0),
    ("MPEG-4 via codecs", "mp4v.avi", "-c:v mpeg4 -q:v 4 -vtag MP4V", 1.2),
]
SIZES = [(320, 240), (640, 480)]
SEED_FRAMES = 5


def cpu_seconds(command):
    best = None
    for _ in range(3):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        spent = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        best = spent if best is None else min(best, spent)
    return best


def set_depth16(path, fourcc):
    # ffmpeg stores Apple Video at 24 bits; the format (and the program) use 16.
    data = bytearray(open(path, "rb").read())
    entry = data.find(fourcc, data.find(b"stsd"))
    data[entry + 78:entry + 80] = b"\x00\x10"
    open(path, "wb").write(data)


def main():
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD], stdout=subprocess.DEVNULL, check=True)
    subprocess.run(["cmake", "--build", BUILD, "--target", "nimbalo-tool", "bench_yuv_to_rgb565",
                    "bench_frame_decoders", "-j2"],
                   stdout=subprocess.DEVNULL, check=True)
    with tempfile.TemporaryDirectory() as work:
        clips = []
        print(f"{FRAMES} frames; per-frame decoding time after start-up is taken off")
        print(f"{'codec':20} {'size':>9} {'ours ms':>8} {'ffmpeg ms':>9} {'ratio':>6} {'target':>7}")
        for name, file, options, target in CODECS:
            for width, height in SIZES:
                # A few noisy frames make every frame real work; looping them (stream copy) makes
                # the clip long without encoding it all (the Cinepak encoder is slow).
                seed = os.path.join(work, f"seed_{width}_{file}")
                clip = os.path.join(work, f"{width}_{file}")
                subprocess.run(f"ffmpeg -nostdin -v error -y -f lavfi -i 'testsrc2=size={width}x{height}:rate=25,"
                               f"noise=alls=12:allf=t+u' -frames:v {SEED_FRAMES} {options} {seed}", shell=True,
                               check=True)
                subprocess.run(f"ffmpeg -nostdin -v error -y -stream_loop {FRAMES // SEED_FRAMES - 1} -i {seed} "
                               f"-c copy {clip}", shell=True, check=True)
                if file.startswith("rpza"):
                    set_depth16(clip, b"rpza")
                clips.append(clip)
                ours_tool = [TOOL, "frames", clip, "-", "--null"]
                ffmpeg = ["ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-i", clip]
                ours = cpu_seconds(ours_tool) - cpu_seconds(ours_tool + ["--count", "1"])
                theirs = cpu_seconds(ffmpeg + ["-f", "null", "-"]) - cpu_seconds(ffmpeg + ["-frames:v", "1", "-f", "null", "-"])
                per_frame = 1000.0 / (FRAMES - 1)
                print(f"{name:20} {width:4}x{height:<4} {ours * per_frame:8.3f} {theirs * per_frame:9.3f} "
                      f"{ours / theirs:5.2f}x {'<=' + str(target) + 'x':>7}")
        print("\nin process, decoding only (targets: own decoders <= 1.0x, MPEG-4 through codecs <= 1.2x)")
        subprocess.run([os.path.join(BUILD, "bin", "bench_frame_decoders")] + clips, check=True)
    subprocess.run([os.path.join(BUILD, "bin", "bench_yuv_to_rgb565")], check=True)


if __name__ == "__main__":
    main()
