#!/bin/sh
# Doxygen's input filter.
#
# Headers: the properties are read-only and each one is read by the accessor of its READ
# clause, where the header states the contract once; the reference points each property
# at that accessor instead of saying it twice. A property that the header documents itself
# (a comment on its line) is left as it is; one read by a private xVariant() gives QML the
# list of x().
#
# Pages: a page of docs/ names a picture of the tree as a page on a git host reads it
# (../examples/...); Doxygen finds pictures by their path from the top of the tree.
case "$1" in
*.md)
    exec sed -E 's#(!\[[^]]*\]\()(\.\./)+#\1#g' "$1"
    ;;
esac
exec sed -E \
    -e '/Q_PROPERTY.*\/\//b' \
    -e 's|^([[:space:]]*Q_PROPERTY\(.* READ ([A-Za-z_0-9]+)Variant CONSTANT\))[[:space:]]*$|\1 ///< Read-only; \2() as a list, for QML.|' \
    -e 's|^([[:space:]]*Q_PROPERTY\(.* READ ([A-Za-z_0-9]+)( NOTIFY ([A-Za-z_0-9]+))?( CONSTANT)?\))[[:space:]]*$|\1 ///< Read-only; read by \2()\4.|' \
    -e 's|read by ([A-Za-z_0-9]+)\(\)([A-Za-z_0-9]+)\.$|read by \1(); \2() signals its change.|' \
    "$1"
