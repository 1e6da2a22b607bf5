#!/usr/bin/env bash
# The tree's includes form layers: no cycle, nothing under module/ includes a
# file outside it, the folders of module/ include one another one way only,
# and no chain from a stand-in host file down holds more
# than six units. The check is first shown to refuse each fault, in a small
# tree of its own.
# Usage: include_layers_test.sh INCLUDE_LAYERS SOURCE_DIR
set -euo pipefail
tool=$1 source=$2
rules=(--closed module --layered module --longest 6 standin)
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT

refuses() {  # WHAT EXPECTED: the fixture as it stands fails, saying EXPECTED
    local said code
    set +e
    said=$(python3 "$tool" --root "$fixture" "${rules[@]}" 2>&1)
    code=$?
    set -e
    [ "$code" -eq 1 ] && grep -q "$2" <<<"$said" ||
        { echo "FAIL: $1 was not refused (exit $code): $said" >&2; exit 1; }
}

mkdir -p "$fixture/module" "$fixture/standin" "$fixture/other"
echo '#include "other/b.h"' >"$fixture/module/a.h"
: >"$fixture/other/b.h"
refuses "a module file including another folder's" "module/a.h includes other/b.h, outside module/"

: >"$fixture/module/a.h"
echo '#include "standin/y.h"' >"$fixture/standin/x.h"
echo '#include "standin/x.h"' >"$fixture/standin/y.h"
touch "$fixture/standin/x.cpp" "$fixture/standin/y.cpp"
refuses "a cycle" "a cycle: standin/x -> standin/y -> standin/x"

: >"$fixture/standin/y.h"
for n in 1 2 3 4 5 6; do
    echo "#include \"standin/c$((n + 1)).h\"" >"$fixture/standin/c$n.h"
    touch "$fixture/standin/c$n.cpp"
done
: >"$fixture/standin/c7.h"
touch "$fixture/standin/c7.cpp"
mkdir -p "$fixture/module/low" "$fixture/module/high"
echo '#include "module/high/b.h"' >"$fixture/module/low/a.h"
echo '#include "module/low/c.h"' >"$fixture/module/high/b.h"
touch "$fixture/module/low/a.cpp" "$fixture/module/high/b.cpp" "$fixture/module/low/c.h"
refuses "module folders that include one another" "folders of module/ include one another: module/high and module/low"
rm -rf "$fixture/module/low" "$fixture/module/high"

refuses "a chain of seven" "a chain of 7 units from standin/, more than 6"

python3 "$tool" --root "$source" "${rules[@]}" ||
    { echo "FAIL: the tree's includes do not form layers" >&2; exit 1; }
