# Helpers for bench/peers.d/*.sh (sourced).

# best_seconds N CMD...: the best wall time of N runs of CMD, in seconds.
best_seconds() {
  local runs=$1; shift
  local best="" start end t
  for ((i = 0; i < runs; i++)); do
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
export -f best_seconds peak_kb report
