#!/usr/bin/env bash
# Builds the Debian packages (debian/) from a clean copy of the committed tree, checks them
# with lintian, installs them into this machine, builds and runs programs against the
# installed packages only (the README's CMake example and the install test's C++ consumer
# through find_package(Tolvane 1.0) and find_package(Tolvane-qt6 1.0), the install test's
# QML consumer through each Qt's installed module, and the installed inspectors), then
# purges the packages again, whatever happened, so that no installed Tolvane shadows a
# build tree afterwards.
# Usage: scripts/package.sh
# Work directory: $TOLVANE_PACKAGE_DIR or build/deb (emptied first); the packages are left
# there. Parallel jobs: $TOLVANE_JOBS or one per processor. Each phase says in one line
# what it does; its output goes to a log in the work directory, shown when it fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh

work=${TOLVANE_PACKAGE_DIR:-$root/build/deb}
jobs=${TOLVANE_JOBS:-$(nproc)}
rm -rf "$work"
mkdir -p "$work/src"

# The log of a phase, named after it.
log_of() {
    echo "$work/$(tr -cs 'A-Za-z0-9' - <<<"$1" | sed 's/-*$//').log"
}

phase() {
    local name=$1 log
    log=$(log_of "$name")
    shift
    echo "== $name"
    local start=$SECONDS
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "package.sh: $name failed; its output is above and in $log" >&2
        return 1
    fi
    echo "   $((SECONDS - start)) s"
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "package.sh: installing the packages it builds needs root; run it as root" >&2
        exit 1
    fi
    sudo=(sudo)
fi

# What is committed, and nothing else: no build tree, no local change.
git archive HEAD | tar -x -C "$work/src"

# The suites run from the source tree (scripts/test.sh); here the packages are tested as
# installed, below. No debug symbol packages: nothing here reads them.
build_packages() (
    cd "$work/src"
    DEB_BUILD_OPTIONS="nocheck noautodbgsym parallel=$jobs" dpkg-buildpackage -us -uc -b
)
phase dpkg-buildpackage build_packages

mapfile -t debs < <(ls "$work"/*.deb)
packages=()
for deb in "${debs[@]}"; do
    packages+=("$(dpkg-deb -f "$deb" Package)")
done

# Errors fail; the warnings are in the log.
phase lintian lintian --fail-on error --display-level '>=warning' "$work"/tolvane_*.changes
grep -E '^[EW]:' "$work/lintian.log" || true

purge() {
    echo "== purge ${packages[*]}"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get purge -y -qq "${packages[@]}" >"$work/purge.log" 2>&1 \
        || { cat "$work/purge.log" >&2; echo "package.sh: the purge failed" >&2; }
}
trap purge EXIT
phase install env DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${debs[@]}"

# From here on only what the packages installed: no build tree on any search path.
unset CMAKE_PREFIX_PATH PKG_CONFIG_PATH LD_LIBRARY_PATH QML2_IMPORT_PATH QML_IMPORT_PATH
export QT_QPA_PLATFORM=offscreen
# Qt 5's Qt Quick needs OpenGL unless told to draw in software.
export QT_QUICK_BACKEND=software
consumers=$work/src/tests/auto/install

expect() {
    local what=$1 expected=$2
    shift 2
    local output
    output=$("$@" 2>"$work/stderr.log") || {
        cat "$work/stderr.log" >&2
        echo "package.sh: $what failed" >&2
        return 1
    }
    if [ "$output" != "$expected" ]; then
        echo "package.sh: $what printed \"$output\", not \"$expected\"" >&2
        return 1
    fi
    echo "$what: $output"
}

for qt in 5 6; do
    suffix=
    [ $qt = 5 ] || suffix=-qt$qt
    sample=/usr/share/tolvane$suffix/sample.pkpass
    # The README's CMake example, as it stands, compared with what the README says it prints.
    phase "README's example, Qt $qt" cmake -DREADME="$work/src/README.md" -DWORK_DIR="$work/readme-qt$qt" \
        -DQT_MAJOR=$qt -DSAMPLE="$sample" -DGENERATOR=Ninja -DMAKE_PROGRAM="$(command -v ninja)" \
        -DCXX_COMPILER="$(command -v c++)" -P "$work/src/tests/auto/readme/readme_test.cmake"
    grep -o "the README's example printed: .*" "$(log_of "README's example, Qt $qt")"

    consumer=$work/consumer-qt$qt
    phase "C++ consumer, Qt $qt" sh -c "cmake -S '$consumers/consumer' -B '$consumer' -G Ninja \
        -DTOLVANE_CONSUMER_PACKAGE=Tolvane$suffix && cmake --build '$consumer'"
    expect "C++ consumer, Qt $qt" "Tolvane Air: 2 primary fields, Qt $qt" "$consumer/tolvane_consumer" "$sample"

    qml_consumer=$work/qmlconsumer-qt$qt
    phase "QML consumer, Qt $qt" sh -c "cmake -S '$consumers/qmlconsumer' -B '$qml_consumer' -G Ninja \
        -DTOLVANE_QT_MAJOR_VERSION=$qt && cmake --build '$qml_consumer'"
    expect "QML consumer, Qt $qt" "Tolvane Air, boarding pass by air, logo 320x100, QR code drawn" \
        "$qml_consumer/tolvane_qml_consumer" "$consumers/qmlconsumer/main.qml" "$sample"

    # Given no file, the inspector shows the sample its package installed.
    expect "tolvane-inspect$suffix" "File            $sample" \
        sh -c "tolvane-inspect$suffix | head -n1"
done
