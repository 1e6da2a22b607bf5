#!/usr/bin/env bash
# Script mode of the stand-in host: fixed scripts give their expected logs,
# and every bad script is refused with its error before anything runs.
# Usage: script_test.sh HOST_EXE MODULE_DLL SCRIPTS_FOLDER
set -euo pipefail
host=$1 module=$2 scripts=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$host" "$module" "$work/"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Paths and addresses differ from run to run.
normalize() {
    tr -d '\r' | sed -e 's|[A-Z]:\\[^ ,]*\\\(WheelThrottle\.[a-z]*\)|<folder>\\\1|g' \
                     -e 's|element [0-9A-Fa-fx]*|element <element>|g'
}

run_case() {  # run_case NAME [HOST OPTIONS...]
    local name=$1; shift
    rm -f "$work/WheelThrottle.ini"
    [ -f "$scripts/$name.ini" ] && cp "$scripts/$name.ini" "$work/WheelThrottle.ini"
    if ! wine "$work/$(basename "$host")" "$@" --script "$(winepath -w "$scripts/$name.txt")" \
            </dev/null 2>"$work/stderr" | normalize >"$work/$name.log"; then
        fail "$name: the host failed: $(cat "$work/stderr")"
        return
    fi
    diff -u "$scripts/$name.log" "$work/$name.log" >&2 || fail "$name: the log differs"
}

run_case by_name
run_case as_gauge --gauge
run_case options
run_case notch
run_case routes

# Bad scripts: the error names the script and line, the exit code is 2, and
# nothing is loaded or run (standard output stays empty).
while IFS='|' read -r line expected; do
    case "$line" in ''|'#'*) continue ;; esac
    printf 'start\n%s\nwheel 120\n' "$line" >"$work/bad.txt"
    set +e
    wine "$work/$(basename "$host")" --script "$(winepath -w "$work/bad.txt")" \
        </dev/null >"$work/out" 2>"$work/err"
    code=$?
    set -e
    got=$(tr -d '\r' <"$work/err" | sed 's|^.*bad\.txt:|bad.txt:|')
    [ "$got" = "bad.txt:2: $expected" ] || fail "'$line': error was '$got'"
    [ "$code" -eq 2 ] || fail "'$line': exit code $code"
    [ ! -s "$work/out" ] || fail "'$line': something ran: $(cat "$work/out")"
done <"$scripts/bad.txt"

# A missing script and an unknown option are refused the same way.
set +e
wine "$work/$(basename "$host")" --script 'C:\no\such\script.txt' </dev/null >"$work/out" 2>"$work/err"
code=$?
set -e
[ "$code" -eq 2 ] && grep -q "cannot read the script" "$work/err" || fail "missing script: exit $code"

# A module that is not there, or not this module, is refused before any step.
printf 'start\n' >"$work/ok.txt"
for module_path in 'C:\no\such\WheelThrottle.dll' "$(winepath -w "$work/$(basename "$host")")"; do
    set +e
    wine "$work/$(basename "$host")" --module "$module_path" --script "$(winepath -w "$work/ok.txt")" \
        </dev/null >"$work/out" 2>"$work/err"
    code=$?
    set -e
    [ "$code" -eq 1 ] && [ ! -s "$work/out" ] || fail "module $module_path: exit $code, output $(cat "$work/out")"
    grep -q -e "cannot load" -e "is not the wheel throttle module" "$work/err" ||
        fail "module $module_path: error was $(cat "$work/err")"
done

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
