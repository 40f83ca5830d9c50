# Helpers for bench/peers.d/*.sh (sourced).

# best_seconds N CMD...: the best wall time of N runs of CMD, in seconds. Each run starts with
# nothing left to write back, so no run pays for the writes of the step before it.
best_seconds() {
  local runs=$1; shift
  best_seconds_after : "$runs" "$@"
}

# best_seconds_after PREPARE N CMD...: as best_seconds, with the shell text PREPARE run untimed
# before each run: removing what the last run wrote keeps every run writing new files, as the
# first one does, instead of replacing old ones (which frees the old pages as it goes).
best_seconds_after() {
  local prepare=$1 runs=$2; shift 2
  local best="" start end t
  for ((i = 0; i < runs; i++)); do
    eval "$prepare"
    sync
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    t=$((end - start))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}

# peak_kb CMD...: the peak resident memory of CMD in kilobytes.
peak_kb() {
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1
}

# report LABEL OURS_SECONDS PEER_NAME PEER_SECONDS [TARGET]: one line with the ratio.
report() {
  awk -v l="$1" -v o="$2" -v pn="$3" -v p="$4" -v t="${5:-}" 'BEGIN {
    r = (p > 0) ? o / p : 0
    printf "%-44s ours %8.4fs  %-14s %8.4fs  ratio %6.3f%s\n", l, o, pn, p, r, (t != "" ? "  (target " t ")" : "")
  }'
}
export -f best_seconds best_seconds_after peak_kb report
