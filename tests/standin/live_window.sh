# What the live window's tests share, sourced by each: a folder of their
# own holding the stand-in host and the module, the host's live window
# opened there on the display tools/with-wine starts, waits on its log, and
# its end. The caller sets -euo pipefail; its work is in $work, the log in
# $work/log, the window's id in $window.
[ -n "${DISPLAY:-}" ] || { echo "no display: run this through tools/with-wine" >&2; exit 1; }
work=$(mktemp -d)
host_pid=""
finish() {
    [ -z "$host_pid" ] || kill "$host_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

fail() {  # fail WHY: says why, with the log so far, and ends the test
    echo "$1; the log:" >&2
    tr -d '\r' <"$work/log" >&2
    exit 1
}

wait_for() {  # wait_for COUNT PATTERN: until the log holds COUNT lines matching
    for _ in $(seq 100); do
        [ "$(grep -c -- "$2" "$work/log" || true)" -ge "$1" ] && return 0
        sleep 0.1
    done
    fail "timed out waiting for $1 lines of '$2'"
}

# open_live_window HOST_EXE: copies the host and the module beside it into
# the folder (a settings file the caller wrote there stays), opens the live
# window and waits for the module's start. Sets host to the copy.
open_live_window() {
    cp "$1" "$(dirname "$1")/WheelThrottle.dll" "$work/"
    host="$work/$(basename "$1")"
    wine "$host" --live </dev/null >"$work/log" 2>&1 &
    host_pid=$!
    window=""
    for _ in $(seq 150); do
        window=$(xdotool search --name "Wheel throttle check" 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || fail "the live window never appeared"
    wait_for 1 '^start '
}

close_live_window() {  # Esc, as a pilot ends it, and the host's exit
    xdotool key --window "$window" Escape 2>/dev/null
    for _ in $(seq 100); do kill -0 "$host_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$host_pid"
    host_pid=""
}
