#!/usr/bin/env bash
# The effect of a change in one command: the same benchmarks on two builds, side by side.
#
#   scripts/bench-compare.sh [--rounds N] [--tz unset|UTC|both] [--no-times] [--no-instructions]
#                            BASE_BUILD NEW_BUILD [-- Google Benchmark flags]
#
# Instructions: tolvane_bench_instructions of each build under callgrind (exact; both
# builds at once), per package, with new / base. Times: tolvane_bench_load of the two
# builds run alternately, N rounds (default 5) of one repetition each, the order swapped
# every round; each figure is the median over the rounds of a ratio taken within one
# round (load / floor of one process, new / base of two neighbouring processes), so the
# drift of a shared machine cancels out. Both builds need the benchmarks (Release for
# figures that mean something), e.g. a worktree of the base commit built into another
# directory. Flags after -- go to both benchmark programs (--benchmark_filter=sample).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Builds of other trees (a base commit exported elsewhere) read this project's corpus.
export TOLVANE_CORPUS_DIR=${TOLVANE_CORPUS_DIR:-$root/../shared/corpus}

rounds=5 tzs=both times=1 instructions=1
while [ $# -gt 0 ]; do
    case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --tz) tzs=$2; shift 2 ;;
    --no-times) times=0; shift ;;
    --no-instructions) instructions=0; shift ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) break ;;
    esac
done
if [ $# -lt 2 ]; then
    echo "usage: $0 [--rounds N] [--tz unset|UTC|both] [--no-times] [--no-instructions] BASE_BUILD NEW_BUILD [-- flags]" >&2
    exit 2
fi
base=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
shift 2
[ "${1:-}" = -- ] && shift
[ "$tzs" = both ] && tzs="UTC unset"

programs=()
[ "$times" = 1 ] && programs+=(tolvane_bench_load)
[ "$instructions" = 1 ] && programs+=(tolvane_bench_instructions)
for build in "$base" "$new"; do
    for program in "${programs[@]}"; do
        if [ ! -x "$build/bench/$program" ]; then
            echo "$build/bench/$program is missing: build it with the benchmarks" >&2
            exit 1
        fi
    done
done
command -v python3 >/dev/null || "$root/scripts/install-deps.sh" python3 >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$instructions" = 1 ]; then
    echo "== instructions per run (callgrind, TZ=UTC), base $base, new $new"
    TZ=UTC "$root/scripts/bench-instructions.sh" --tsv "$work/base.tsv" "$base" >"$work/base.txt" &
    pid=$!
    TZ=UTC "$root/scripts/bench-instructions.sh" --tsv "$work/new.tsv" "$new" >"$work/new.txt"
    wait $pid
    python3 - "$work/base.tsv" "$work/new.tsv" <<'EOF'
import statistics, sys

def read(path):
    rows = {}
    for line in open(path):
        name, fields, repaired, fl, ld, pt, ln = line.rstrip("\n").split("\t")
        rows[name] = (int(repaired), float(fl), float(ld), float(pt), float(ln))
    return rows

base, new = read(sys.argv[1]), read(sys.argv[2])
names = [n for n in base if n in new]
names.sort(key=lambda n: (n != "sample", n.lower()))
print(f"{'package':44} {'load base':>10} {'load new':>10} {'new/base':>8} {'paint base':>11} {'paint new':>10} {'new/base':>8}"
      f" {'load/fl':>13} {'paint/fl':>13}")
ratios = {"base": ([], [], [], []), "new": ([], [], [], [])}
for n in names:
    b, w = base[n], new[n]
    print(f"{n[:44]:44} {b[2] / 1e3:9.1f}k {w[2] / 1e3:9.1f}k {w[2] / b[2]:8.3f} {b[3] / 1e3:10.1f}k {w[3] / 1e3:9.1f}k"
          f" {w[3] / b[3]:8.3f} {b[2] / b[1]:6.3f}>{w[2] / w[1]:6.3f} {b[3] / b[1]:6.3f}>{w[3] / w[1]:6.3f}")
    if n != "sample" and not b[0]:
        for key, row in (("base", b), ("new", w)):
            ratios[key][0].append(row[2] / row[1])
            ratios[key][1].append(row[3] / row[1])
            ratios[key][2].append(row[2] / row[4])
            ratios[key][3].append(row[3] / row[4])
def median(values):
    values = [v for v in values if v == v]  # NaN: a build without the lean floor
    return statistics.median(values) if values else float("nan")

if ratios["base"][0]:
    print(f"corpus median load / floor:          base {median(ratios['base'][0]):.3f}, "
          f"new {median(ratios['new'][0]):.3f}")
    print(f"corpus median load + paint / floor:  base {median(ratios['base'][1]):.3f}, "
          f"new {median(ratios['new'][1]):.3f}")
    print(f"corpus median load / lean floor:     base {median(ratios['base'][2]):.3f}, "
          f"new {median(ratios['new'][2]):.3f}")
    print(f"corpus median load + paint / lean:   base {median(ratios['base'][3]):.3f}, "
          f"new {median(ratios['new'][3]):.3f}")
EOF
    echo
fi

[ "$times" = 1 ] || exit 0
for tz in $tzs; do
    for ((r = 0; r < rounds; ++r)); do
        order=(base new)
        [ $((r % 2)) = 1 ] && order=(new base)
        for which in "${order[@]}"; do
            build=$base
            [ "$which" = new ] && build=$new
            envs=(env TZ=UTC)
            [ "$tz" = unset ] && envs=(env -u TZ)
            if ! "${envs[@]}" "$build/bench/tolvane_bench_load" --benchmark_repetitions=1 \
                --benchmark_out="$work/$which-$tz-$r.json" --benchmark_out_format=json "$@" \
                >"$work/run.log" 2>&1; then
                cat "$work/run.log" >&2
                exit 1
            fi
        done
    done
    echo "== times, TZ $tz: $rounds rounds, base and new alternately (medians of per-round ratios)"
    python3 - "$work" "$tz" "$rounds" <<'EOF'
import json, re, statistics, sys

work, tz, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}

