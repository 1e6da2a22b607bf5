#!/usr/bin/env bash
# The settings check (--check): each settings file in the checks folder, and
# each set-up below, gives its expected output and exit status (the .out
# file's first line). Load failures name their cause in the pilot's words.
# Usage: check_test.sh HOST_EXE MODULE_DLL CHECKS_FOLDER SAMPLE_INI
# Set UPDATE=1 to write the .out files afresh (then read them before keeping).
set -euo pipefail
host=$1 module=$2 checks=$3 sample=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

normalize() { tr -d '\r' | sed -e 's|p\{250\}|<long folder>|g' -e 's|[A-Z]:\\[^ ,:]*\\\([^\\ ,:]*\)|<folder>\\\1|g'; }

# check NAME [HOST OPTIONS...]: runs --check in $work/NAME, set up beforehand.
check() {
    local name=$1; shift
    local dir="$work/$name" code
    set +e
    (cd "$dir" && wine ./WheelThrottleHost.exe "$@" --check </dev/null 2>&1) | normalize >"$work/$name.got"
    code=${PIPESTATUS[0]}
    set -e
    { echo "exit $code"; cat "$work/$name.got"; } >"$work/$name.out"
    if [ "${UPDATE:-}" = 1 ]; then cp "$work/$name.out" "$checks/$name.out"; return; fi
    diff -u "$checks/$name.out" "$work/$name.out" >&2 || fail "$name: the check's output differs"
}

setup() {  # setup NAME: a folder with the host and the module
    mkdir -p "$work/$1"
    cp "$host" "$work/$1/WheelThrottleHost.exe"
    cp "$module" "$work/$1/WheelThrottle.dll"
}

for ini in "$checks"/*.ini; do
    name=$(basename "$ini" .ini)
    setup "$name"
    cp "$ini" "$work/$name/WheelThrottle.ini"
    check "$name"
done

setup no_settings_file
check no_settings_file

setup sample_settings
cp "$sample" "$work/sample_settings/WheelThrottle.ini"
check sample_settings

setup hidden_extension
printf '[Config]\nSensitivity=60\n' >"$work/hidden_extension/WheelThrottle.ini.txt"
check hidden_extension

setup renamed_module
mv "$work/renamed_module/WheelThrottle.dll" "$work/renamed_module/wheel.dll"
printf '[Config]\nSensitivity=60\n' >"$work/renamed_module/WheelThrottle.ini"
check renamed_module --module wheel.dll

setup module_missing
rm "$work/module_missing/WheelThrottle.dll"
check module_missing

setup module_not_a_module
echo "not a module" >"$work/module_not_a_module/WheelThrottle.dll"
check module_not_a_module

# A 64-bit module: the same file, its machine word made AMD64's.
setup module_64_bit
dll="$work/module_64_bit/WheelThrottle.dll"
pe=$(od -An -tu4 -j 60 -N 4 "$dll" | tr -d ' ')
printf '\x64\x86' | dd of="$dll" bs=1 seek=$((pe + 4)) conv=notrunc status=none
check module_64_bit

setup path_too_long
long=$(printf 'p%.0s' $(seq 250))
mkdir -p "$work/path_too_long/$long"
cp "$module" "$work/path_too_long/$long/WheelThrottle.dll"
check path_too_long --module "$long\\WheelThrottle.dll"

# A folder whose name is not in the system's ANSI code page: the settings
# beside the module are read all the same.
setup "cyrillic_folder"
mkdir "$work/cyrillic_folder/Модули"
mv "$work/cyrillic_folder/WheelThrottle.dll" "$work/cyrillic_folder/Модули/"
printf '[Config]\nSensitivity=60\nForward=5\n' >"$work/cyrillic_folder/Модули/WheelThrottle.ini"
check cyrillic_folder --module 'Модули\WheelThrottle.dll'

# Files that are not plain text: a NUL byte, and UTF-16 without its
# byte-order mark.
setup nul_byte
printf '[Config]\nSensitivity=60\0\nNotch=120\n' >"$work/nul_byte/WheelThrottle.ini"
check nul_byte
setup utf16_without_mark
printf '[Config]\r\nSensitivity=60\r\n' | iconv -f ASCII -t UTF-16LE >"$work/utf16_without_mark/WheelThrottle.ini"
check utf16_without_mark

# Notepad's "Text documents" type.
setup saved_as_text
printf '[Config]\nSensitivity=60\n' >"$work/saved_as_text/WheelThrottle.txt"
check saved_as_text

# Options that exclude each other are refused.
setup two_modes
check two_modes --demo

# The profile reader is the referee: no report may say the check and the
# reader disagree.
if grep -l "disagree" "$work"/*.out >&2; then fail "the check and the reader disagree"; fi

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
