#!/usr/bin/env bash
# SZDD: platter32 compress / expand against mscompress / msexpand on a 9 MB ELF binary and a
# 2 MB text. The peers work a byte at a time, so they run once and ours three times.
set -euo pipefail
ours=$VORN_BENCH_BUILD/bin/platter32
work=$VORN_BENCH_WORK/szdd
mkdir -p "$work"
export VORN_UI=console VORN_PREFIX=$work/prefix

# ELF programs of this machine, largest first, joined and cut to 9 MB.
: > "$work/binary.elf"
for f in $(ls -S /usr/bin); do
  f=/usr/bin/$f
  [ -f "$f" ] && [ "$(head -c 4 "$f" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
  cat "$f" >> "$work/binary.elf"
  [ "$(stat -c %s "$work/binary.elf")" -ge 9000000 ] && break
done
truncate -s 9000000 "$work/binary.elf"
# Header files joined and cut to 2 MB (the cut ends the reading side early: no pipefail).
(set +o pipefail; find /usr/include -name '*.h' -type f -print0 | sort -z | xargs -0 cat 2>/dev/null | head -c 2000000 > "$work/text.txt")

for input in binary.elf text.txt; do
  src=$work/$input
  size=$(stat -c %s "$src")
  ours_c=$(best_seconds 3 "$ours" compress "$src" "$src.ours")
  peer_c=$(best_seconds 1 bash -c 'rm -f "$1_"; mscompress "$1"' _ "$src")
  report "compress $input ($size bytes)" "$ours_c" mscompress "$peer_c" "<= 0.05"
  ours_e=$(best_seconds 3 "$ours" expand "$src.ours" "$src.back")
  peer_e=$(best_seconds 1 bash -c 'msexpand < "$1" > "$2"' _ "$src.ours" "$src.peer")
  report "expand $input" "$ours_e" msexpand "$peer_e" "<= 0.02"
  cmp -s "$src" "$src.back" || echo "MISMATCH: our expansion of $input"
  cmp -s "$src" "$src.peer" || echo "MISMATCH: msexpand of our $input"
  awk -v o="$(stat -c %s "$src.ours")" -v p="$(stat -c %s "$src"_)" -v n="$size" \
    'BEGIN { printf "%-44s ours %d bytes (%.3f)  mscompress %d bytes (%.3f)\n", "  size", o, o / n, p, p / n }'
  echo "  peak memory of compress: $(peak_kb "$ours" compress "$src" "$src.ours") kB"
done
