#!/usr/bin/env bash
# Times our programs against peer tools on the same inputs, in one run, and prints the
# ratios (ours / peer). Each area adds a script to bench/peers.d/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export VORN_BENCH_BUILD=$(cd "${1:-build-bench}" && pwd)
export VORN_BENCH_WORK=$(mktemp -d)
trap 'rm -rf "$VORN_BENCH_WORK"' EXIT
source "$here/peers-lib.sh"
for script in "$here"/peers.d/*.sh; do
  [ -f "$script" ] || continue
  echo "== $(basename "$script" .sh)"
  bash "$script"
done
