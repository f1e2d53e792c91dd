#!/usr/bin/env bash
# Installs what is missing, builds everything twice, for Qt 6 and for Qt 5, and runs every
# test suite of both builds (TOLVANE_JOBS jobs at a time, nproc by default). The Qt 5
# build is told where the Qt 6 one is, so that its install test puts both into one prefix
# and its inspector test compares what both print.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TOLVANE_BUILD_DIR:-build/test}
build6=${TOLVANE_BUILD_DIR_QT6:-$build-qt6}
jobs=${TOLVANE_JOBS:-$(nproc)}

# As in scripts/inspect.sh, what the package manager says goes to stderr.
echo "== Installing the Debian packages that are missing"
scripts/install-deps.sh >&2

echo "== Building for Qt 6 in $build6"
cmake -S . -B "$build6" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_QT_MAJOR_VERSION=6
cmake --build "$build6" --parallel "$jobs"
echo "== Building for Qt 5 in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_QT_MAJOR_VERSION=5 \
    -DTOLVANE_COMPANION_BUILD="$(cd "$build6" && pwd)"
cmake --build "$build" --parallel "$jobs"

status=0
for dir in "$build6" "$build"; do
    echo "== Running the tests of $dir"
    (cd "$dir" && ctest --output-on-failure --no-tests=error --parallel "$jobs") || status=1
    # CTest names a skipped suite without its reason; the suites print one.
    grep -h -E '^(tst_[A-Za-z0-9_]+ skipped: |SKIP   : )' "$dir/Testing/Temporary/LastTest.log" | sort -u || true
done
exit $status
