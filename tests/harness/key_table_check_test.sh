#!/usr/bin/env bash
# The build's check of the settings table refuses a copy of the table's
# source with a fault in it, naming the key, and says one fault once: two
# rows swapped (Notch and FastWithin) name both keys; a row left out
# (Notch's) names that key alone, with no word of the rows it shifts. The
# copy as it is compiles.
# Usage: key_table_check_test.sh CXX SOURCE_DIR
set -euo pipefail
cxx=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compile() { "$cxx" -std=c++17 -fsyntax-only -I"$source" "$1" 2>&1; }
table=$source/module/settings/wheel_settings.cpp

cp "$table" "$work/as_is.cpp"
compile "$work/as_is.cpp" >/dev/null || { echo "FAIL: the table as it is does not compile" >&2; exit 1; }

# A copy with a fault must fail to compile; its messages are left in $message.
refused() {
    ! cmp -s "$work/as_is.cpp" "$work/$1.cpp" || { echo "FAIL: $1: the copy is unchanged" >&2; exit 1; }
    set +e
    message=$(compile "$work/$1.cpp")
    local code=$?
    set -e
    [ "$code" -ne 0 ] || { echo "FAIL: $1: the table compiled" >&2; exit 1; }
}
said() { grep -q -- "$2" <<<"$message" || { echo "FAIL: $1: the build did not say $2; it said:" >&2; echo "$message" >&2; exit 1; }; }
unsaid() { ! grep -q -- "$2" <<<"$message" || { echo "FAIL: $1: the build said $2 too; it said:" >&2; echo "$message" >&2; exit 1; }; }

# Each row starts with its name in braces and runs to the next row.
perl -0pe 's/(    \{"Notch",.*?\n)(?=    \{")(    \{"FastWithin",.*?\n)(?=    \{")/$2$1/s' "$table" >"$work/swapped.cpp"
refused swapped
for key in NotchKey FastWithinKey; do said swapped "RowAgrees<$key>"; done
said swapped "is another key's"

perl -0pe 's/    \{"Notch",.*?\n(?=    \{")//s' "$table" >"$work/missing.cpp"
refused missing
said missing "RowAgrees<NotchKey>"
said missing "the table has no row for this key"
unsaid missing "RowAgrees<FastWithinKey>"
unsaid missing "is another key's"
unsaid missing "stands before LeverKey"
