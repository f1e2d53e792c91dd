#!/usr/bin/env bash
# Checks that every C++ source in the tree is as clang-format writes it (.clang-format).
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format > /dev/null || scripts/install-deps.sh clang-format

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "Some sources are not formatted; scripts/check-format.sh --fix formats them." >&2
    exit 1
fi
echo "All ${#files[@]} C++ sources are formatted."
