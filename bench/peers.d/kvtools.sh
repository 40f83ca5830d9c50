#!/usr/bin/env bash
# KV Tools beside the standard tools on a 100 MB input: uuencode/uudecode against sharutils,
# MIME base64 against coreutils base64, split and rebuild against split -b and cat, and a
# 20 MB tree zipped against zip -r at the same level.
set -euo pipefail
ours=$VORN_BENCH_BUILD/bin/kvtools
work=$VORN_BENCH_WORK/kvtools
if [ ! -x "$ours" ]; then
  echo "kvtools: skipped (needs $ours)"
  exit 0
fi
mkdir -p "$work/parts" "$work/theirs" "$work/tree"
export VORN_PREFIX=$work/prefix VORN_UI=console
cd "$work"
head -c 100000000 /dev/urandom > input.bin

# Mixed files for the archive: text, random bytes and repetitive binary, about 20 MB in all.
mixed_tree "$work/tree" 100 300000 5 7

runs=3
line() { report "$1" "$2" "$3" "$4" "$5"; }

if command -v uuencode >/dev/null && command -v uudecode >/dev/null; then
  o=$(best_seconds_after 'rm -f ours.uue' $runs "$ours" uuencode input.bin -o ours.uue)
  p=$(best_seconds_after 'rm -f theirs.uue' $runs bash -c 'uuencode input.bin input.bin > theirs.uue')
  line "uuencode 100 MB" "$o" "uuencode" "$p" "<= 1.0"
  o=$(best_seconds_after 'rm -f decoded.bin' $runs "$ours" uudecode ours.uue -o decoded.bin)
  p=$(best_seconds_after 'rm -f theirs.bin' $runs uudecode -o theirs.bin theirs.uue)
  line "uudecode 100 MB" "$o" "uudecode" "$p" "<= 1.0"
  cmp -s decoded.bin input.bin || echo "uudecode: output differs from the input"
fi

o=$(best_seconds_after 'rm -f ours.MME' $runs "$ours" mime encode input.bin -o ours.MME)
p=$(best_seconds_after 'rm -f theirs.b64' $runs bash -c 'base64 input.bin > theirs.b64')
line "base64 encode 100 MB" "$o" "base64" "$p" "<= 1.5"
o=$(best_seconds_after 'rm -f mime.bin' $runs "$ours" mime decode ours.MME -o mime.bin)
p=$(best_seconds_after 'rm -f theirs.bin' $runs bash -c 'base64 -d theirs.b64 > theirs.bin')
line "base64 decode 100 MB" "$o" "base64 -d" "$p" "<= 1.5"
cmp -s mime.bin input.bin || echo "mime: output differs from the input"

# A split or a rebuild takes a tenth of a second, in which the start of a program weighs: more
# runs keep one slow start from deciding the figure.
short_runs=7
cp input.bin parts/INPUT.DAT
o=$(best_seconds_after 'rm -f parts/INPUT.0*' $short_runs "$ours" split parts/INPUT.DAT --size 1400000)
p=$(best_seconds_after 'rm -f theirs/x*' $short_runs split -b 1400000 input.bin theirs/x)
line "split 100 MB into 1.4 MB" "$o" "split -b" "$p" "<= 1.5"
o=$(best_seconds_after 'rm -f parts/INPUT.OUT' $short_runs "$ours" rebuild parts/INPUT.001 --ext OUT)
p=$(best_seconds_after 'rm -f theirs.cat' $short_runs bash -c 'cat theirs/x* > theirs.cat')
line "rebuild 100 MB from 1.4 MB" "$o" "cat" "$p" "<= 1.5"
cmp -s parts/INPUT.OUT input.bin || echo "rebuild: output differs from the input"

if command -v zip >/dev/null; then
  o=$(best_seconds_after 'rm -f ours.zip' $runs "$ours" zip create ours.zip --dir tree)
  p=$(best_seconds_after 'rm -f theirs.zip' $runs bash -c 'cd tree && zip -q -r -6 ../theirs.zip .')
  line "zip a 20 MB tree (level 6)" "$o" "zip -r -6" "$p" "<= 1.3"
fi
