#!/usr/bin/env bash
# JPEG decoding against djpeg with the same settings, on a 12-megapixel photograph this script
# makes, and the reduced-size load against the full load (time and peak memory).
# usage: bench/imaging/jpeg_bench.sh [BUILD_DIR]   (build nimbalo-tool first)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
tool=$build/bin/nimbalo-tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=5
source bench/timing.sh

# A photograph-like 4000 × 3000 picture: smooth colour fields with fine grain, quality 90, 4:2:0.
convert -seed 1 -size 1000x750 plasma:fractal -resize 4000x3000 -attenuate 0.4 +noise Gaussian \
  -quality 90 -sampling-factor 2x2 "$work/photo.jpg"


# Peak resident memory of one run, in kilobytes.
peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }'; }

ours=$(best "$tool" convert "$work/photo.jpg" "$work/ours.bmp")
theirs=$(best sh -c "djpeg -dct fast -nosmooth -bmp '$work/photo.jpg' > '$work/djpeg.bmp'")
reduced=$(best "$tool" convert "$work/photo.jpg" "$work/reduced.bmp" --reduce)
full_kb=$(peak "$tool" convert "$work/photo.jpg" "$work/ours.bmp")
reduced_kb=$(peak "$tool" convert "$work/photo.jpg" "$work/reduced.bmp" --reduce)
djpeg_kb=$(peak sh -c "djpeg -dct fast -nosmooth -bmp '$work/photo.jpg' > '$work/djpeg.bmp'")

echo "JPEG 4000x3000 ($(stat -c %s "$work/photo.jpg") bytes), best of $runs runs, decode to BMP"
printf '  nimbalo-tool convert          %6.3f s\n' "$ours"
printf '  djpeg -dct fast -nosmooth     %6.3f s\n' "$theirs"
printf '  time ratio nimbalo/djpeg      %6.2f x   (target <= 1.10)\n' "$(echo "$ours / $theirs" | bc -l)"
echo "reduced load (--reduce, 240x320 screen: created at 640x480) against the full load"
printf '  --reduce                      %6.3f s   peak %7d kB\n' "$reduced" "$reduced_kb"
printf '  full size                     %6.3f s   peak %7d kB   (djpeg peak %d kB)\n' "$ours" "$full_kb" "$djpeg_kb"
printf '  time ratio reduced/full       %6.2f x   (target < 1)\n' "$(echo "$reduced / $ours" | bc -l)"
printf '  peak memory ratio             %6.2f x   (target < 0.25)\n' "$(echo "$reduced_kb / $full_kb" | bc -l)"
