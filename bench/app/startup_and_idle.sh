#!/usr/bin/env bash
# Start-up time and idle processor use of nimbalo.
#
#   bash bench/app/startup_and_idle.sh [RUNS]
#
# 1. Start to first complete screen, head-less: the program runs a script that waits until the
#    splash is drawn and every queue is empty, then quits; the median wall time of RUNS runs
#    (default 15) is printed with its ratio to the 150 ms aim.
# 2. Idle processor use over 10 s with the main layout open: head-less, and in a real SDL window
#    on a virtual X server (xvfb-run), read from /proc before and after.
# Needs a built tree (bash scripts/build.sh). Private XDG folders keep the runs apart from the
# user's own settings.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-15}
program=${NIMBALO_BUILD_DIR:-build}/bin/nimbalo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

printf 'idle\nquit\n' >"$work/first-screen.txt"
times=()
cpu=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  /usr/bin/time -f '%U %S' -o "$work/cpu.txt" "$program" --headless --script "$work/first-screen.txt"
  end=$(date +%s%N)
  times+=($(((end - start) / 1000)))
  cpu+=($(awk '{printf "%d", ($1 + $2) * 1000000}' "$work/cpu.txt"))
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
median_us=$(median "${times[@]}")
cpu_us=$(median "${cpu[@]}")
awk -v us="$median_us" -v cpu="$cpu_us" -v n="$runs" -v load="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
  printf "start to first complete screen (head-less, median of %d): %.1f ms wall, %.2f x the 150 ms aim\n", n, us / 1000, us / 1000 / 150
  printf "  of which processor time: %.0f ms (machine load average %s while measuring)\n", cpu / 1000, load }'

# Processor seconds (user + system) a process has used so far.
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{print ($14 + $15) / hz}' "/proc/$1/stat"; }

idle_percent() {
  local pid=$1
  sleep 2  # start-up and the first paint are not idle time
  local before after
  before=$(cpu_seconds "$pid")
  sleep 10
  after=$(cpu_seconds "$pid")
  awk -v a="$before" -v b="$after" 'BEGIN {printf "%.2f", (b - a) / 10 * 100}'
}

printf 'tap 120 160\nidle\nwait 14000\nquit\n' >"$work/idle.txt"
"$program" --headless --script "$work/idle.txt" &
pid=$!
echo "idle processor use over 10 s, head-less: $(idle_percent $pid) % (aim < 1 %)"
wait $pid

if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 640x800x24" "$program" --script "$work/idle.txt" &
  sleep 1
  pid=$(pgrep -n -f "$program --script $work/idle.txt" || true)
  if [ -n "$pid" ]; then
    echo "idle processor use over 10 s, SDL window on Xvfb: $(idle_percent "$pid") % (aim < 1 %)"
  fi
  wait
else
  echo "xvfb-run not found: the SDL window case was skipped"
fi
