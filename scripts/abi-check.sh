#!/usr/bin/env bash
# Holds the libraries' ABI still: compares each shared library a build made (the core
# library and Tolvane::Updates) with the ABI dump kept for its SONAME in abi/, and fails on
# any change but an addition. Updating a dump is a deliberate commit of its own:
#
#   scripts/abi-check.sh BUILD_DIR [BUILD_DIR ...]           compare
#   scripts/abi-check.sh --update BUILD_DIR [BUILD_DIR ...]  write abi/<SONAME>.abi anew
#
# The builds need debug information (RelWithDebInfo, as scripts/test.sh builds them). Only
# the types of the public headers count, and only the symbols of the Tolvane namespace
# (abi/suppressions.abignore says why). Needs Debian's abigail-tools.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

update=0
if [ "${1:-}" = --update ]; then
    update=1
    shift
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [--update] BUILD_DIR [BUILD_DIR ...]" >&2
    exit 2
fi
"$root/scripts/install-deps.sh" >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for build in "$@"; do
    build=$(cd "$build" && pwd)
    libraries=$(find "$build/src" "$build/updates" -maxdepth 1 -type f -name 'libTolvane*.so.*.*.*' 2>/dev/null | sort)
    if [ -z "$libraries" ]; then
        echo "abi-check: $build holds no libTolvane*.so" >&2
        status=1
        continue
    fi
    for library in $libraries; do
        soname=$(objdump -p "$library" | sed -n 's/^ *SONAME *//p')
        baseline="$root/abi/$soname.abi"
        current="$work/$soname.abi"
        abidw --no-show-locs --no-corpus-path --type-id-style hash \
            --headers-dir "$root/include/tolvane" --headers-dir "$build/include/tolvane" \
            --out-file "$current" "$library"
        if [ $update = 1 ]; then
            cp "$current" "$baseline"
            echo "abi-check: wrote abi/$soname.abi"
            continue
        fi
        if [ ! -f "$baseline" ]; then
            echo "abi-check: $library has no baseline abi/$soname.abi (a new SONAME is written with --update)" >&2
            status=1
            continue
        fi
        # abidiff's status is a bit set; with added symbols left out of the report, any bit
        # at all means something was removed or changed.
        rc=0
        abidiff --no-added-syms --suppressions "$root/abi/suppressions.abignore" \
            "$baseline" "$current" >"$work/report" 2>&1 || rc=$?
        if [ $rc -ne 0 ]; then
            echo "abi-check: $soname differs from abi/$soname.abi in more than additions (abidiff status $rc):" >&2
            cat "$work/report" >&2
            status=1
        else
            echo "abi-check: $soname keeps its ABI"
        fi
    done
done
exit $status
