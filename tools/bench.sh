#!/usr/bin/env bash
# Runs every benchmark program, then the side-by-side peer comparisons.
set -euo pipefail
build=${1:-build-bench}
# The store's benchmarks measure a database server beside its files: a throwaway one.
server_state="$build/bench-postgres"
if tools/test-postgres.sh start "$server_state" durable; then
  trap 'tools/test-postgres.sh stop "$server_state"' EXIT
  export VORN_BENCH_POSTGRES="$server_state/uri"
fi
# Google Benchmark programs are named *_bench; other programs there are drivers for peers.sh.
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
[ -x bench/peers.sh ] && bench/peers.sh "$build"
exit 0
