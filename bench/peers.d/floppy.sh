#!/usr/bin/env bash
# Diskette images: platter32 image (a folder onto a fresh 1.44 MB FAT12 image) against
# mformat + mcopy of the same files, and platter32 unimage against mcopy out of the image.
set -euo pipefail
ours=$VORN_BENCH_BUILD/bin/platter32
work=$VORN_BENCH_WORK/floppy
if [ ! -x "$ours" ] || ! command -v mformat >/dev/null || ! command -v mcopy >/dev/null; then
  echo "floppy: skipped (needs $ours, mformat and mcopy)"
  exit 0
fi
mkdir -p "$work/master"
export VORN_PREFIX=$work/prefix VORN_UI=console MTOOLS_SKIP_CHECK=1
cd "$work"

# A diskette's worth of files, about 1.3 MB: programs and texts, short and long names.
python3 - "$work/master" <<'PY'
import os, random, sys
random.seed(24)
root = sys.argv[1]
for i in range(30):
    size = random.randint(2000, 80000)
    name = ("FILE%02d.DAT" % i) if i % 2 else ("Program part %d.bin" % i)
    with open(os.path.join(root, name), "wb") as f:
        f.write(os.urandom(size // 2) + bytes(size - size // 2))
PY

runs=10
o=$(best_seconds_after 'rm -f ours.img' $runs "$ours" image master ours.img --size 1440)
p=$(best_seconds_after 'rm -f theirs.img' $runs bash -c \
  'mformat -C -f 1440 -v MASTER -i theirs.img :: && mcopy -m -i theirs.img master/* ::')
report "image of $(du -sk master | cut -f1) KB in 30 files (1.44 MB)" "$o" "mformat+mcopy" "$p"
command -v fsck.fat >/dev/null && { fsck.fat -n ours.img >/dev/null || echo "fsck.fat finds faults in our image"; }

o=$(best_seconds_after 'rm -rf ours.out' $runs "$ours" unimage theirs.img ours.out)
p=$(best_seconds_after 'rm -rf theirs.out; mkdir theirs.out' $runs mcopy -n -m -i ours.img '::*' theirs.out)
report "unimage of the same files" "$o" "mcopy out" "$p"
# Both commands of ours include the start of platter32, which loads Qt for its window path.
o=$(best_seconds $runs "$ours" --help)
p=$(best_seconds $runs mformat --version)
report "  start-up alone (--help)" "$o" "mformat" "$p"
diff -r master ours.out >/dev/null || echo "unimage: files differ from the folder"
diff -r master theirs.out >/dev/null || echo "mcopy: files of our image differ from the folder"
