#!/usr/bin/env bash
# Builds the library, every test suite and the fuzz targets with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer (halting on the first report), runs the
# whole test suite, then each fuzz target for a bounded time. Any report fails the run.
#
# Usage: scripts/sanitize.sh [build] [test] [fuzz] [seeds]  (build, test and fuzz when none is named)
# Environment: TOLVANE_QT_MAJOR_VERSION (5, or 6; CI runs both), FUZZ_SECONDS (20 per target),
#              TOLVANE_ASAN_DIR (build/asan, for Qt 6 build/asan-qt6), TOLVANE_JOBS (nproc),
#              TOLVANE_FUZZ_SEEDS (a seed directory an earlier run of this tree wrote, taken
#              as it is instead of writing the seeds again).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
qt=${TOLVANE_QT_MAJOR_VERSION:-5}
default_build=build/asan
[ "$qt" = 5 ] || default_build=build/asan-qt$qt
build=$root/${TOLVANE_ASAN_DIR:-$default_build}
# The instrumented libzip knows nothing of Qt; both builds share it.
libzip_prefix=$root/build/asan-libzip
fuzz_seconds=${FUZZ_SECONDS:-20}
jobs=${TOLVANE_JOBS:-$(nproc)}
steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(build test fuzz)

export CC=clang-14 CXX=clang++-14
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# The fuzz targets learn from the coverage of all they call, the library and libzip
# most of all; everything compiled in this build tree carries it, nothing elsewhere does.
coverage="-fsanitize=fuzzer-no-link"
# Also for projects that the tests configure themselves (the installed-package consumer).
export CFLAGS="$sanitizers -O1" CXXFLAGS="$sanitizers -O1" LDFLAGS="$sanitizers"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp:print_suppressions=0
# The offscreen platform plugin leaks; minimal does not.
export QT_QPA_PLATFORM=minimal

