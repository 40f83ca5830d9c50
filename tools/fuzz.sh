#!/usr/bin/env bash
# Runs every fuzz target for at least RUNS executions or SECONDS, whichever comes first,
# seeded from its kept inputs (tests/fuzz/corpus/<target>) and a working corpus kept between
# runs. An input that makes a target fail is copied into its kept inputs, so that the
# replay test in `make test` holds it from then on.
# Usage: tools/fuzz.sh FUZZ_BIN_DIR [SECONDS_PER_TARGET] [RUNS] [WORK_DIR]
set -euo pipefail
bin=$(cd "${1:?usage: tools/fuzz.sh FUZZ_BIN_DIR [SECONDS] [RUNS] [WORK_DIR]}" && pwd)
seconds=${2:-600}
runs=${3:-1000000}
work=${4:-$bin/../fuzz-corpus}
kept_root=$(cd "$(dirname "$0")/../tests/fuzz/corpus" && pwd)
mkdir -p "$work"
work=$(cd "$work" && pwd)
failed=0
printf '%-24s %12s %8s %9s %6s\n' target executions seconds findings fixed
for target in "$bin"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  kept="$kept_root/$name"
  mkdir -p "$work/$name" "$work/$name.findings" "$kept"
  log="$work/$name.log"
  # Findings kept earlier that pass now.
  fixed=0
  for input in "$kept"/crash-* "$kept"/timeout-* "$kept"/oom-*; do
    [ -f "$input" ] || continue
    (cd "$work" && "$target" -runs=1 "$input") >/dev/null 2>&1 && fixed=$((fixed + 1))
  done
  start=$(date +%s)
  # Absolute paths: some targets change their working folder.
  status=0
  (cd "$work" && "$target" -runs="$runs" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 \
      -artifact_prefix="$work/$name.findings/" "$work/$name" "$kept") >"$log" 2>&1 || status=$?
  elapsed=$(( $(date +%s) - start ))
  executions=$(grep -Eo '^(Done|#)[0-9]+|^Done [0-9]+' "$log" | grep -Eo '[0-9]+' | tail -n 1 || true)
  findings=0
  for finding in "$work/$name.findings"/*; do
    [ -f "$finding" ] || continue
    findings=$((findings + 1))
    cp -n "$finding" "$kept/"
  done
  rm -f "$work/$name.findings"/*
  printf '%-24s %12s %8s %9s %6s\n' "$name" "${executions:-?}" "$elapsed" "$findings" "$fixed"
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    echo "  $name stopped on a finding (kept in $kept); see $log" >&2
    failed=1
  fi
done
exit $failed
