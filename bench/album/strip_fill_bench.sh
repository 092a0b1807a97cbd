#!/usr/bin/env bash
# A folder of 10,000 small JPEG files and an album of the same entries with thumbnails, opened
# with the program's list, loader and strip on the head-less screen (strip_fill_bench).
# usage: bash bench/album/strip_fill_bench.sh [BUILD_DIR]   (build strip_fill_bench and nimbalo-tool first)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The device root the tool uses by default, so the album names the pictures as the bench does.
device=$work/data/nimbalo/device
mkdir -p "$device/Pictures"
# Eight different 320 x 240 photographs, each linked under 1,250 names.
for seed in 1 2 3 4 5 6 7 8; do
  convert -seed $seed -size 80x60 plasma:fractal -resize 320x240 -quality 85 "$work/photo$seed.jpg"
done
for i in $(seq 0 9999); do ln "$work/photo$((i % 8 + 1)).jpg" "$device/Pictures/p$(printf %05d "$i").jpg"; done
HOME=$work XDG_DATA_HOME=$work/data "$build/bin/nimbalo-tool" album create "$device/album.mab" "$device/Pictures" >/dev/null
"$build/bin/strip_fill_bench" folder "$device"
"$build/bin/strip_fill_bench" album "$device"
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
