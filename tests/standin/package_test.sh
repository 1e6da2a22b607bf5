#!/usr/bin/env bash
# The package: the zip holds exactly the module, the sample settings, the
# stand-in host and the install text; the sample states every key at its
# default with a comment, and the stand-in host run from the unpacked folder
# finds it.
# The zip is small enough to download in moments, and it holds what the
# README says; the install text covers what a pilot needs.
# Usage: package_test.sh ZIP MODULE_DLL HOST_EXE README
set -euo pipefail
zip=$1 module=$2 host=$3 readme=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

name=$(basename "$zip" .zip)
[[ "$name" =~ ^WheelThrottle-[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "zip name $name carries no version"
listing=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
# At the zip's top level, so that unpacked into the module folder the DLL is
# where the simulator looks.
expected=$(printf '%s\n' INSTALL.txt WheelThrottle.dll WheelThrottle.ini WheelThrottleHost.exe)
[ "$listing" = "$expected" ] || fail "the zip holds: $listing"
size=$(stat -c %s "$zip")
[ "$size" -le $((300 * 1024)) ] || fail "the zip is $size bytes, more than 300 KB"
# The README's table of the zip's files, between its Installing heading and the steps.
readme_files=$(sed -n '/^### Installing/,/^1\./p' "$readme" | sed -n 's/^| `\([^`]*\)` |.*/\1/p' | sort)
[ "$readme_files" = "$listing" ] ||
    fail "the README lists $(echo $readme_files), the zip holds $(echo $listing)"
unzip -q "$zip" -d "$work"
dir="$work"
cmp -s "$dir/WheelThrottle.dll" "$module" || fail "the packed DLL is not the built one"
cmp -s "$dir/WheelThrottleHost.exe" "$host" || fail "the packed host is not the built one"
grep -q $'\r$' "$dir/INSTALL.txt" || fail "INSTALL.txt lacks Windows line endings"
grep -q "Wheel Throttle ${name#WheelThrottle-}" "$dir/INSTALL.txt" || fail "INSTALL.txt names no version"
for topic in "32-bit simulator" "Uninstalling" "--check" "bind it in" "65600" "65598" "66634" "65602" \
        "PassOn=0" "Routes" "Notch=120" "FastWithin" "raw input" "DirectInput" \
        "throttle up a small step" "throttle up a big step" "throttle down a small step" \
        "throttle down a big step" "71683" "SwitchSound"; do
    grep -qF -- "$topic" "$dir/INSTALL.txt" || fail "INSTALL.txt says nothing of $topic"
done

# Uninstalling names every file a pilot copies, and the key bindings.
uninstall=$(tr -d '\r' <"$dir/INSTALL.txt" | sed -n '/^Uninstalling/,/^[A-Z]/p')
for topic in WheelThrottle.dll WheelThrottle.ini WheelThrottleHost.exe "key bindings"; do
    grep -qF -- "$topic" <<<"$uninstall" || fail "Uninstalling does not name $topic"
done

# Each key at its default, right after its one-line comment.
ini=$(tr -d '\r' <"$dir/WheelThrottle.ini")
for entry in Sensitivity=120 SetControlActive=71680 SetControlInactive=71681 ToggleControl=71682 \
        ReloadSettings=71683 SwitchSound=0 \
        Invert=0 Modifier=None PassOn=1 Notch=0 FastWithin=0 Forward=65600; do
    grep -B1 -x "$entry" <<<"$ini" | head -n 1 | grep -q '^;' || fail "$entry missing or without a comment"
done

printf 'start\nwheel 121\n' >"$work/check.txt"
out=$(wine "$dir/WheelThrottleHost.exe" --script "$(winepath -w "$work/check.txt")" </dev/null | tr -d '\r')
grep -q 'WheelThrottle.ini, found$' <<<"$out" || fail "the host did not find the sample settings: $out"
grep -qx '          WheelOver View' <<<"$out" || fail "the sample does not read as the defaults and WheelOver=View: $out"
grep -q 'Throttle, forward fast (65598)' <<<"$out" || fail "the packed module did not work: $out"

# The lever table lives once, in the settings rule: the README's table is the
# one the stand-in host prints, and the install text names every lever.
# The plain table's columns stand two or more spaces apart.
levers=$(wine "$dir/WheelThrottleHost.exe" --levers </dev/null | tr -d '\r' | tail -n +2 |
    sed -e 's/  \+/|/g')
readme_levers=$(sed -n '/^### Levers/,/^### /p' "$readme" | grep '^| `' | tail -n +2 |
    sed -e 's/^| `\([^`]*\)` | /\1|/' -e 's/ | /|/g' -e 's/ |$//')
[ -n "$levers" ] && [ "$readme_levers" = "$levers" ] ||
    fail "the README's lever table is not the module's: $(diff <(echo "$readme_levers") <(echo "$levers"))"
for lever in $(cut -d'|' -f1 <<<"$levers"); do
    grep -q "^    $lever " "$dir/INSTALL.txt" || fail "INSTALL.txt does not list the lever $lever"
done

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
