#!/usr/bin/env bash
# Runs every fuzz target in a folder for a while each, keeping each target's corpus between
# runs. Usage: tools/fuzz.sh FUZZ_BIN_DIR [SECONDS_PER_TARGET] [CORPUS_DIR]
set -euo pipefail
bin=$(cd "${1:?usage: tools/fuzz.sh FUZZ_BIN_DIR [SECONDS] [CORPUS_DIR]}" && pwd)
seconds=${2:-60}
corpus_root=${3:-$bin/../fuzz-corpus}
mkdir -p "$corpus_root"
corpus_root=$(cd "$corpus_root" && pwd)
failed=0
for target in "$bin"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$corpus_root/$name"
  log="$corpus_root/$name.log"
  # Absolute corpus paths: some targets change their working folder.
  if (cd "$corpus_root" && "$target" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus_root/$name") >"$log" 2>&1; then
    echo "$name: $(grep -E '^Done' "$log" | tail -n 1)"
  else
    echo "$name: FAILED, see $log"
    failed=1
  fi
done
exit $failed
