#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer into build-fuzz/ and runs them, one after the
# other, each growing its working corpus in build-fuzz/corpus/TARGET from the seeds in
# fuzz/corpus/TARGET. Ends with one table: target, executions, processor seconds, the processor
# seconds of the start-up, executions per processor second with the start-up left out (so that
# neither other load on the machine nor a short run changes the figure), coverage (the edges
# libFuzzer counts) and findings (the inputs it saved in build-fuzz/findings/TARGET).
# usage: scripts/fuzz.sh [--jobs N] [SECONDS_PER_TARGET] [TARGET...]   (60 s each by default)
#        scripts/fuzz.sh [--jobs N] --budget MINUTES [TARGET...]       (the minutes of wall time
#                                           shared by the targets; each corpus is then merged
#                                           and minimised)
# With no TARGET it runs every fuzz target the build defines; --jobs runs N targets at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
budget= jobs=1
if [ "${1:-}" = --jobs ]; then
  jobs=${2:?usage: $0 --jobs N ...}
  shift 2
fi
if [ "${1:-}" = --budget ]; then
  budget=${2:?usage: $0 --budget MINUTES [TARGET...]}
  shift 2
fi
seconds=60
if [ -z "$budget" ] && [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
bash scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DNIMBALO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=("$@")
((${#targets[@]})) || mapfile -t targets < build-fuzz/fuzz_targets.txt
[ -n "$budget" ] && seconds=$((budget * 60 * jobs / ${#targets[@]}))
((seconds > 0)) || seconds=1
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"
# A quarantine of freed memory much smaller than the sanitiser's 256 MB default: every run
# allocates afresh, and cycling through 256 MB of cold pages doubled the cost of some targets.
# Memory freed within one run is still caught when it is used.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
# Undefined behaviour ends the run like a memory error, so that its input is saved as a finding.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# Reads one run's log, its processor time and that of its start-up alone (loading the target
# and running the corpus once, measured in a run of its own): "executions cpu-seconds
# start-cpu-seconds per-cpu-second coverage", the rate counting only the fuzzing after the start-up.
run_figures() {
  local log=$1 cpu=$2 start_log=$3 start_cpu=$4 execs start_execs cov
  execs=$(grep -oP '^stat::number_of_executed_units: \K[0-9]+' "$log" || echo 0)
  start_execs=$(grep -oP '^stat::number_of_executed_units: \K[0-9]+' "$start_log" || echo 0)
  cov=$(grep -oP '^#[0-9]+.*\bcov: \K[0-9]+' "$log" | tail -1 || true)
  cat "$cpu" "$start_cpu" | awk -v e="$execs" -v e0="$start_execs" -v c="${cov:-0}" '
    NR == 1 { t = $1 + $2 } NR == 2 { t0 = $1 + $2 }
    END { d = t - t0; n = e - e0; printf "%d %.0f %.1f %d %d\n", e, t, t0, (d > 0 && n > 0 ? n / d : 0), c }'
}

# The inputs saved in a findings folder, less the slow ones libFuzzer also keeps there: a slow
# input is no fault, and on a busy machine any input can be slow.
count_findings() {
  ls "$1" | grep -vc '^slow-unit-' || true
}

# Runs one target and leaves its row of the table in build-fuzz/logs/TARGET.row.
run_target() {
  local t=$1 work=build-fuzz/corpus/$1 findings=build-fuzz/findings/$1 log=build-fuzz/logs/$1.log
  local before execs cpu start rate cov
  mkdir -p "$work" "$findings"
  before=$(count_findings "$findings")
  echo "== $t ($seconds s)"
  # The user and system seconds of the fuzzer and what it starts, as bash's `time` reports them.
  # The time-out is on the wall clock, so it leaves room for a machine busy with other work.
  # First the start-up alone: the corpus run once, no fuzzing.
  { TIMEFORMAT='%U %S'; time build-fuzz/bin/$t -runs=0 -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "fuzz/corpus/$t" >"$log.start" 2>&1 || true; } \
    2>"build-fuzz/logs/$t.start.cpu"
  { TIMEFORMAT='%U %S'; time build-fuzz/bin/$t -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$work" "fuzz/corpus/$t" >"$log" 2>&1 || true; } \
    2>"build-fuzz/logs/$t.cpu"
  grep -E '^(==[0-9]+==ERROR|SUMMARY|Test unit written)' "$log" | sed "s/^/$t: /" || true
  if [ -n "$budget" ]; then
    # The merge keeps the smallest set of inputs that reaches everything the corpus reached.
    rm -rf "$work.min" && mkdir "$work.min"
    if build-fuzz/bin/$t -merge=1 -timeout=25 -rss_limit_mb=2560 -artifact_prefix="$findings/" \
         "$work.min" "$work" "fuzz/corpus/$t" \
         >"build-fuzz/logs/$t.merge.log" 2>&1; then
      rm -rf "$work" && mv "$work.min" "$work"
    fi
  fi
  read -r execs cpu start rate cov < <(run_figures "$log" "build-fuzz/logs/$t.cpu" "$log.start" \
    "build-fuzz/logs/$t.start.cpu")
  echo "$t $execs $cpu $start $rate $cov $(($(count_findings "$findings") - before))" >"build-fuzz/logs/$t.row"
}

mkdir -p build-fuzz/logs
for t in "${targets[@]}"; do
  rm -f "build-fuzz/logs/$t.row"
  run_target "$t" &
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
done
wait

echo
{
  echo "target executions cpu-s start-cpu-s exec/cpu-s coverage findings"
  for t in "${targets[@]}"; do cat "build-fuzz/logs/$t.row" 2>/dev/null || echo "$t - - - - - -"; done
} | column -t
