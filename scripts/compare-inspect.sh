#!/usr/bin/env bash
# Shows that a change leaves every observable result as it was: runs the inspector of two
# builds (`tolvane-inspect --json`) over the same packages, under several languages and
# locales, and compares stdout, stderr (warnings, refusal reasons) and exit status byte
# for byte.
#
#   scripts/compare-inspect.sh [--keep DIR] [--jobs N] BASE_BUILD NEW_BUILD
#
# The packages: every corpus package (../shared/corpus beside the project, or
# $TOLVANE_CORPUS_DIR), the hostile table as files (tolvane-hostile-meter --write, from
# the new build, so both see the same bytes; the build needs -DTOLVANE_BUILD_FUZZERS=ON
# for the meter, which any compiler builds) and a set of small packages written here
# with Python's zipfile around the archive's names and the catalog choice. Both builds
# need the inspector (-DTOLVANE_BUILD_TOOLS=ON). Exit status 0 when all is identical.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

keep= jobs=6
while [ $# -gt 0 ]; do
    case $1 in
    --keep) keep=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) break ;;
    esac
done
if [ $# -ne 2 ]; then
    echo "usage: $0 [--keep DIR] [--jobs N] BASE_BUILD NEW_BUILD" >&2
    exit 2
fi
base=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
for build in "$base" "$new"; do
    if [ ! -x "$build/tools/inspect/tolvane-inspect" ]; then
        echo "$build/tools/inspect/tolvane-inspect is missing" >&2
        exit 1
    fi
done

if [ -n "$keep" ]; then
    mkdir -p "$keep"
    work=$(cd "$keep" && pwd)
    rm -rf "$work/inputs" "$work/base" "$work/new"
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/inputs/corpus" "$work/inputs/hostile" "$work/inputs/synthetic"

corpus=${TOLVANE_CORPUS_DIR:-$root/../shared/corpus}
if [ -d "$corpus" ]; then
    cp "$corpus"/*.pkpass "$work/inputs/corpus/"
else
    echo "no corpus at $corpus: compared without it" >&2
fi
meter=$new/fuzz/tolvane-hostile-meter
if [ -x "$meter" ]; then
    QT_QPA_PLATFORM=minimal "$meter" --write "$work/inputs/hostile" >/dev/null 2>&1
else
    echo "no $meter (configure with -DTOLVANE_BUILD_FUZZERS=ON): compared without the hostile table" >&2
fi

python3 - "$work/inputs/synthetic" <<'EOF'
# Small packages about what loading decides from the archive's names: which catalog is
# read, how names with and without "/" are found, duplicates, and catalog text.
import json, sys, warnings, zipfile

out = sys.argv[1]
warnings.filterwarnings("ignore", "Duplicate name")  # duplicates are the point

def pass_json(**extra):
    fields = [
        {"key": "gate", "label": "Gate", "value": "Gate 5", "changeMessage": "Gate now %@"},
        {"key": "seat", "label": "Seat", "value": "Seat", "attributedValue": "Note"},
        {"key": "when", "label": "Path", "value": "2019-05-01T18:30:00+02:00", "dateStyle": "PKDateStyleLong"},
        {"key": "day", "label": "Quote", "value": "2019-05-01", "dateStyle": "PKDateStyleShort"},
        {"key": "num", "label": "Empty", "value": 12.5, "currencyCode": "EUR"},
        {"key": "gate", "label": "Late", "value": "Duplicate key", "textAlignment": "PKTextAlignmentRight"},
    ]
    data = {"formatVersion": 1, "description": "synthetic", "organizationName": "Gate", "logoText": "Seat",
            "serialNumber": "1", "passTypeIdentifier": "pass.example",
            "barcode": {"format": "PKBarcodeFormatQR", "message": "m", "messageEncoding": "iso-8859-1",
                        "altText": "Gate"},
            "generic": {"headerFields": fields[:2], "primaryFields": fields[2:4], "backFields": fields[4:]}}
    data.update(extra)
    return json.dumps(data).encode()

catalog = (b'/* Labels */\n"Gate" = "Flugsteig";\n"Seat"="Sitz";\n"Note" = "Zeile 1\\nZeile 2";\n'
           b'"Path" = "C:\\\\Temp";\n"Quote" = "Sag \\"Hallo\\"";\n"Empty" = "";\n"Gate 5" = "Tor 5";\n'
           b'"Gate now %@" = "Jetzt %@";\n"" = "leer";\n"Late" = "Sp\xc3\xa4t";\n')
french = b'"Gate" = "Porte";\n"Seat" = "Si\xc3\xa8ge";\n"Path" = "2020-01-02T03:04:05Z";\n'
english = b'"Gate" = "Boarding gate";\n"Seat" = "Your seat";\n'

