#!/usr/bin/env bash
# The build refuses a settings table whose rows stand out of their keys'
# places, naming the keys: here the rows of Notch and FastWithin swapped in a
# copy of the table's source. The copy as it is compiles.
# Usage: key_order_test.sh CXX SOURCE_DIR
set -euo pipefail
cxx=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compile() { "$cxx" -std=c++17 -fsyntax-only -I"$source" "$1" 2>&1; }

cp "$source/module/settings/wheel_settings.cpp" "$work/as_is.cpp"
compile "$work/as_is.cpp" >/dev/null || { echo "FAIL: the table as it is does not compile" >&2; exit 1; }

# Each row starts with its name in braces and runs to the next row.
perl -0pe 's/(    \{"Notch",.*?\n)(?=    \{")(    \{"FastWithin",.*?\n)(?=    \{")/$2$1/s' \
    "$source/module/settings/wheel_settings.cpp" >"$work/swapped.cpp"
! cmp -s "$work/as_is.cpp" "$work/swapped.cpp" || { echo "FAIL: the rows were not swapped" >&2; exit 1; }
set +e
message=$(compile "$work/swapped.cpp")
code=$?
set -e
[ "$code" -ne 0 ] || { echo "FAIL: a table with two rows swapped compiled" >&2; exit 1; }
for key in NotchKey FastWithinKey; do
    grep -q "RowAgrees<$key>" <<<"$message" ||
        { echo "FAIL: the build did not name $key; it said:" >&2; echo "$message" >&2; exit 1; }
done
