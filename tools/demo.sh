#!/usr/bin/env bash
# The demo: the kit that `make kit` assembled, its tools at work on a scratch folder, and the
# road of one project from VORN32's records to an installation and its removal; headless
# (console or scripted dialog host, a prefix of its own).
set -euo pipefail
kit=$(cd "${1:-build/kit}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-demo-XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT  # inserted images are read-only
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

# The road of one project: VORN32 records, Build Scripts and Make, PLATTER32's diskettes,
# the installer from diskette 1, the group and registration, UNSETW32 and the uninstall.
home="$work/home"
cp -r "$kit" "$home"
mkdir -p "$VORN_PREFIX/dosdevices" src
# Drive letters for the home and the sources keep the script lines within the readers' limit.
ln -s "$home" "$VORN_PREFIX/dosdevices/k:"
ln -s "$work/src" "$VORN_PREFIX/dosdevices/s:"
export VORN_DESKTOP=record VORN_DESKTOP_LOG="$work/desktop.log"

step "The sources of a project: a program and its patch, texts, an archive, a file split in two"
head -c 60000 "$kit/KVP32.EXE" > src/APP.EXE
cp src/APP.EXE APPNEW.EXE && printf 'version two' | dd of=APPNEW.EXE bs=1 seek=5000 conv=notrunc status=none
"$kit/KVMAKE.EXE" patch src/APP.EXE APPNEW.EXE src/APP.KVP > /dev/null
cp APP.TXT src/README.TXT && echo "notes" > src/NOTES.TXT
(cd tree && "$kit/KVTOOLS.EXE" zip create ../src/DATA.ZIP > /dev/null)
seq 1 60000 | sed 's/$/ of the big file/' > src/BIG.DAT
"$kit/KVTOOLS.EXE" split src/BIG.DAT --size 1000000 --delete > /dev/null
ls -l src

cd "$home"
step "VORN32: a language, a W32 project with uninstall support and the enhanced installer"
./VORN32.EXE language add ENG
./VORN32.EXE project new DEMO --target W32 --description "Demo Application" --dir DEMOAPP \
    --group Demo --uninstall --enhanced
./VORN32.EXE project show DEMO

step "VORN32: two diskettes, two target paths, the files and what the installer does with them"
./VORN32.EXE -p DEMO disk add + disk add + path add + path add DOCS \
    + file add "$work/src/README.TXT" + file add "$work/src/NOTES.TXT" + file add "$work/src/APP.EXE" \
    + file add "$work/src/APP.KVP" + file add "$work/src/DATA.ZIP" \
    + file add "$work/src/BIG.001" + file add "$work/src/BIG.002" \
    + file set README.TXT --disk 1 --dest 2 + file set NOTES.TXT --disk 2 --dest 2 \
    + file set APP.EXE --disk 1 --dest 1 + file set APP.KVP --disk 1 --dest 1 --patch-name APP.EXE \
    + file set DATA.ZIP --disk 1 --dest 1 --unzipped-size 700000 + file set BIG.001 --disk 1 --dest 1 \
    + file set BIG.002 --disk 2 --dest 1 --instruction Fin --patch-name BIG.DAT \
    + file list 2>/dev/null

step "VORN32: Build Scripts, then Make starts PLATTER32, which writes one folder per diskette"
./VORN32.EXE -p DEMO build-scripts + make --wait < /dev/null 2>/dev/null
cat INSTALL.ISC
ls "$VORN_PREFIX"/diskettes/Demo_Application_Setup_Disk_*

step "The installer from diskette 1; it asks for diskette 2, which is in drive A"
export VORN_UI=script VORN_ANSWERS="$work/answers.txt" VORN_TRANSCRIPT="$work/transcript.jsonl"
printf 'press 106\nset 105=A:\\\npress 1\n' > "$VORN_ANSWERS"
disk1=$(ls -d "$VORN_PREFIX"/diskettes/Demo_Application_Setup_Disk_#1)
(cd "$disk1" && ./Setup.exe)
find "$VORN_PREFIX/drive_c/DEMOAPP" -type f | sort
cmp "$work/APPNEW.EXE" "$VORN_PREFIX/drive_c/DEMOAPP/APP.EXE" && echo "APP.EXE is the patched version"
seq 1 60000 | sed 's/$/ of the big file/' | cmp - "$VORN_PREFIX/drive_c/DEMOAPP/BIG.DAT" && echo "BIG.DAT is rebuilt from its components"

step "The program group (as sent to the desktop) and the uninstall registration"
cat "$VORN_DESKTOP_LOG"
cat "$VORN_PREFIX/system.reg.ini"

step "UNSETW32 from the group starts the installer, which uninstalls"
: > "$VORN_DESKTOP_LOG"
rm -f "$VORN_ANSWERS.pos" && printf 'Ok\npress 107\nYes\nYes\n' > "$VORN_ANSWERS"
"$VORN_PREFIX/drive_c/DEMOAPP/UNSETW32.EXE" "Z:$(printf '%s' "$disk1/Setup.exe" | tr / '\\')"
for _ in $(seq 1 100); do [ -d "$VORN_PREFIX/drive_c/DEMOAPP" ] || break; sleep 0.1; done
sleep 0.5
cat "$VORN_DESKTOP_LOG"
[ -d "$VORN_PREFIX/drive_c/DEMOAPP" ] && echo "the installation is still there" || echo "the installation is gone"

# The road once more with diskette images: PLATTER32 writes a FAT12 image beside each diskette
# folder, and the installer installs from the images alone.
step "PLATTER32 again, asked for 2.88 MB diskette images (the installer and its launcher fill most of one): one FAT12 image per diskette"
export VORN_UI=console
unset VORN_ANSWERS VORN_TRANSCRIPT
VORN_DISKETTE_IMAGES=2880 ./VORN32.EXE -p DEMO build-scripts + make --wait < /dev/null 2>/dev/null
ls -l "$VORN_PREFIX"/diskettes/*.img
PATH=$PATH:/usr/sbin:/sbin
for image in "$VORN_PREFIX"/diskettes/*.img; do
  fsck.fat -n "$image" | tail -n 1
  mdir -i "$image" ::
done

step "The installer from the images: the folders go, diskette 1 goes into drive A, diskette 2 is asked for"
rm -rf "$VORN_PREFIX"/diskettes/Demo_Application_Setup_Disk_#1 "$VORN_PREFIX"/diskettes/Demo_Application_Setup_Disk_#2
./PLATTER32.EXE insert "Demo Application Setup Disk #1"
ls -l "$VORN_PREFIX/dosdevices/a:/"
export VORN_UI=script VORN_ANSWERS="$work/answers.txt" VORN_TRANSCRIPT="$work/transcript.jsonl"
rm -f "$VORN_ANSWERS.pos" && printf 'press 106\nset 105=A:\\\npress 1\n' > "$VORN_ANSWERS"
(cd "$VORN_PREFIX/dosdevices/a:" && ./Setup.exe)
find "$VORN_PREFIX/drive_c/DEMOAPP" -type f | sort
cmp "$work/APPNEW.EXE" "$VORN_PREFIX/drive_c/DEMOAPP/APP.EXE" && echo "APP.EXE is the patched version, from the images"
