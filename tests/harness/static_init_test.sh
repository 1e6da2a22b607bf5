#!/usr/bin/env bash
# The build's check refuses an object with run-time initialisation of
# globals, naming it, and passes the module's own objects.
# Usage: static_init_test.sh CHECK OBJDUMP PROBE_OBJECT MODULE_OBJECT...
set -euo pipefail
check=$1 objdump=$2 probe=$3; shift 3
set +e
message=$("$check" "$objdump" "$probe" 2>&1)
code=$?
set -e
[ "$code" -ne 0 ] || { echo "FAIL: a global with a constructor passed the check" >&2; exit 1; }
grep -q "global_with_constructor.*run-time initialisation" <<<"$message" ||
    { echo "FAIL: the check said: $message" >&2; exit 1; }
"$check" "$objdump" "$@" || { echo "FAIL: the module's own objects were refused" >&2; exit 1; }
