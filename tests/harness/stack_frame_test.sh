#!/usr/bin/env bash
# The module is built without stack probes, so no function of it may make a
# frame of a page (4,096 bytes) or more: its first push could step over the
# guard page below a thread's committed stack. The check is first shown to
# refuse such a frame, in a small object of its own.
# Usage: stack_frame_test.sh LARGEST_FRAME_TOOL OBJDUMP ASSEMBLER MODULE_DLL
set -euo pipefail
tool=$1 objdump=$2 as=$3 dll=$4
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
within() {  # FILE: its largest frame is under a page
    local frame
    frame=$("$tool" "$objdump" "$1")
    echo "$1: largest frame $frame bytes"
    [ "$frame" != unknown ] && [ "$frame" -le 4095 ]
}
printf 'sub $0x10,%%esp\nsub $0x1000,%%esp\nadd $0x1010,%%esp\nret\n' >"$fixture/page.s"
"$as" --32 -o "$fixture/page.o" "$fixture/page.s"
! within "$fixture/page.o" || { echo "FAIL: a frame of a page was not refused" >&2; exit 1; }
printf 'sub %%eax,%%esp\nret\n' >"$fixture/register.s"
"$as" --32 -o "$fixture/register.o" "$fixture/register.s"
! within "$fixture/register.o" || { echo "FAIL: a frame made through a register was not refused" >&2; exit 1; }
within "$dll" || { echo "FAIL: a function of the module makes a frame of a page or more" >&2; exit 1; }