def utf16(text, bom=True, big=True):
    body = text.decode("utf-8").encode("utf-16-be" if big else "utf-16-le")
    return ((b"\xfe\xff" if big else b"\xff\xfe") if bom else b"") + body

def write(name, entries):
    with zipfile.ZipFile(f"{out}/{name}.pkpass", "w", zipfile.ZIP_DEFLATED) as z:
        for entry in entries:
            info = zipfile.ZipInfo(entry[0], date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = entry[2] if len(entry) > 2 else zipfile.ZIP_DEFLATED
            z.writestr(info, entry[1])

P = ("pass.json", pass_json())
write("flat", [P, ("logo.png", b"not a png"), ("icon@2x.png", b"x")])
write("flat-duplicate-pass-json", [("pass.json", pass_json(description="first")), ("pass.json", pass_json(description="second"))])
write("flat-duplicate-logo", [P, ("logo.png", b"a"), ("logo.png", b"b"), ("logo@2x.png", b"c")])
write("flat-empty-name", [P, ("", b"x")])
write("flat-odd-names", [P, ("pass.json ", b"x"), ("PASS.JSON", b"x"), ("logo@3x.png", b""), ("logo@0x.png", b""), ("logo@01x.png", b"")])
write("no-pass-json-flat", [("pass.jso", pass_json())])
write("pass-json-in-directory-only", [("sub/pass.json", pass_json())])
write("pass-json-as-directory", [("pass.json/", b""), ("pass.json/x", pass_json())])
write("pass-json-beside-directory", [P, ("pass.json/x", b"")])
write("dot-slash", [("./pass.json", pass_json()), P])
write("trailing-slash-dir", [P, ("de.lproj/", b""), ("de.lproj/pass.strings", catalog)])
write("directory-entry-only", [P, ("de.lproj/", b"")])
write("en-only", [P, ("en.lproj/pass.strings", english)])
write("en-only-empty", [P, ("en.lproj/pass.strings", b"/* nothing */")])
write("en-only-short", [P, ("en.lproj/pass.strings", b'"a"')])
write("en-as-file", [P, ("en.lproj", english)])
write("en-dir-without-strings", [P, ("en.lproj/other.strings", english)])
write("en-strings-nested", [P, ("en.lproj/x/pass.strings", english)])
write("en-and-de", [P, ("en.lproj/pass.strings", english), ("de.lproj/pass.strings", catalog)])
write("de-only", [P, ("de.lproj/pass.strings", catalog)])
write("de-empty-en", [P, ("de.lproj/pass.strings", b"/**/ "), ("en.lproj/pass.strings", english)])
write("fr-it-en", [P, ("fr.lproj/pass.strings", french), ("it.lproj/pass.strings", catalog), ("en.lproj/pass.strings", english)])
write("pt-BR-only", [P, ("pt-BR.lproj/pass.strings", catalog)])
write("pt-only", [P, ("pt.lproj/pass.strings", french)])
write("case-EN", [P, ("EN.lproj/pass.strings", english)])
write("dash-lproj", [P, ("-x.lproj/pass.strings", catalog), (".lproj/pass.strings", french)])
write("C-lproj", [P, ("C.lproj/pass.strings", catalog), ("en.lproj/pass.strings", english)])
write("lproj-deep", [P, ("a/b/c/d.lproj/pass.strings", catalog), ("Resources/de.lproj/pass.strings", catalog)])
write("duplicate-catalog", [P, ("de.lproj/pass.strings", french), ("de.lproj/pass.strings", catalog)])
write("dir-and-file-same-name", [P, ("de.lproj", b"file"), ("de.lproj/pass.strings", catalog)])
write("file-after-dir-same-name", [P, ("de.lproj/pass.strings", catalog), ("de.lproj", b"file")])
write("double-slash", [P, ("de.lproj//pass.strings", catalog), ("en.lproj/", b""), ("/en.lproj/pass.strings", english)])
write("utf16-be-bom", [P, ("de.lproj/pass.strings", utf16(catalog))])
write("utf16-be-nobom", [P, ("de.lproj/pass.strings", utf16(catalog, bom=False))])
write("utf16-le-bom", [P, ("de.lproj/pass.strings", utf16(catalog, big=False))])
write("utf16-le-nobom", [P, ("de.lproj/pass.strings", utf16(catalog, bom=False, big=False))])
write("utf8-bom", [P, ("de.lproj/pass.strings", b"\xef\xbb\xbf" + catalog)])
write("utf8-nul", [P, ("de.lproj/pass.strings", catalog[:60] + b"\0" + catalog[60:])])
write("utf8-leading-space", [P, ("de.lproj/pass.strings", b" " + catalog)])
write("catalog-escapes", [P, ("de.lproj/pass.strings",
      b'"Gate" = "a\\\\b\\nc\\rd\\"e\\tf\\\'g\\Uh\\";\n"Seat" = "end\\\\";\n"Note" = "x\\";\n"Path" = "trail\\\\\\";\n'
      b'"Qu\\"ote" = "k";\n"Quote"="no space";"Empty"""="glued";\n"Late" = "\\\\\\\\";')])
write("catalog-unterminated", [P, ("de.lproj/pass.strings", b'"Gate" = "Flugsteig";\n"Seat" = "Sitz')])
write("catalog-invalid-utf8", [P, ("de.lproj/pass.strings", b'"Gate" = "\xff\xfe\xc3";\n"Seat" = "ok\xe2\x82";\n')])
write("catalog-non-bmp", [P, ("de.lproj/pass.strings", '"Gate" = "\U0001F600 Tor";\n"Seat" = "\u00e9";\n'.encode())])
write("catalog-crlf", [P, ("de.lproj/pass.strings", catalog.replace(b"\n", b"\r\n"))])
write("catalog-stored", [P, ("de.lproj/pass.strings", catalog, zipfile.ZIP_STORED)])
write("many-lproj", [P] + [(f"l{i}.lproj/pass.strings", catalog) for i in range(40)] + [("en.lproj/pass.strings", english)])
write("unicode-names", [P, ("d\u00e9.lproj/pass.strings", catalog), ("logo\u00e9.png", b"x"), ("\u65e5\u672c.lproj/pass.strings", french)])
EOF

# name | environment | inspector options
configs=(
    "de|LC_ALL=C.UTF-8|--lang de"
    "en|LC_ALL=C.UTF-8|--lang en"
    "fr-ratio3|LC_ALL=C.UTF-8|--lang fr --ratio 3"
    "pt-BR|LC_ALL=C.UTF-8|--lang pt-BR"
    "it|LC_ALL=C.UTF-8|--lang it"
    "system-de|LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8|"
    "system-languages|LC_ALL=it_IT.UTF-8 LANG=it_IT.UTF-8 LANGUAGE=xx:pt_BR:fr:de|--ratio 2"
    "system-C|LC_ALL=C LANG=C|"
)
if "$new/tools/inspect/tolvane-inspect" --help 2>/dev/null | grep -q -- --strict \
    && "$base/tools/inspect/tolvane-inspect" --help 2>/dev/null | grep -q -- --strict; then
    configs+=("de-strict|LC_ALL=C.UTF-8|--lang de --strict" "system-languages-strict|LC_ALL=it_IT.UTF-8 LANGUAGE=xx:pt_BR:fr:de|--strict")
fi

tasks=$work/tasks
: >"$tasks"
for which in base new; do
    for config in "${configs[@]}"; do
        name=${config%%|*}
        for file in "$work"/inputs/*/*.pkpass; do
            rel=${file#"$work/inputs/"}
            printf '%s\t%s\t%s\t%s\n' "$which" "$config" "$file" "$work/$which/$name/${rel%.pkpass}" >>"$tasks"
        done
    done
done

export base new
run_one() {
    local which=$1 config=$2 file=$3 prefix=$4
    local rest=${config#*|}
    local environment=${rest%%|*} options=${rest#*|}
    local build=$base
    [ "$which" = new ] && build=$new
    mkdir -p "$(dirname "$prefix")"
    # shellcheck disable=SC2086 # the environment and options are lists of words
    env -u LANGUAGE -u LC_MESSAGES -u LANG TZ=UTC QT_QPA_PLATFORM=minimal $environment \
        "$build/tools/inspect/tolvane-inspect" --json $options "$file" >"$prefix.out" 2>"$prefix.err" \
        && echo 0 >"$prefix.rc" || echo $? >"$prefix.rc"
}
export -f run_one
tr '\n' '\0' <"$tasks" | xargs -0 -P "$jobs" -I{} bash -c 'IFS=$'"'"'\t'"'"' read -r a b c d <<<"$1"; run_one "$a" "$b" "$c" "$d"' _ {}

count=$(find "$work/base" -name '*.rc' | wc -l)
files=$(find "$work"/inputs -name '*.pkpass' | wc -l)
# The file names in the output are the same for both, so the outputs compare as they are.
if diff -r "$work/base" "$work/new" >"$work/diff.txt"; then
    echo "identical: $files packages x ${#configs[@]} configurations = $count runs, stdout, stderr and exit status"
    exit 0
fi
echo "DIFFERENT ($(grep -c '^diff\|^Only' "$work/diff.txt") files differ of $count runs):"
head -n 60 "$work/diff.txt"
[ -n "$keep" ] && echo "all of it in $work/diff.txt"
exit 1
