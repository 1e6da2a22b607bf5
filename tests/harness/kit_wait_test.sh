#!/usr/bin/env bash
# The kit's run-tests.cmd waits for a key at its end when it was started by a
# double-click, and never when run from a prompt or as CI runs it. Wine's cmd
# sets no cmdcmdline, so each case sets it as Windows' cmd would; the script
# runs in a folder of its own with no test program, so each counts as failed.
# Usage: kit_wait_test.sh RUN_TESTS_CMD   (under Wine, WINEPREFIX set)
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$script" "$work/run-tests.cmd"
cd "$work"
self=$(winepath -w "$work/run-tests.cmd" 2>/dev/null)
fail() { echo "FAIL: $1" >&2; echo "$out" >&2; exit 1; }

run() {  # run CMDCMDLINE STDIN: the output, CRs removed; the status in $code
    local set=()
    [ -z "$1" ] || set=("cmdcmdline=$1")
    set +e
    printf '%s' "$2" | env "${set[@]}" wine cmd /c run-tests.cmd >output.txt 2>&1
    code=${PIPESTATUS[1]}
    set -e
    out=$(tr -d '\r' <output.txt)
}

# As Explorer starts it: it waits, after the last line, and keeps its status.
run "C:\\windows\\system32\\cmd.exe /c \"\"$self\" \"" $'\n'
grep -q "Press any key" <<<"$out" || fail "a double-click start did not wait"
[ "$(grep -v '^$' <<<"$out" | tail -n 2 | head -n 1)" = "0 passed, 3 failed" ] ||
    fail "the count is not the last line before the wait"
[ "$code" -eq 1 ] || fail "a double-click start ended with status $code, not 1"

# As CI runs it, on Wine (no cmdcmdline) and on Windows, and from a prompt:
# no wait, and the count is the last line.
for started in "" "cmd /c run-tests.cmd" "\"C:\\windows\\system32\\cmd.exe\" "; do
    run "$started" ""
    ! grep -q "Press any key" <<<"$out" || fail "it waited, started as: ${started:-no cmdcmdline, as on Wine}"
    [ "$(tail -n 1 <<<"$out")" = "0 passed, 3 failed" ] || fail "the last line is not the count"
    [ "$code" -eq 1 ] || fail "status $code, not 1"
done
