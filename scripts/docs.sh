#!/usr/bin/env bash
# Builds the API reference alone: configures a build tree with TOLVANE_BUILD_DOCS and
# nothing else to build, and builds its target docs, which compiles nothing. Fails on any
# Doxygen warning. Build directory: $TOLVANE_DOCS_BUILD_DIR or build/docs (build/docs-qt6
# with TOLVANE_QT_MAJOR_VERSION=6); the HTML goes to its docs/html/, the Qt Help file to
# docs/tolvane.qch (docs/tolvane-qt6.qch).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh >&2

qt=${TOLVANE_QT_MAJOR_VERSION:-5}
default_build=build/docs
[ "$qt" = 5 ] || default_build=build/docs-qt$qt
build=${TOLVANE_DOCS_BUILD_DIR:-$default_build}

cmake -S . -B "$build" -G Ninja -DTOLVANE_QT_MAJOR_VERSION="$qt" -DTOLVANE_BUILD_DOCS=ON \
    -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_TOOLS=OFF -DTOLVANE_BUILD_BENCHMARKS=OFF \
    -DTOLVANE_BUILD_EXAMPLES=OFF -DTOLVANE_BUILD_QML=OFF -DTOLVANE_BUILD_UPDATES=OFF >/dev/null
cmake --build "$build" --target docs
