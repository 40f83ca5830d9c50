# KV Patch: makePatch against xdelta3 and bsdiff, applyPatch against cp, on a 9 MB binary and
# a copy with 200 small random edits and 5 moved blocks of 2-20 KB.
set -euo pipefail
tool="$VORN_BENCH_BUILD/bench/patch_bench_tool"
work="$VORN_BENCH_WORK/patch"
mkdir -p "$work"
cd "$work"

# Nine megabytes of executable code from the system's largest programs and libraries.
mapfile -t sources < <(find /usr/bin /usr/lib -maxdepth 2 -type f -size +2M -perm -u+x 2>/dev/null | sort | head -n 20)
"$tool" inputs old.bin new.bin "${sources[@]}"

make_s=$(best_seconds 3 "$tool" make old.bin new.bin ours.kvp)
xdelta_s=$(best_seconds 3 xdelta3 -e -f -s old.bin new.bin peer.xd3)
bsdiff_s=$(best_seconds 1 bsdiff old.bin new.bin peer.bsdiff)
apply_s=$(best_seconds 5 "$tool" apply old.bin out.bin ours.kvp)
cp_s=$(best_seconds 5 cp new.bin copy.bin)
cmp -s out.bin new.bin || { echo "applyPatch did not give the latest file" >&2; exit 1; }

report "makePatch 9 MB vs xdelta3 -e" "$make_s" xdelta3 "$xdelta_s" "<= 2"
report "makePatch 9 MB vs bsdiff" "$make_s" bsdiff "$bsdiff_s" "<= 0.1"
report "applyPatch 9 MB vs cp of the result" "$apply_s" cp "$cp_s" "<= 3"
echo "makePatch peak memory: $(peak_kb "$tool" make old.bin new.bin ours.kvp) KB (target < 204800)"
echo "patch sizes: KV Patch $(stat -c %s ours.kvp)  xdelta3 $(stat -c %s peer.xd3)  bsdiff $(stat -c %s peer.bsdiff) bytes"
