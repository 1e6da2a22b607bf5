#!/usr/bin/env bash
# Script mode of the stand-in host: fixed scripts give their expected logs,
# and every bad script is refused with its error before anything runs.
# Set UPDATE=1 to write the .log files afresh (then read them before keeping).
# Usage: script_test.sh HOST_EXE MODULE_DLL SCRIPTS_FOLDER
set -euo pipefail
host=$1 module=$2 scripts=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$host" "$module" "$work/"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Paths differ from run to run.
normalize() {
    tr -d '\r' | sed -e 's|[A-Z]:\\[^ ,]*\\\(WheelThrottle\.[a-z]*\)|<folder>\\\1|g'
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
    if [ "${UPDATE:-}" = 1 ]; then cp "$work/$name.log" "$scripts/$name.log"; return; fi
    diff -u "$scripts/$name.log" "$work/$name.log" >&2 || fail "$name: the log differs"
}

run_case by_name
run_case as_gauge --gauge
run_case options
run_case notch
run_case routes
run_case follow
run_case levers
run_case reload
run_case reload_kept

# The demonstration, with the settings beside the module: its commentary
# follows them.
demo_case() {  # demo_case NAME: NAME.ini beside the module, if there is one
    local name=$1
    rm -f "$work/WheelThrottle.ini"
    [ -f "$scripts/$name.ini" ] && cp "$scripts/$name.ini" "$work/WheelThrottle.ini"
    wine "$work/$(basename "$host")" --demo </dev/null 2>&1 | normalize >"$work/$name.log"
    if [ "${UPDATE:-}" = 1 ]; then cp "$work/$name.log" "$scripts/$name.log"; return; fi
    diff -u "$scripts/$name.log" "$work/$name.log" >&2 || fail "$name: the log differs"
}
demo_case demo
demo_case demo_settings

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

# Scripts as other editors save them, and scripts with nothing to run.
script_case() {  # script_case NAME EXIT EXPECTED: the script's bytes come from stdin
    local name=$1 want=$2 expected=$3 code
    rm -f "$work/WheelThrottle.ini"
    cat >"$work/$name.txt"
    set +e
    wine "$work/$(basename "$host")" --script "$(winepath -w "$work/$name.txt")" \
        </dev/null >"$work/out" 2>"$work/err"
    code=$?
    set -e
    [ "$code" -eq "$want" ] || fail "$name: exit code $code, not $want"
    grep -qF -- "$expected" "$work/out" "$work/err" || fail "$name: no '$expected' in $(cat "$work/out" "$work/err")"
}
printf '\xEF\xBB\xBFstart\r\nwheel 120\r\n' | script_case byte_order_mark 0 "wheel +120                -> Throttle, forward slow (65600)"
printf '\xFF\xFEs\0t\0a\0r\0t\0' | script_case utf16 2 "the script is saved as UTF-16 or holds NUL bytes; save it as plain text"
{ printf 'start\nwheel 1'; printf '\0'; printf '20\n'; } | script_case nul_byte 2 "the script is saved as UTF-16 or holds NUL bytes"
printf '' | script_case empty 2 "the script has no steps, so there is nothing to run"
printf '# only a comment\n\n   \n' | script_case comments_only 2 "the script has no steps"
printf 'start\n%s\n' "$(printf 'x%.0s' $(seq 100000))" |
    script_case long_token 2 'unknown step "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..." (100000 characters)'
[ "$(wc -c <"$work/err")" -lt 400 ] || fail "long_token: the error repeats the token: $(wc -c <"$work/err") bytes"

# --help is an answer, on standard output; an unknown option is named.
set +e
wine "$work/$(basename "$host")" --help </dev/null >"$work/out" 2>"$work/err"
code=$?
set -e
[ "$code" -eq 0 ] && grep -q '^usage: WheelThrottleHost' "$work/out" && [ ! -s "$work/err" ] ||
    fail "--help: exit $code, output $(cat "$work/out" "$work/err")"
set +e
wine "$work/$(basename "$host")" --bogus </dev/null >"$work/out" 2>"$work/err"
code=$?
set -e
[ "$code" -eq 2 ] && grep -q 'unknown option "--bogus"' "$work/err" || fail "--bogus: exit $code, $(cat "$work/err")"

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
