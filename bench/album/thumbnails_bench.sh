#!/usr/bin/env bash
# Thumbnails of 200 photographs of 12 megapixels: `nimbalo-tool album create` (one process that
# opens the folder, decodes every picture with the program's loader, makes its 50 x 50 thumbnail
# and saves the album) against ImageMagick's `convert -thumbnail 50x50` run on each file, and
# against `mogrify -thumbnail 50x50` over the whole folder (one process). Processor time (user +
# system) of each, and its ratio to ours.
# usage: bash bench/album/thumbnails_bench.sh [BUILD_DIR]   (build nimbalo-tool first)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
tool=$PWD/$build/bin/nimbalo-tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/photos" "$work/convert" "$work/mogrify"

# Four photograph-like 4000 x 3000 pictures (smooth fields with grain, quality 90, 4:2:0), each
# linked under 50 names: 200 files to decode, without 800 MB of disk.
for seed in 1 2 3 4; do
  convert -seed $seed -size 1000x750 plasma:fractal -resize 4000x3000 -attenuate 0.4 +noise Gaussian \
    -quality 90 -sampling-factor 2x2 "$work/photo$seed.jpg"
  for n in $(seq -w 1 50); do ln "$work/photo$seed.jpg" "$work/photos/p${seed}_$n.jpg"; done
done
cat "$work"/photos/* >/dev/null  # the page cache holds them for every contender

# Processor seconds (user + system) of a command.
cpu() { /usr/bin/time -f '%U %S' -o "$work/cpu.txt" "$@" >/dev/null 2>&1; awk '{print $1 + $2}' "$work/cpu.txt"; }

ours=$(cpu "$tool" album create "$work/thumbs.mab" "$work/photos")
convert_each=$(cpu sh -c "for f in '$work'/photos/*.jpg; do convert \"\$f\" -thumbnail 50x50 '$work'/convert/\$(basename \"\$f\" .jpg).bmp; done")
mogrify_all=$(cpu mogrify -path "$work/mogrify" -format bmp -thumbnail 50x50 "$work"/photos/*.jpg)
entries=$("$tool" album list "$work/thumbs.mab" | grep -c 'x[0-9]*$' || true)

echo "200 photographs of 4000 x 3000: 50 x 50 thumbnails, processor time (user + system)"
printf '  nimbalo-tool album create       %7.2f s   (%s thumbnails stored)\n' "$ours" "$entries"
printf '  convert -thumbnail 50x50, each  %7.2f s   ratio nimbalo/convert %.2f x   (aim <= 1.0)\n' \
  "$convert_each" "$(echo "$ours / $convert_each" | bc -l)"
printf '  mogrify -thumbnail 50x50, all   %7.2f s   ratio nimbalo/mogrify %.2f x\n' \
  "$mogrify_all" "$(echo "$ours / $mogrify_all" | bc -l)"
