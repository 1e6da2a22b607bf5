#!/usr/bin/env bash
# Every message the simulator retrieves runs the hook's path for messages that
# are not wheel messages: one comparison and the call on, at most 12
# instructions of the built module.
# Usage: non_wheel_path_test.sh NON_WHEEL_PATH_TOOL OBJDUMP NM MODULE_WITH_SYMBOLS_DLL
set -euo pipefail
tool=$1; shift
listing=$("$tool" "$@")
echo "$listing"
count=$(tail -n 1 <<<"$listing" | awk '{ print $1 }')
[ "$count" -le 12 ] || { echo "FAIL: the non-wheel path takes $count instructions, more than 12" >&2; exit 1; }
