#!/usr/bin/env bash
# The build refuses an outcome of the turn rule that the report has no words
# for: here a made-up outcome added to a copy of the rule's header, with which
# the report, compiled with the stand-in host's own flags, must fail, naming
# the outcome. The header as it is compiles.
# Usage: outcome_words_test.sh CXX SOURCE_DIR FLAGS...
set -euo pipefail
cxx=$1 source=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compile() { "$cxx" -std=c++17 -fsyntax-only "$@" -I"$work" -I"$source" "$source/standin/parts/report.cpp" 2>&1; }

mkdir -p "$work/module/wheel"
compile "${@}" >/dev/null || { echo "FAIL: the report as it is does not compile" >&2; exit 1; }

perl -0pe 's/(enum TurnOutcome \{\n)/$1    MadeUpOutcome,\n/' \
    "$source/module/wheel/wheel_turn.h" >"$work/module/wheel/wheel_turn.h"
grep -q MadeUpOutcome "$work/module/wheel/wheel_turn.h" || { echo "FAIL: no outcome was added" >&2; exit 1; }
set +e
message=$(compile "${@}")
code=$?
set -e
[ "$code" -ne 0 ] || { echo "FAIL: the report compiled with an outcome it has no words for" >&2; exit 1; }
grep -q "MadeUpOutcome" <<<"$message" ||
    { echo "FAIL: the build did not name the new outcome; it said:" >&2; echo "$message" >&2; exit 1; }