# Debian's libzip is not instrumented. Build the same version from Debian's source, with
# the source entries derived from this machine's own apt sources, in a private apt state.
build_libzip() {
    local prefix=$libzip_prefix stamp=$libzip_prefix/.built
    [ -f "$stamp" ] && return 0
    local work=$libzip_prefix-source apt=$libzip_prefix-source/apt
    rm -rf "$work" && mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        if [ -e "$f" ]; then sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt/parts/$(basename "$f")"; fi
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        if [ -e "$f" ]; then sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt/parts/derived.list"; fi
    done
    local opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/parts"
                -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -qq)
    local version
    version=$(dpkg-query -W -f='${source:Version}' libzip-dev 2>/dev/null || true)
    if ! { apt-get "${opts[@]}" update >/dev/null 2>&1 || true
           (cd "$work" && apt-get "${opts[@]}" source --download-only "libzip${version:+=$version}" >/dev/null 2>&1 \
                || apt-get "${opts[@]}" source --download-only libzip >/dev/null 2>&1) &&
           (cd "$work" && dpkg-source --no-check -x ./*.dsc src >/dev/null); }; then
        echo "sanitize: libzip's source could not be had; using Debian's uninstrumented libzip" >&2
        return 0
    fi
    local cflags="$sanitizers $coverage -O1 -g"
    cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=None \
        -DCMAKE_C_FLAGS="$cflags" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
        -DBUILD_SHARED_LIBS=ON -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
        -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
        -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=ON -DENABLE_LZMA=OFF >/dev/null
    cmake --build "$work/build" --parallel "$jobs" >/dev/null
    cmake --install "$work/build" >/dev/null
    touch "$stamp"
    echo "sanitize: instrumented libzip from Debian's source in $prefix"
}

step_build() {
    scripts/install-deps.sh clang-14 libclang-rt-14-dev dpkg-dev libbz2-dev
    mkdir -p "$build"
    build_libzip
    PKG_CONFIG_PATH=$libzip_prefix/lib/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH} \
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_FLAGS="$sanitizers $coverage -O1" -DCMAKE_CXX_FLAGS="$sanitizers $coverage -O1" \
        -DTOLVANE_QT_MAJOR_VERSION="$qt" \
        -DTOLVANE_BUILD_FUZZERS=ON -DTOLVANE_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$build" --parallel "$jobs"
}

# The viewer example's end-to-end test runs the viewer as a real X client under Xvfb,
# where D-Bus and the GL driver (unloaded by exit, so its frames have no module) leak
# blocks that no suppression can name; it runs with memory checks but without the leak
# check. So does the README's QML snippet, which runs on Qt's offscreen platform: Qt 5's
# leaves its screen and the screen's connections to the end of the process, a cycle of
# blocks whose stacks end in generic QObject code. Every other suite runs with both.
x_client_tests='^tst_viewer$|^tst_readmeqml$'
# Qt's qmlplugindump is not built with the sanitizers, so it cannot load the module built
# with them; the plain test run checks the module's type information. The out-of-memory
# suite puts its own malloc, calloc, realloc and free in front of the program's, which
# under AddressSanitizer are the sanitizer's: blocks that the sanitizer's interceptors
# make (realpath's, for one) reach glibc's free. The plain runs of both Qt builds run it.
uninstrumented_tests='^tst_qmltypes$|^tst_outofmemory$'

step_test() {
    (cd "$build" && ctest --output-on-failure --no-tests=error --parallel "$jobs" -E "$x_client_tests|$uninstrumented_tests")
    if (cd "$build" && ctest -N -R "$x_client_tests" | grep -q 'Test *#'); then
        (cd "$build" && ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 \
            ctest --output-on-failure --parallel "$jobs" -R "$x_client_tests")
    fi
}

# shellcheck source=../fuzz/targets.sh
source "$root/fuzz/targets.sh"

# Seeds are made afresh from the hostile table and the shared corpus, never kept in the
# tree. They are the same bytes for either Qt, so a second run of the same tree may take
# the first one's (a minute on two cores).
seeds=$build/fuzz-seeds
step_seeds() {
    if [ -n "${TOLVANE_FUZZ_SEEDS:-}" ]; then
        seeds=$(cd "$TOLVANE_FUZZ_SEEDS" && pwd)
        echo "sanitize: the seeds in $seeds"
        return 0
    fi
    rm -rf "$seeds"
    "$build/fuzz/tolvane-hostile-meter" --seeds "$seeds" --corpus "${TOLVANE_CORPUS_DIR:-$root/../shared/corpus}"
}

# Runs one target; its output goes to $build/TARGET.log.
fuzz_one() {
    local target=$1
    local corpus=$build/fuzz-corpus/$target artifacts=$build/fuzz-artifacts/$target/
    mkdir -p "$corpus" "$artifacts"
    ASAN_OPTIONS=$ASAN_OPTIONS:$fuzz_asan_options \
        LSAN_OPTIONS=suppressions=$root/fuzz/lsan-fuzz.supp:print_suppressions=0 \
        "$build/fuzz/$target" -max_total_time="$fuzz_seconds" "${fuzz_limits[@]}" \
        -dict="$root/fuzz/tolvane.dict" -artifact_prefix="$artifacts" -print_final_stats=1 \
        "$corpus" "$seeds/$target" >"$build/$target.log" 2>&1
}

# The targets run side by side, as many at a time as there are jobs, each for the same time.
step_fuzz() {
    local started=$SECONDS
    step_seeds
    echo "sanitize: seeds took $((SECONDS - started)) s; ${#fuzz_targets[@]} targets for ${fuzz_seconds} s each, $jobs at a time"
    local i pids=() status=0
    for i in "${!fuzz_targets[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
        fuzz_one "${fuzz_targets[$i]}" &
        pids[i]=$!
    done
    for i in "${!fuzz_targets[@]}"; do
        local target=${fuzz_targets[$i]} log=$build/${fuzz_targets[$i]}.log
        if wait "${pids[$i]}"; then
            local runs rss
            runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
            rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
            echo "sanitize: $target: ${runs:-?} runs, peak resident ${rss:-?} MiB, no finding"
        else
            tail -n 60 "$log"
            echo "sanitize: $target failed; the input is in $build/fuzz-artifacts/$target/ (run it again" \
                "with ASAN_OPTIONS=fast_unwind_on_malloc=0:malloc_context_size=30 for whole allocation stacks)" >&2
            status=1
        fi
    done
    return $status
}

phase_start=$SECONDS
for step in "${steps[@]}"; do
    "step_$step"
    echo "== sanitize (Qt $qt): $step took $((SECONDS - phase_start)) s"
    phase_start=$SECONDS
done
