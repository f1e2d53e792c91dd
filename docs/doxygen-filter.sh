#!/bin/sh
# Doxygen's input filter for the public headers. The properties are read-only and each one
# is read by the accessor of its READ clause, where the header states the contract once;
# the reference points each property at that accessor instead of saying it twice.
exec sed -E 's|^([[:space:]]*Q_PROPERTY\(.* READ ([A-Za-z_0-9]+)( NOTIFY ([A-Za-z_0-9]+))?( CONSTANT)?\))[[:space:]]*$|\1 ///< Read-only; read by \2()\4.|; s|read by ([A-Za-z_0-9]+)\(\)([A-Za-z_0-9]+)\.$|read by \1(); \2() signals its change.|' "$1"
