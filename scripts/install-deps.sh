#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/install-deps.sh [--inspector] [extra-package ...]
#   --inspector  only what the library and its inspector need (scripts/inspect.sh)
set -euo pipefail

# The library and the inspector: Qt Core and Gui, libzip, ICU (CLDR's date, number and
# relative-day formats for the wallet display of field values), OpenSSL's libcrypto (the
# signatures of signed passes), and the tools to build them.
# jq: the README's example filters the inspector's JSON with it.
packages=(g++ cmake ninja-build pkg-config qtbase5-dev libzip-dev zlib1g-dev libicu-dev libssl-dev jq)
if [ "${1:-}" = --inspector ]; then
    shift
else
    packages+=(
        qtbase5-dev-tools qtbase5-private-dev
        qtdeclarative5-dev qtdeclarative5-dev-tools qml-module-qttest qml-module-qtquick2 qml-module-qtquick-window2
        # The viewer's own words in other languages, compiled by lrelease.
        qttools5-dev-tools
        # The same for the Qt 6 build; its Qt Quick needs QML's worker script module.
        qt6-base-dev qt6-base-private-dev
        qt6-declarative-dev qml6-module-qttest qml6-module-qtquick qml6-module-qtquick-window
        qml6-module-qtqml-workerscript qt6-l10n-tools
        libbenchmark-dev
        # The check of signed passes is compared with the openssl command line's, and the web
        # service client's TLS test makes its server's certificate with it.
        openssl
        # The calendar suite reads the library's iCalendar output back with an independent
        # parser (run with Debian's /usr/bin/python3).
        python3-icalendar
        # The pass viewer draws barcodes with zxing-cpp; its test renders under Xvfb with
        # Mesa's software OpenGL and a font that is the same on every machine.
        libzxing-dev xvfb xauth libgl1-mesa-dri fonts-dejavu-core
        # The ABI check compares the built libraries with the dumps kept in abi/.
        abigail-tools
        # The README's QML example runs in Qt's QML viewers, for Qt 5 and for Qt 6.
        qmlscene qml-qt6
        # The API reference (TOLVANE_BUILD_DOCS): Doxygen, and qhelpgenerator for its Qt
        # Help file (Qt 5's in qhelpgenerator-qt5, Qt 6's in qt6-documentation-tools).
        doxygen qhelpgenerator-qt5 qt6-documentation-tools
        # The Debian packages (debian/, scripts/package.sh): built with debhelper, checked
        # with lintian.
        debhelper dpkg-dev fakeroot lintian
    )
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    # One line per installed architecture: a machine that also holds armhf packages (the
    # cross test) lists pkg-config twice, and only the build machine's own one counts.
    if ! dpkg-query -W -f='${Architecture} ${Status}\n' "$p" 2>/dev/null \
            | grep -Eq "^($(dpkg --print-architecture)|all) install ok installed$"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "install-deps.sh: missing Debian packages; as root, run: apt-get install ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
