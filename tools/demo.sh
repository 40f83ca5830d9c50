#!/usr/bin/env bash
# The demo: the kit that `make kit` assembled, and its tools at work on a scratch folder,
# headless (console dialog host, a prefix of its own).
set -euo pipefail
kit=$(cd "${1:-build/kit}" && pwd)
# No dot or blank in the folder: a split cuts its base name at the first one in the path.
work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-demo-XXXXXX")
trap 'rm -rf "$work"' EXIT
export VORN_UI=console VORN_PREFIX="$work/prefix" VORN_DESKTOP=none

step() { printf '\n== %s\n' "$*"; }

step "The kit in $kit"
ls "$kit"

cd "$work"
seq 1 20000 | sed 's/$/ a line of the program text/' > APP.TXT
cp "$kit/PLATTER32.EXE" APP.OLD
cp APP.OLD APP.EXE && printf 'a later version' | dd of=APP.EXE bs=1 seek=4096 conv=notrunc status=none

step "PLATTER32: SZDD-compress a file for a diskette and expand it again"
"$kit/PLATTER32.EXE" compress APP.TXT APP.TX_
"$kit/PLATTER32.EXE" expand APP.TX_ APP.BACK
ls -l APP.TXT APP.TX_ APP.BACK
cmp APP.TXT APP.BACK && echo "expanded copy is identical"

step "KVMAKE and KVP32: patch the older program into the newer one"
"$kit/KVMAKE.EXE" patch APP.OLD APP.EXE APP.KVP
ls -l APP.OLD APP.EXE APP.KVP
"$kit/KVP32.EXE" APP.KVP APP.OLD
cmp APP.OLD APP.EXE && echo "patched file equals the newer version"

step "KVTOOLS: split into diskette-sized components and rebuild"
"$kit/KVTOOLS.EXE" split APP.TXT --size 200000
ls APP.0*
mkdir rebuilt && mv APP.0* rebuilt/
"$kit/KVTOOLS.EXE" rebuild rebuilt/APP.001 --ext TXT
cmp APP.TXT rebuilt/APP.TXT && echo "rebuilt file is identical"

step "KVTOOLS: a ZIP archive and a self-extracting program made from it"
mkdir -p tree/DOCS && cp APP.TXT tree/ && echo "read me" > tree/DOCS/README.TXT
(cd tree && "$kit/KVTOOLS.EXE" zip create ../APP.ZIP)
"$kit/KVTOOLS.EXE" zip list APP.ZIP
"$kit/KVTOOLS.EXE" sfx APP.ZIP -o APPSFX.EXE
ls -l APPSFX.EXE

step "The self-extracting program extracts itself (the console host takes its default, OK)"
mkdir unpacked && (cd unpacked && ../APPSFX.EXE < /dev/null)
ls -R unpacked
cmp APP.TXT unpacked/APP.TXT && echo "extracted file is identical"