def load(which, r):
    data = json.load(open(f"{work}/{which}-{tz}-{r}.json"))
    # Per-package runs carry their minimum time in the name.
    return {re.sub(r"/min_time:[0-9.]+$", "", b["name"]): b["cpu_time"] * scale[b["time_unit"]]
            for b in data["benchmarks"]
            if b.get("run_type", "iteration") == "iteration" and not b.get("error_occurred")}

runs = {w: [load(w, r) for r in range(rounds)] for w in ("base", "new")}
names = [n for n in runs["base"][0] if all(n in run for w in runs for run in runs[w])]
med = statistics.median

def fmt(ns):
    return f"{ns / 1e6:8.2f} ms" if ns >= 1e6 else f"{ns / 1e3:8.1f} us"

print(f"{'benchmark':60} {'base':>11} {'new':>11} {'new/base':>8}")
for n in names:
    b = med(run[n] for run in runs["base"])
    w = med(run[n] for run in runs["new"])
    paired = med(runs["new"][r][n] / runs["base"][r][n] for r in range(rounds))
    print(f"{n[:60]:60} {fmt(b)} {fmt(w)} {paired:8.3f}")

def ratio(which, num, den):
    return med(run[num] / run[den] for run in runs[which] if num in run and den in run)

packages = sorted({n.split("/", 2)[2] for n in names if n.startswith("load/floor/") and n != "load/floor/corpus"})
corpus = [p for p in packages if p != "sample"]
print()
print(f"{'within each build (same process, same round)':60} {'base':>11} {'new':>11}")
def show(label, num, floor):
    if "sample" in packages:
        print(f"{'sample ' + label:60} {ratio('base', num + 'sample', floor + 'sample'):11.3f}"
              f" {ratio('new', num + 'sample', floor + 'sample'):11.3f}")
    if corpus:
        per = {w: med(ratio(w, num + p, floor + p) for p in corpus) for w in runs}
        print(f"{'corpus median of ' + label:60} {per['base']:11.3f} {per['new']:11.3f}")
    if floor + "corpus" in names:
        print(f"{'corpus one after the other, ' + label:60} {ratio('base', num + 'corpus', floor + 'corpus'):11.3f}"
              f" {ratio('new', num + 'corpus', floor + 'corpus'):11.3f}")

for label, num in (("load / floor", "load/library/"), ("load + paint / floor", "load+paint/library/")):
    show(label, num, "load/floor/")
# Builds from before the lean floor have none; then these lines are left out.
if any(n.startswith("load/floor-lean/") for n in names):
    for label, num in (("load / lean floor", "load/library/"), ("load + paint / lean floor", "load+paint/library/")):
        show(label, num, "load/floor-lean/")
print()
EOF
done
