#!/usr/bin/env bash
# Installs what is missing, builds the inspector and shows a pass package: the sample
# boarding pass that comes with Tolvane, or the files given. Options go to the inspector.
# Usage: scripts/inspect.sh [--json] [--strict] [--lang TAG] [--ratio N] [--extract-images DIR] [FILE...]
# Build directory: $TOLVANE_INSPECT_BUILD_DIR or build/inspect. Build output goes to
# stderr, so that stdout holds only what the inspector prints.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh" >&2

build=${TOLVANE_INSPECT_BUILD_DIR:-$root/build/inspect}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLVANE_BUILD_TOOLS=ON -DTOLVANE_BUILD_TESTS=OFF \
    -DTOLVANE_BUILD_BENCHMARKS=OFF -DTOLVANE_BUILD_EXAMPLES=OFF >&2
cmake --build "$build" --target tolvane-inspect --parallel "$(nproc)" >&2

exec "$build/tools/inspect/tolvane-inspect" "$@"
