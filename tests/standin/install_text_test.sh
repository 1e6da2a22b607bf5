#!/usr/bin/env bash
# The zip's INSTALL.txt is, byte for byte, what the rule makes of the pilot's
# guide as the source tree holds it now: a zip packed before the guide's last
# edit, or an install text edited anywhere but in the guide, fails here.
# Usage: install_text_test.sh AWK RULE GUIDE VERSION ZIP
set -euo pipefail
awk=$1 rule=$2 guide=$3 version=$4 zip=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$awk" -v version="$version" -v out="$work/made.txt" -f "$rule" "$guide"
unzip -p "$zip" INSTALL.txt >"$work/packed.txt"
if ! cmp -s "$work/made.txt" "$work/packed.txt"; then
    echo "FAIL: INSTALL.txt in $(basename "$zip") is not what $(basename "$rule") makes of $guide" >&2
    echo "(< made from the guide now, > packed; the zip is rebuilt by make dist)" >&2
    diff <(tr -d '\r' <"$work/made.txt") <(tr -d '\r' <"$work/packed.txt") | head -n 40 >&2 || true
    exit 1
fi
echo "INSTALL.txt in $(basename "$zip") is the pilot's guide: $(wc -l <"$work/made.txt") lines"
