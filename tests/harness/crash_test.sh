#!/usr/bin/env bash
# A test program that crashes under Wine ends with a failure and a backtrace
# well within its time limit, instead of waiting behind a crash dialog.
# Usage: crash_test.sh MODULE_TESTS_EXE   (Wine's settings from the environment)
set -euo pipefail
tests=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT
set +e
timeout 60 wine "$tests" --gtest_also_run_disabled_tests \
    --gtest_filter=Harness.DISABLED_CrashesOnPurpose </dev/null >"$out" 2>&1
code=$?
set -e
if [ "$code" -eq 124 ]; then
    echo "FAIL: the crashing test hung for 60 s" >&2; cat "$out" >&2; exit 1
fi
# Under Wine on a loaded machine, the status after its crash report has
# come back 0 once: the program's own words say whether the test passed.
if grep -q "^\[  PASSED  \]" "$out"; then
    echo "FAIL: the crashing test passed" >&2; cat "$out" >&2; exit 1
fi
grep -q "page fault" "$out" || { echo "FAIL: no crash report" >&2; cat "$out" >&2; exit 1; }
echo "the crashing test failed with status $code and a crash report"
