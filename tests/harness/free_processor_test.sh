#!/usr/bin/env bash
# Two benches never share a processor: while one holds a processor, the next
# takes another, or refuses to start when it may run on the held one alone;
# the processor is free again once the first ends; the command's words can
# name its processor; and the command's own exit status comes back. The lock
# files go in a folder of the test's own, so a bench running on this machine
# meanwhile is not disturbed.
# Usage: free_processor_test.sh ON_FREE_PROCESSOR
set -euo pipefail
tool=$1
work=$(mktemp -d)
export WHEEL_BENCH_LOCKS="$work/locks"
release="$work/release"
trap 'touch "$release"; wait; rm -rf "$work"' EXIT
fail() { echo "FAIL: $1" >&2; exit 1; }

# Where a command runs: the processors it may run on.
where='sed -n "s/^Cpus_allowed_list:[[:space:]]*//p" /proc/self/status'
mapfile -t allowed < <(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status |
    tr ',' '\n' | while IFS=- read -r from to; do seq "$from" "${to:-$from}"; done)
if [ ${#allowed[@]} -lt 2 ]; then
    echo "skipped: two benches need two processors, and this may run on ${allowed[*]} alone"
    exit 77
fi
first=${allowed[0]} second=${allowed[1]}

# A first bench, on the two processors, holding one until released.
taskset -c "$first,$second" "$tool" bash -c "$where >'$work/first'; until [ -e '$release' ]; do sleep 0.05; done" \
    2>"$work/first.err" &
for _ in $(seq 200); do [ -s "$work/first" ] && break; sleep 0.05; done
[ -s "$work/first" ] || fail "the first bench did not start: $(cat "$work/first.err")"
held=$(cat "$work/first")
[ "$held" = "$first" ] || fail "the first bench runs on $held, not on processor $first alone"

# A second, on the same two: the other processor, and it says the first holds one.
second_on=$(taskset -c "$first,$second" "$tool" bash -c "$where" 2>"$work/second.err")
[ "$second_on" = "$second" ] || fail "the second bench runs on $second_on, not on processor $second"
grep -q "other benches hold processor $first" "$work/second.err" ||
    fail "the second bench does not say the first holds $first: $(cat "$work/second.err")"

# One that may run on the held processor alone refuses, and runs nothing.
set +e
taskset -c "$first" "$tool" touch "$work/ran" 2>"$work/refused.err"
code=$?
set -e
[ "$code" -ne 0 ] || fail "a bench started on a held processor"
[ ! -e "$work/ran" ] || fail "a refused bench ran its command"
grep -q "held by another" "$work/refused.err" || fail "the refusal says nothing: $(cat "$work/refused.err")"

# Once the first ends, its processor is free again.
touch "$release"
wait
again=$(taskset -c "$first" "$tool" bash -c "$where" 2>/dev/null) ||
    fail "processor $first is still held after its bench ended"
[ "$again" = "$first" ] || fail "the bench after the first runs on $again"

# Its words name its processor's own things: each {} becomes the number.
named=$(taskset -c "$first" "$tool" echo "prefix-{}" "{}{}" 2>/dev/null)
[ "$named" = "prefix-$first $first$first" ] || fail "the command's {} became \"$named\""

# The command's exit status is the bench's.
set +e
"$tool" bash -c 'exit 3' 2>/dev/null
code=$?
set -e
[ "$code" -eq 3 ] || fail "a command that exits 3 gives status $code"
echo "each bench on a processor of its own"
