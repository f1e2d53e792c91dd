#!/usr/bin/env bash
# Counts instructions per load, per load and first paint and per floor under callgrind,
# for the sample pass and every corpus package, and prints them with their ratios.
# Instruction counts are exact and do not move with the load of a shared machine, so
# they decide; times (scripts/bench.sh) confirm. Callgrind does not count the kernel:
# the system calls of TZ unset (a stat of /etc/localtime per archive entry) show only
# as the C library's share of them.
#
# Usage: scripts/bench-instructions.sh [--keep DIR] [--tsv FILE] [BUILD_DIR] [-- PROGRAM ARGS]
#   BUILD_DIR  a build with the benchmarks (default build/bench-release; any build type
#              works, Release is what the figures are about)
#   --keep DIR leave the profiles there, one per package and mode, for callgrind_annotate
#   --tsv FILE also write the counts there, one line per package: name, fields, repaired
#              (0 or 1), floor, load, paint, lean floor (scripts/bench-compare.sh reads it)
#   PROGRAM ARGS go to tolvane_bench_instructions (--repeat N, --filter TEXT)
# Environment: TZ as it is (TZ=UTC or unset change what libzip's open costs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Builds of other trees (a base commit exported elsewhere) read this project's corpus.
export TOLVANE_CORPUS_DIR=${TOLVANE_CORPUS_DIR:-$root/../shared/corpus}

keep= tsv=
while [ $# -gt 0 ]; do
    case $1 in
    --keep) keep=$2; shift 2 ;;
    --tsv) tsv=$2; shift 2 ;;
    *) break ;;
    esac
done
build=$(cd "${1:-$root/build/bench-release}" && pwd)
[ $# -gt 0 ] && shift
[ "${1:-}" = -- ] && shift

program=$build/bench/tolvane_bench_instructions
if [ ! -x "$program" ]; then
    echo "$program is missing: build $build with the benchmarks first" >&2
    exit 1
fi
command -v valgrind >/dev/null || "$root/scripts/install-deps.sh" valgrind >&2

if [ -n "$keep" ]; then
    mkdir -p "$keep"
    out=$(cd "$keep" && pwd)
else
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
fi
rm -f "$out"/callgrind.out.*
(cd "$out" && valgrind --tool=callgrind --dump-instr=no --compress-strings=no --compress-pos=no \
    --callgrind-out-file="$out/callgrind.out" "$program" "$@" >"$out/program.log" 2>"$out/valgrind.log") || {
    echo "callgrind run failed; see $out/valgrind.log" >&2
    [ -z "$keep" ] && cat "$out/valgrind.log" >&2
    exit 1
}

python3 - "$out" "$tsv" <<'EOF'
import glob, statistics, sys

counts = {}      # (mode, name) -> instructions per run
info = {}        # name -> (fields, repaired)
order = []
for path in glob.glob(sys.argv[1] + "/callgrind.out.*"):
    desc = summary = None
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("desc: Trigger: Client Request: "):
                desc = line[len("desc: Trigger: Client Request: "):].split()
            elif line.startswith("summary:"):
                summary = int(line.split()[1])
                break
    if not desc or summary is None:
        continue
    mode, repeat, fields, kind, name = desc[0], int(desc[1]), int(desc[2]), desc[3], " ".join(desc[4:])
    counts[(mode, name)] = summary / repeat
    info[name] = (fields, kind == "repaired")
    if name not in order:
        order.append(name)
order.sort(key=lambda n: (n != "sample", n.lower()))

def k(x):
    return f"{x / 1000:9.1f}k"

print(f"{'package':44} {'fields':>6} {'floor':>10} {'lean fl':>10} {'load':>10} {'paint':>10} {'load/fl':>8} {'paint/fl':>8}"
      f" {'load/lean':>9} {'paint/lean':>10}")
loads, paints, leanLoads, leanPaints = [], [], [], []
sums = [0, 0, 0, 0]
table = open(sys.argv[2], "w") if sys.argv[2] else None
for name in order:
    fl, ln, ld, pt = (counts.get((m, name)) for m in ("floor", "lean", "load", "paint"))
    if None in (fl, ld, pt):
        continue
    if ln is None:
        ln = float("nan")  # a build from before the lean floor
    fields, repaired = info[name]
    tag = " [repaired]" if repaired else ""
    print(f"{(name + tag)[:44]:44} {fields:6d} {k(fl)} {k(ln)} {k(ld)} {k(pt)} {ld / fl:8.3f} {pt / fl:8.3f}"
          f" {ld / ln:9.3f} {pt / ln:10.3f}")
    if table:
        table.write(f"{name}\t{fields}\t{int(repaired)}\t{fl:.1f}\t{ld:.1f}\t{pt:.1f}\t{ln:.1f}\n")
    if name != "sample" and not repaired:
        loads.append(ld / fl)
        paints.append(pt / fl)
        leanLoads.append(ld / ln)
        leanPaints.append(pt / ln)
        sums = [sums[0] + fl, sums[1] + ld, sums[2] + pt, sums[3] + ln]
if loads:
    print()
    print(f"corpus, {len(loads)} packages loaded without repair:")
    print(f"  median load / floor          {statistics.median(loads):.3f}  (range {min(loads):.3f} to {max(loads):.3f})")
    print(f"  median load + paint / floor  {statistics.median(paints):.3f}  (range {min(paints):.3f} to {max(paints):.3f})")
    leanLoads = [r for r in leanLoads if r == r] or [float("nan")]
    leanPaints = [r for r in leanPaints if r == r] or [float("nan")]
    print(f"  median load / lean floor     {statistics.median(leanLoads):.3f}  (range {min(leanLoads):.3f} to {max(leanLoads):.3f})")
    print(f"  median load + paint / lean   {statistics.median(leanPaints):.3f}  (range {min(leanPaints):.3f} to {max(leanPaints):.3f})")
    print(f"  all together: load / floor {sums[1] / sums[0]:.3f}, load + paint / floor {sums[2] / sums[0]:.3f},"
          f" load / lean floor {sums[1] / sums[3]:.3f}, load + paint / lean floor {sums[2] / sums[3]:.3f}")
EOF
[ -n "$keep" ] && echo "profiles in $out (callgrind_annotate --inclusive=yes FILE)"
exit 0
