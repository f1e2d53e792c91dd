#!/usr/bin/env bash
# Writes debian/<package>.symbols for the four library packages from a tree in which
# dpkg-buildpackage has just run (scripts/package.sh leaves one under build/deb/), in the
# form dpkg-gensymbols reads without further tools: one demangled (c++) name a line, so
# that the file reads as the headers do. Symbols already listed keep their version; new
# ones get the version of debian/changelog. The few instantiations of libstdc++
# templates that the compiler chooses to export are optional, since another compiler
# version may inline them instead.
# Usage: scripts/deb-symbols.sh BUILT_TREE
set -euo pipefail
cd "$(dirname "$0")/.."

built=${1:?usage: scripts/deb-symbols.sh BUILT_TREE}
version=$(dpkg-parsechangelog -l debian/changelog -S Version)

for package in libtolvane1 libtolvane-qt6-1 libtolvaneupdates1 libtolvaneupdates-qt6-1; do
    dev=libtolvane-dev
    case $package in *qt6*) dev=libtolvane-qt6-dev ;; esac
    base=()
    old=$(mktemp)
    if [ -f debian/$package.symbols ]; then
        base=(-I"$PWD/debian/$package.symbols")
        cp debian/$package.symbols "$old"
    fi
    raw=$(mktemp)
    (cd "$built" && dpkg-gensymbols -q -p"$package" -P"debian/$package" -v"$version" "${base[@]}" -O"$raw") >/dev/null
    {
        head -n1 "$raw"
        echo "* Build-Depends-Package: $dev"
        {
            grep '^ ' "$raw" | while read -r name ver; do
                case $name in
                \(*) echo " $name $ver" ;;
                *)
                    plain=$(c++filt <<<"${name%@Base}")
                    tags=c++
                    case $plain in std::* | "typeinfo for std::"* | "typeinfo name for std::"*) tags="c++|optional" ;; esac
                    echo " ($tags)\"$plain@Base\" $ver"
                    ;;
                esac
            done
            # An optional symbol that this architecture's build lacks stays listed for
            # the others (armhf exports one that amd64 does not).
            grep -F '(c++|optional)' "$old" || true
        } | LC_ALL=C sort -u
    } > debian/$package.symbols
    rm -f "$raw" "$old"
    echo "debian/$package.symbols: $(grep -c '^ ' debian/$package.symbols) symbols"
done
