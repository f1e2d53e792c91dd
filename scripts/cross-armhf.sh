#!/usr/bin/env bash
# Cross-builds the library and every test suite for 32-bit ARM (Debian armhf) and runs
# the whole suite under qemu-user. Installs what is missing first (through sudo when
# not root).
# Usage: scripts/cross-armhf.sh
#   TOLVANE_QT_MAJOR_VERSION  5 (the default) or 6: the armhf Qt to build against
#   TOLVANE_ARMHF_BUILD_DIR   build directory (build/armhf, for Qt 6 build/armhf-qt6)
#   TOLVANE_ARMHF_EXAMPLES=0  leaves the examples and their tests out
#   TOLVANE_ARMHF_SKIP        a ctest -E expression: suites built but not run under emulation
#   TOLVANE_JOBS              parallel jobs, nproc by default
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

# Prints the packages of "name" or "name:arch" that are not installed; a name alone
# means the build machine's own architecture (or "all"), as pkg-config, say, is
# installed for both.
missing_of() {
    local p name arch
    for p in "$@"; do
        name=${p%%:*}
        arch=${p#"$name"}
        arch=${arch#:}
        [ -n "$arch" ] || arch="$(dpkg --print-architecture)|all"
        if ! dpkg-query -W -f='${Architecture} ${Status}\n' "$name" 2>/dev/null \
                | grep -Eq "^($arch) install ok installed$"; then
            echo "$p"
        fi
    done
}

apt_install() {
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "$@"
}

phase_start=$SECONDS
phase() {
    echo "== $1 took $((SECONDS - phase_start)) s"
    phase_start=$SECONDS
}

qt=${TOLVANE_QT_MAJOR_VERSION:-5}
# Tools that run on the build machine; the host's moc, rcc and (for Qt 6) QML type
# registrar serve the armhf Qt, whose CMake packages name them by their place under /usr.
host_packages=(cmake ninja-build pkg-config qemu-user-static)
# The target's compiler, libraries (OpenSSL's libcrypto for the signature check), Qt's
# private headers (the catalog tests set the interface languages through them) and the
# QML modules the QML tests import (QtTest, QtQuick; Qt 6's QtQuick needs its worker
# script module).
target_packages=(crossbuild-essential-armhf libzip-dev:armhf zlib1g-dev:armhf libicu-dev:armhf
                 libssl-dev:armhf)
# The pass viewer example draws barcodes with zxing-cpp and opens a QtQuick.Window.
example_packages=(libzxing-dev:armhf)
case $qt in
5)
    host_packages+=(qtbase5-dev-tools)
    target_packages+=(qtbase5-dev:armhf qtbase5-private-dev:armhf qtdeclarative5-dev:armhf
                      qml-module-qttest:armhf qml-module-qtquick2:armhf)
    example_packages+=(qml-module-qtquick-window2:armhf)
    ;;
6)
    host_packages+=(qt6-base-dev-tools qt6-declarative-dev-tools)
    target_packages+=(qt6-base-dev:armhf qt6-base-private-dev:armhf qt6-declarative-dev:armhf
                      qml6-module-qttest:armhf qml6-module-qtquick:armhf qml6-module-qtqml-workerscript:armhf)
    example_packages+=(qml6-module-qtquick-window:armhf)
    ;;
*)
    echo "cross-armhf: TOLVANE_QT_MAJOR_VERSION must be 5 or 6, not $qt" >&2
    exit 2
    ;;
esac
examples=ON
if [ "${TOLVANE_ARMHF_EXAMPLES:-1}" = 0 ]; then
    examples=OFF
else
    target_packages+=("${example_packages[@]}")
fi

mapfile -t missing_host < <(missing_of "${host_packages[@]}")
mapfile -t missing_target < <(missing_of "${target_packages[@]}")
if [ ${#missing_host[@]} -gt 0 ] || [ ${#missing_target[@]} -gt 0 ]; then
    if ! dpkg --print-foreign-architectures | grep -qx armhf; then
        "${sudo[@]}" dpkg --add-architecture armhf
    fi
    "${sudo[@]}" apt-get update -qq
    # qemu-user-static goes in before any armhf package, so that where binfmt_misc is
    # available the post-install scripts of armhf packages (gdk-pixbuf's loader cache,
    # glib's schemas) run under emulation. Without binfmt_misc (in a container) they
    # print "Exec format error" and go on; nothing the build or the tests use needs them.
    if [ ${#missing_host[@]} -gt 0 ]; then
        echo "Installing: ${missing_host[*]}"
        apt_install "${missing_host[@]}"
    fi
    if [ ${#missing_target[@]} -gt 0 ]; then
        echo "Installing: ${missing_target[*]}"
        apt_install "${missing_target[@]}"
    fi
fi
phase install

default_build=build/armhf
[ "$qt" = 5 ] || default_build=build/armhf-qt$qt
build=${TOLVANE_ARMHF_BUILD_DIR:-$default_build}
# Benchmarks measure speed, which emulation does not show, so they stay off. The tools
# and examples are built, as their suites run too; the build draws the sample pass's
# images with a program of its own (through the emulator), and the viewer's rendering
# suite reports itself skipped in a cross build.
cmake -S . -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-armhf.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLVANE_QT_MAJOR_VERSION="$qt" \
    -DTOLVANE_BUILD_TESTS=ON \
    -DTOLVANE_BUILD_TOOLS=ON \
    -DTOLVANE_BUILD_BENCHMARKS=OFF \
    -DTOLVANE_BUILD_EXAMPLES=$examples \
    -DTOLVANE_BUILD_FUZZERS=OFF
jobs=${TOLVANE_JOBS:-$(nproc)}
cmake --build "$build" --parallel "$jobs"
phase build

export QEMU_LD_PREFIX=/
cd "$build"
status=0
skip=()
[ -z "${TOLVANE_ARMHF_SKIP:-}" ] || skip=(-E "$TOLVANE_ARMHF_SKIP")
ctest --output-on-failure --no-tests=error --parallel "$jobs" "${skip[@]}" || status=$?
phase test
exit $status
