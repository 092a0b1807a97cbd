#!/usr/bin/env bash
# `nimbalo PICTURE` to the first complete screen showing the picture, head-less, for a
# 12-megapixel JPEG, against `djpeg -scale 1/8` of the same file (and a full djpeg decode, since
# the program decodes the whole picture: its reduced-size loading setting is always off).
#
#   bash bench/view/open_picture_bench.sh [RUNS]
#
# The program runs a script that waits until every queue is empty (the picture decoded and
# painted), then takes a screenshot; the time is from the start of the process to the moment
# that screenshot was written. Median of RUNS runs (default 9). Needs a built tree.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-9}
program=${NIMBALO_BUILD_DIR:-build}/bin/nimbalo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" "$work/pictures" && chmod 700 "$XDG_RUNTIME_DIR"

# A photograph-like 4000 × 3000 picture: smooth colour fields with fine grain, quality 90, 4:2:0.
photo=$work/pictures/photo.jpg
convert -seed 1 -size 1000x750 plasma:fractal -resize 4000x3000 -attenuate 0.4 +noise Gaussian \
  -quality 90 -sampling-factor 2x2 "$photo"
printf 'idle\nshot %s\nquit\n' "$work/shot.png" >"$work/script.txt"

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# Wall time of a command in microseconds.
timed() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

ours=()
for _ in $(seq "$runs"); do
  rm -f "$work/shot.png"
  start=$(date +%s%N)
  "$program" --headless --script "$work/script.txt" "$photo"
  shot=$(stat -c '%.9Y' "$work/shot.png" | tr -d .)
  ours+=($(((shot - start) / 1000)))
done
eighth=()
full=()
for _ in $(seq "$runs"); do
  eighth+=($(timed sh -c "djpeg -scale 1/8 -bmp '$photo' > '$work/eighth.bmp'"))
  full+=($(timed sh -c "djpeg -bmp '$photo' > '$work/full.bmp'"))
done
awk -v ours="$(median "${ours[@]}")" -v eighth="$(median "${eighth[@]}")" -v full="$(median "${full[@]}")" \
    -v n="$runs" -v size="$(stat -c %s "$photo")" 'BEGIN {
  printf "nimbalo PICTURE to the first complete screen, 4000x3000 JPEG (%d bytes), median of %d runs\n", size, n
  printf "  nimbalo --headless PICTURE      %7.1f ms\n", ours / 1000
  printf "  djpeg -scale 1/8                %7.1f ms   ratio nimbalo/djpeg %.2f x\n", eighth / 1000, ours / eighth
  printf "  djpeg (full size)               %7.1f ms   ratio nimbalo/djpeg %.2f x\n", full / 1000, ours / full }'
