#!/usr/bin/env bash
# Installs what is missing, builds the inspector and shows a pass package: the sample
# boarding pass that comes with Tolvane, or the files given. Options go to the inspector.
# Usage: scripts/inspect.sh [--json] [--lang TAG] [--ratio N] [--extract-images DIR] [--strict] [FILE...]
# Build directory: $TOLVANE_INSPECT_BUILD_DIR or build/inspect; parallel jobs:
# $TOLVANE_INSPECT_JOBS or one per processor. The build says nothing
# unless it fails, and then its whole log goes to stderr; stdout holds only what the
# inspector prints.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh" --inspector >&2

build=${TOLVANE_INSPECT_BUILD_DIR:-$root/build/inspect}
mkdir -p "$build"
log="$build/inspect-build.log"
: >"$log"
fail() {
    cat "$log" >&2
    echo "inspect.sh: the $1 failed; its output is above and in $log" >&2
    exit 1
}
# Configured once; the build itself configures again when a CMake file changes.
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTOLVANE_BUILD_TOOLS=ON -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_BENCHMARKS=OFF \
        -DTOLVANE_BUILD_EXAMPLES=OFF -DTOLVANE_BUILD_QML=OFF >>"$log" 2>&1 || fail configuration
fi
cmake --build "$build" --target tolvane-inspect --parallel "${TOLVANE_INSPECT_JOBS:-$(nproc)}" >>"$log" 2>&1 || fail build

# A build tree for Qt 6 calls the program tolvane-inspect-qt6.
program=tolvane-inspect
qt=$(sed -n 's/^TOLVANE_QT_MAJOR_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -z "$qt" ] || [ "$qt" = 5 ] || program=tolvane-inspect-qt$qt
exec "$build/tools/inspect/$program" "$@"
