#!/usr/bin/env bash
# The extraction engine beside Info-ZIP unzip: a 20 MB deflated archive of mixed files, and the
# shrunk and imploded legacy vectors against `unzip -t`; peak memory at two archive sizes.
set -euo pipefail
ours=$VORN_BENCH_BUILD/bench/unzip_extract
work=$VORN_BENCH_WORK/unzip
vectors=$(cd "$(dirname "$0")/../.." && pwd)/../shared/testdata/zip-legacy
if [ ! -x "$ours" ] || ! command -v unzip >/dev/null || ! command -v zip >/dev/null; then
  echo "unzip: skipped (needs $ours, zip and unzip)"
  exit 0
fi
mkdir -p "$work/src"

# Mixed files (text, random bytes, repetitive binary) that deflate to an archive of about 20 MB.
mixed_tree "$work/src" 180 500000 7 1
(cd "$work/src" && zip -q -r -6 "$work/mixed.zip" .)
(cd "$work/src/d0" && zip -q -r -6 "$work/small.zip" .)
echo "mixed archive: $(du -k "$work/mixed.zip" | cut -f1) KB compressed, $(du -sk "$work/src" | cut -f1) KB files"

t_ours=$(best_seconds 5 "$ours" "$work/mixed.zip" "$work/out-ours")
t_peer=$(best_seconds 5 unzip -o -q "$work/mixed.zip" -d "$work/out-peer")
report "extract 20 MB deflated, mixed files" "$t_ours" "unzip" "$t_peer" "1.2"
diff -r "$work/out-ours" "$work/out-peer" >/dev/null && echo "  outputs identical"

for vector in PKZ80A1.ZIP:shrunk PKZ110EI.ZIP:imploded; do
  file=${vector%%:*}; label=${vector##*:}
  t_ours=$(best_seconds 7 "$ours" "$vectors/$file" "$work/out-$label")
  t_peer=$(best_seconds 7 unzip -t -qq "$vectors/$file")
  report "extract $label entries ($file)" "$t_ours" "unzip -t" "$t_peer" "1.5"
done

echo "  peak memory, 20 MB archive: $(peak_kb "$ours" "$work/mixed.zip" "$work/out-m1") KB;" \
     "small archive: $(peak_kb "$ours" "$work/small.zip" "$work/out-m2") KB;" \
     "unzip: $(peak_kb unzip -o -q "$work/mixed.zip" -d "$work/out-m3") KB"
