#!/usr/bin/env bash
# The image plug-ins against peer tools on the same files, best of several runs each:
#  - a 12-megapixel PNG (4000 × 3000, 8-bit RGB) loaded through the PNG plug-in against
#    pngtopnm decoding it (both over libpng);
#  - a 512 × 512 16-bit CT slice in DICOM (uncompressed and JPEG-LS) loaded through the DICOM
#    plug-in against gdcmconv --raw, which decompresses it with GDCM and writes it out.
# The program's loads are timed in process (plugin_load_bench); the peers as whole processes,
# which is all they are. usage: bench/plugins/plugins_bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
bench=$build/bin/plugin_load_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=5
source bench/timing.sh

# A photograph-like 4000 × 3000 picture with fine grain, as the camera and editors write PNGs.
convert -seed 1 -size 1000x750 plasma:fractal -resize 4000x3000 -attenuate 0.4 +noise Gaussian \
  -depth 8 -define png:color-type=2 "$work/photo.png"
# A CT-like slice: smooth anatomy in Hounsfield units (stored signed, intercept -1024) with noise.
python3 - "$work/ct.raw" <<'PY'
import math, random, struct, sys
random.seed(1)
out = bytearray()
for y in range(512):
    for x in range(512):
        r = math.hypot(x - 256, y - 256)
        v = 1024 + 40 if r < 200 else 0
        if 60 < r < 80: v = 1024 + 700
        v += int(random.gauss(0, 12)) + int(30 * math.sin(x / 9.0) * math.cos(y / 13.0))
        out += struct.pack('<h', max(-1024, min(3071, v)))
open(sys.argv[1], 'wb').write(out)
PY
gdcmimg --depth 16 --sign 1 --size 512,512 -i "$work/ct.raw" -o "$work/plain.dcm"
gdcmanon --dumb --replace 0028,1050=40 --replace 0028,1051=400 --replace 0028,1052=-1024 \
  -i "$work/plain.dcm" -o "$work/ct.dcm"
gdcmconv --jpegls "$work/ct.dcm" "$work/ct-jpegls.dcm"


mapfile -t ours < <("$bench" "$runs" "$work/photo.png" "$work/ct.dcm" "$work/ct-jpegls.dcm")
png_peer=$(best sh -c "pngtopnm '$work/photo.png' > '$work/photo.ppm'")
dcm_peer=$(best gdcmconv --raw "$work/ct.dcm" "$work/out.dcm")
ls_peer=$(best gdcmconv --raw "$work/ct-jpegls.dcm" "$work/out.dcm")

ratio() { echo "$1 / $2" | bc -l; }
echo "PNG 4000x3000 RGB ($(stat -c %s "$work/photo.png") bytes), best of $runs runs"
printf '  plug-in load                  %6.3f s\n' "${ours[0]}"
printf '  pngtopnm                      %6.3f s\n' "$png_peer"
printf '  time ratio plug-in/pngtopnm   %6.2f x   (target <= 1.10)\n' "$(ratio "${ours[0]}" "$png_peer")"
echo "DICOM 512x512 16-bit CT slice, best of $runs runs"
printf '  uncompressed: plug-in %6.3f s, gdcmconv --raw %6.3f s, ratio %5.2f x\n' \
  "${ours[1]}" "$dcm_peer" "$(ratio "${ours[1]}" "$dcm_peer")"
printf '  JPEG-LS:      plug-in %6.3f s, gdcmconv --raw %6.3f s, ratio %5.2f x\n' \
  "${ours[2]}" "$ls_peer" "$(ratio "${ours[2]}" "$ls_peer")"
