#!/usr/bin/env bash
# Longer fuzzing and the resource report.
#
#   scripts/fuzz.sh run [SECONDS] [TARGET...]
#       Builds as scripts/sanitize.sh does, then runs the fuzz targets (those of fuzz/targets.sh
#       when none is named) in parallel, one core each, for SECONDS (1200) and prints their figures.
#       The corpora grow in build/asan/fuzz-corpus (Qt 6: build/asan-qt6/...) and are kept
#       between runs; TOLVANE_QT_MAJOR_VERSION=6 fuzzes the Qt 6 build.
#   scripts/fuzz.sh measure
#       Builds the resource meter without sanitizers in build/hostile-meter and reports peak
#       resident memory and time for loading, and for loading and reading everything, each
#       hostile package from memory and from a file; fails past 256 MiB or 2 s.
#   scripts/fuzz.sh valgrind
#       Builds the test suites without sanitizers in build/valgrind and runs every test
#       executable under valgrind --leak-check=full; any error or definite leak fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# The same build tree as scripts/sanitize.sh's, for the Qt that TOLVANE_QT_MAJOR_VERSION names.
default_build=build/asan
[ "${TOLVANE_QT_MAJOR_VERSION:-5}" = 5 ] || default_build=build/asan-qt${TOLVANE_QT_MAJOR_VERSION}
build=$root/${TOLVANE_ASAN_DIR:-$default_build}

run() {
    local seconds=${1:-1200}
    [ $# -gt 0 ] && shift
    local targets=("$@")
    # shellcheck source=../fuzz/targets.sh
    source "$root/fuzz/targets.sh"
    [ ${#targets[@]} -eq 0 ] && targets=("${fuzz_targets[@]}")
    scripts/sanitize.sh build seeds
    export QT_QPA_PLATFORM=minimal
    export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:$fuzz_asan_options
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export LSAN_OPTIONS=suppressions=$root/fuzz/lsan-fuzz.supp:print_suppressions=0
    local pids=() target
    for target in "${targets[@]}"; do
        mkdir -p "$build/fuzz-corpus/$target" "$build/fuzz-artifacts/$target"
        "$build/fuzz/$target" -max_total_time="$seconds" "${fuzz_limits[@]}" \
            -dict="$root/fuzz/tolvane.dict" -artifact_prefix="$build/fuzz-artifacts/$target/" \
            -print_final_stats=1 "$build/fuzz-corpus/$target" "$build/fuzz-seeds/$target" \
            >"$build/$target.log" 2>&1 &
        pids+=($!)
    done
    local status=0 i
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            echo "fuzz: ${targets[$i]} failed; see $build/${targets[$i]}.log" >&2
            status=1
        fi
        grep -E '^#[0-9]+.*(DONE|pulse)' "$build/${targets[$i]}.log" | tail -n 1 | sed "s/^/${targets[$i]}: /"
        grep -E '^stat::number_of_executed_units' "$build/${targets[$i]}.log" | sed "s/^/${targets[$i]}: /"
    done
    return $status
}

measure() {
    local meter=$root/build/hostile-meter
    scripts/install-deps.sh
    cmake -S . -B "$meter" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_BUILD_FUZZERS=ON \
        -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_TOOLS=OFF -DTOLVANE_BUILD_BENCHMARKS=OFF \
        -DTOLVANE_BUILD_EXAMPLES=OFF >/dev/null
    cmake --build "$meter" --target tolvane-hostile-meter
    # No package may make a load, or a load and every read, cost more than 256 MiB above
    # its input or 2 s; the meter measures each from memory and from a file.
    QT_QPA_PLATFORM=minimal "$meter/fuzz/tolvane-hostile-meter" --max-rise-mib 256 --max-ms 2000
    QT_QPA_PLATFORM=minimal "$meter/fuzz/tolvane-hostile-meter" --max-rise-mib 256 --max-ms 2000 --from-file
}

valgrind_tests() {
    local vg=$root/build/valgrind jobs=${TOLVANE_JOBS:-$(nproc)}
    scripts/install-deps.sh valgrind
    cmake -S . -B "$vg" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_BUILD_BENCHMARKS=OFF \
        -DTOLVANE_BUILD_EXAMPLES=OFF >/dev/null
    cmake --build "$vg" --parallel "$jobs"
    export QT_QPA_PLATFORM=minimal LC_ALL=C.UTF-8 TZ=UTC
    # Valgrind cannot follow the machine code PCRE2 compiles for QRegularExpression and
    # reports every branch in it; Qt's interpreter does the same matching.
    export QT_ENABLE_REGEXP_JIT=0
    # Valgrind runs tens of times slower than the five minutes QtTest allows a function.
    export QTEST_FUNCTION_TIMEOUT=3600000
    local tests=() pids=() test i status=0
    mapfile -t tests < <(find "$vg/tests" -name 'tst_*' -type f -executable | sort)
    for test in "${tests[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
        (cd "$(dirname "$test")" &&
            valgrind --quiet --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=99 \
                --suppressions="$root/fuzz/valgrind.supp" --log-file="$test.valgrind" "$test" >"$test.out" 2>&1) &
        pids+=($!)
    done
    for i in "${!tests[@]}"; do
        if wait "${pids[$i]}"; then
            echo "valgrind: clean  $(basename "${tests[$i]}")"
        else
            echo "valgrind: FAILED $(basename "${tests[$i]}"): see ${tests[$i]}.valgrind and .out"
            status=1
        fi
    done
    return $status
}

command=${1:-run}
[ $# -gt 0 ] && shift
case $command in
run) run "$@" ;;
measure) measure ;;
valgrind) valgrind_tests ;;
*) echo "usage: $0 run [SECONDS] [TARGET...] | measure | valgrind" >&2; exit 2 ;;
esac
