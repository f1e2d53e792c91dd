#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs every benchmark. Each figure is
# a ratio against a floor measured in the same run; the summaries end each output.
# Usage: scripts/bench.sh [Google Benchmark flags, e.g. --benchmark_filter=sample]
# Environment: TOLVANE_QT_MAJOR_VERSION (5 or 6, default 5),
#              TOLVANE_BENCH_BUILD_DIR (default build/bench-release, build/bench-release-qt6 for Qt 6),
#              TOLVANE_BENCH_REPETITIONS (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

qt=${TOLVANE_QT_MAJOR_VERSION:-5}
default_build=build/bench-release
[ "$qt" = 5 ] || default_build=build/bench-release-qt$qt
build=${TOLVANE_BENCH_BUILD_DIR:-$default_build}
repetitions=${TOLVANE_BENCH_REPETITIONS:-5}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_QT_MAJOR_VERSION="$qt" \
    -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_TOOLS=OFF -DTOLVANE_BUILD_EXAMPLES=OFF \
    -DTOLVANE_BUILD_BENCHMARKS=ON
cmake --build "$build" --parallel "$(nproc)"

bench="$build/bench"
if [ ! -x "$bench/tolvane_bench_load" ]; then
    echo "The benchmarks were not built (is libbenchmark-dev installed?)" >&2
    exit 1
fi
results="$build/bench-results"
mkdir -p "$results"

flags=(--benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true
       --benchmark_report_aggregates_only=true "$@")

run() {
    local name=$1 tz=$2
    local out="$results/$name-TZ$tz"
    echo "== $name (TZ $tz) -> $out.txt"
    if [ "$tz" = unset ]; then
        env -u TZ "$bench/$name" "${flags[@]}" --benchmark_out="$out.json" --benchmark_out_format=json | tee "$out.txt"
    else
        TZ=$tz "$bench/$name" "${flags[@]}" --benchmark_out="$out.json" --benchmark_out_format=json | tee "$out.txt"
    fi
}

# Users run with TZ unset and set alike, and opening an archive costs differently in each.
run tolvane_bench_load unset
run tolvane_bench_load UTC
run tolvane_bench_localized unset
# The scaling run sets TZ itself for the figures that depend on it.
run tolvane_bench_scaling unset
run tolvane_bench_semantics unset
run tolvane_bench_tolerant unset
run tolvane_bench_walletformat Europe/Berlin
run tolvane_bench_memory unset
run tolvane_bench_verify unset
[ -x "$bench/tolvane_bench_updates" ] && run tolvane_bench_updates unset
echo "Summaries and JSON are in $results"
