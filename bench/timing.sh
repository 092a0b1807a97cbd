# Shared by the benchmark scripts (sourced after they cd to the checkout's top).
# Best wall time of $runs runs of a command, in seconds.
best() {
  local best=999999
  for _ in $(seq $runs); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    best=$(echo "$end - $start" | bc -l | awk -v b="$best" '{ print ($1 < b) ? $1 : b }')
  done
  echo "$best"
}
