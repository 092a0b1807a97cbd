#!/usr/bin/env bash
# MPEG audio decoding speed: nimbalo-tool mp3 against mpg123 and ffmpeg, each decoding the same
# file to a WAV file. Prints CPU seconds (user + system, best of several runs, the fair measure
# on a shared machine), wall seconds, and the ratios. Not a test: nothing here fails on speed.
#
# usage: bench/audio/mp3_decode_bench.sh [RUNS]   (builds nimbalo-tool into build/ when needed)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-5}
tool=${NIMBALO_BUILD_DIR:-build}/bin/nimbalo-tool
if [[ ! -x $tool ]]; then
  cmake -S . -B "${NIMBALO_BUILD_DIR:-build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "${NIMBALO_BUILD_DIR:-build}" --target nimbalo-tool -j2 >/dev/null
fi
for t in sox lame ffmpeg mpg123; do
  command -v $t >/dev/null || { echo "missing $t"; exit 1; }
done

# Outputs go to memory when it can, so the disk does not weigh in.
base=/dev/shm
[[ -d $base && -w $base ]] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/nimbalo-mp3-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "making 3-minute fixtures..."
sox -n -r 44100 -c 2 -b 16 "$work/source.wav" synth 180 pluck C3 pluck E4 pinknoise tremolo 3 vol 0.5
lame --quiet -b 128 "$work/source.wav" "$work/mpeg1_layer3_128k.mp3"
ffmpeg -loglevel error -y -i "$work/source.wav" -c:a mp2 -b:a 192k "$work/mpeg1_layer2_192k.mp2" 2>/dev/null
sox "$work/source.wav" -r 22050 "$work/source22.wav"
lame --quiet -b 64 "$work/source22.wav" "$work/mpeg2_layer3_64k.mp3"

# best CPU and wall seconds of $runs runs of a command: prints "cpu wall"
measure() {
  local best_cpu=999 best_wall=999 user sys wall
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -o "$work/time.txt" -f "%U %S %e" "$@" >/dev/null 2>&1
    read -r user sys wall <"$work/time.txt"
    read -r best_cpu best_wall < <(awk -v u="$user" -v s="$sys" -v w="$wall" -v bc="$best_cpu" -v bw="$best_wall" \
      'BEGIN { c = u + s; print (c < bc ? c : bc), (w < bw ? w : bw) }')
  done
  printf "%.2f %.2f\n" "$best_cpu" "$best_wall"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }

printf "\n%-22s %-10s %8s %8s %10s %10s\n" file decoder cpu_s wall_s cpu_ratio wall_ratio
for file in mpeg1_layer3_128k.mp3 mpeg1_layer2_192k.mp2 mpeg2_layer3_64k.mp3; do
  in="$work/$file"
  case $file in *.mp2) ffcodec=mp2float ;; *) ffcodec=mp3float ;; esac
  read -r our_cpu our_wall < <(measure "$tool" mp3 "$in" "$work/ours.wav")
  read -r m_cpu m_wall < <(measure mpg123 -q -w "$work/mpg123.wav" "$in")
  read -r f_cpu f_wall < <(measure ffmpeg -loglevel error -y -c:a $ffcodec -i "$in" "$work/ffmpeg.wav")
  printf "%-22s %-10s %8s %8s\n" "$file" nimbalo "$our_cpu" "$our_wall"
  printf "%-22s %-10s %8s %8s %10s %10s\n" "" mpg123 "$m_cpu" "$m_wall" "$(ratio "$our_cpu" "$m_cpu")" "$(ratio "$our_wall" "$m_wall")"
  printf "%-22s %-10s %8s %8s %10s %10s\n" "" "ffmpeg" "$f_cpu" "$f_wall" "$(ratio "$our_cpu" "$f_cpu")" "$(ratio "$our_wall" "$f_wall")"
done
echo
echo "ratio = nimbalo time / peer time (below 1 means nimbalo is faster); targets: <= 1.3 x mpg123, <= 1.0 x ffmpeg"
