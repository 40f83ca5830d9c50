# Helpers for bench/peers.d/*.sh (sourced).

# best_seconds N CMD...: the best wall time of N runs of CMD, in seconds. Each run starts with
# nothing left to write back, so no run pays for the writes of the step before it.
best_seconds() {
  local runs=$1; shift
  best_seconds_after : "$runs" "$@"
}

# best_seconds_after PREPARE N CMD...: as best_seconds, with the shell text PREPARE run untimed
# before each run: removing what the last run wrote keeps every run writing new files, as the
# first one does, instead of replacing old ones (which frees the old pages as it goes).
best_seconds_after() {
  local prepare=$1 runs=$2; shift 2
  local best="" start end t
  for ((i = 0; i < runs; i++)); do
    eval "$prepare"
    sync
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    t=$((end - start))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}

# mixed_tree DIR COUNT LARGEST FOLDERS SEED: COUNT files of 100,000 to LARGEST bytes spread over
# FOLDERS subfolders of DIR, in turn text (.txt), random bytes (.bin) and repetitive binary (.dat).
mixed_tree() {
  python3 - "$@" <<'PY'
import os, random, sys
root, count, largest, folders, seed = sys.argv[1], *map(int, sys.argv[2:6])
random.seed(seed)
words = "the quick brown fox jumps over lazy dog install diskette archive".split()
for i in range(count):
    kind = i % 3
    size = random.randint(100_000, largest)
    if kind == 0:
        data = " ".join(random.choice(words) for _ in range(size // 5)).encode()[:size]
    elif kind == 1:
        data = os.urandom(size)
    else:
        data = bytes((j * 7 + (j >> 9)) & 0xFF for j in range(size))
    sub = os.path.join(root, "d%d" % (i % folders))
    os.makedirs(sub, exist_ok=True)
    with open(os.path.join(sub, "f%03d.%s" % (i, ["txt", "bin", "dat"][kind])), "wb") as f:
        f.write(data)
PY
}

# peak_kb CMD...: the peak resident memory of CMD in kilobytes.
peak_kb() {
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1
}

# report LABEL OURS_SECONDS PEER_NAME PEER_SECONDS [TARGET]: one line with the ratio.
report() {
  awk -v l="$1" -v o="$2" -v pn="$3" -v p="$4" -v t="${5:-}" 'BEGIN {
    r = (p > 0) ? o / p : 0
    printf "%-44s ours %8.4fs  %-14s %8.4fs  ratio %6.3f%s\n", l, o, pn, p, r, (t != "" ? "  (target " t ")" : "")
  }'
}
export -f best_seconds best_seconds_after mixed_tree peak_kb report
