#!/usr/bin/env bash
# The rule that makes INSTALL.txt from the pilot's guide. A sample of each
# kind of block it knows gives the expected text (sample.txt), with CRLF line
# ends; each kind of line it cannot show stops it with that line's number,
# and no text is written. WHEEL_UPDATE_EXPECTED=1 writes sample.txt afresh:
# read git diff before keeping it.
# Usage: guide_to_text_test.sh AWK RULE FOLDER
set -euo pipefail
awk=$1 rule=$2 folder=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $1" >&2; failed=1; }

"$awk" -v version=9.8.7 -v out="$work/sample.txt" -f "$rule" "$folder/sample.md"
if [ "${WHEEL_UPDATE_EXPECTED:-}" = 1 ]; then
    tr -d '\r' <"$work/sample.txt" >"$folder/sample.txt"
fi
if ! diff <(sed 's/$/\r/' "$folder/sample.txt") "$work/sample.txt" >"$work/diff"; then
    fail "the sample's text is not sample.txt (< expected, > made):"
    tr -d '\r' <"$work/diff" | head -n 40 >&2
fi

# refuse NAME LINE GUIDE: the rule stops at line LINE of GUIDE, writing nothing.
refuse() {
    printf '%s' "$3" >"$work/guide.md"
    rm -f "$work/out.txt"
    if "$awk" -v out="$work/out.txt" -f "$rule" "$work/guide.md" 2>"$work/error"; then
        fail "$1: the rule went on"
    elif ! grep -q "^guide-to-text: .*guide.md:$2: " "$work/error"; then
        fail "$1: not refused at line $2: $(cat "$work/error")"
    elif [ -e "$work/out.txt" ]; then
        fail "$1: refused, but a text was written"
    fi
}
long=$(printf 'x%.0s' $(seq 79))
refuse "a link" 3 $'# T\n\nSee [the guide](guide.md).\n'
refuse "an HTML tag" 1 $'Press <kbd>R</kbd>.\n'
refuse "emphasis with one star" 1 $'Text\nthat says *not* this.\n'
refuse "a code span left open" 1 $'Run `--check\nnow.\n'
refuse "a heading of a third level" 3 $'Text.\n\n### Deeper\n'
refuse "a title after the first line" 3 $'Text.\n\n# Title\n'
refuse "a quotation" 1 $'> quoted\n'
refuse "a list item marked with *" 1 $'* item\n'
refuse "a tab" 2 $'Text.\n\tindented\n'
refuse "a character past ASCII" 1 $'Caf\xc3\xa9 au lait.\n'
refuse "a word wider than a line" 1 "$long"$'\n'
refuse "a code line past 78 columns" 3 $'Text.\n```\n'"$long"$'\n```\n'
refuse "a code line left of its fence" 3 $'- Item:\n  ```\ncode\n  ```\n'
refuse "a code block never closed" 2 $'Text.\n```\ncode\n'
refuse "a table without its separator row" 2 $'| a | b |\n| 1 | 2 |\n'
refuse "a table row a cell short" 4 $'| a | b |\n|---|---|\n| 1 | 2 |\n| 3 |\n\nText.\n'
refuse "a table whose first cells are too wide" 1 \
    $'| a | b | c |\n|---|---|---|\n| 1 | 2 | 3 |\n| '"$long"$' | 2 | 3 |\n'

[ "$failed" = 0 ] && echo "the sample as expected, and every line the rule cannot show refused"
exit "$failed"
