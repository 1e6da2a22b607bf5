#!/usr/bin/env bash
# Real wheel input: under Xvfb, wheel clicks and key presses sent by xdotool
# over the stand-in host's live window reach the host thread as real messages,
# and the module turns each notch into one event in the right direction.
# Part-notches, which xdotool cannot make, are posted to the window by
# post_wheel.
# Usage: real_input_test.sh HOST_EXE POST_WHEEL_EXE   (the display, WINEPREFIX
# and the Wine settings come from the environment, as tools/with-wine sets them)
set -euo pipefail
host=$1 post_wheel=$2
. "$(dirname "$0")/live_window.sh"
# A folder of its own: the test writes a settings file beside the module.
open_live_window "$host"

xdotool mousemove --window "$window" 200 150 2>/dev/null
sleep 0.3
xdotool click 4 click 4 click 4 2>/dev/null
wait_for 3 '^wheel +120 .*Throttle, forward slow (65600), control on'
xdotool click 5 click 5 2>/dev/null
wait_for 2 '^wheel -120 .*Throttle, back slow (66634), control on'

# Key 3 raises the toggle event, as a key binding in the simulator would.
xdotool key --window "$window" 3 2>/dev/null
wait_for 1 '^key 3: toggle 71682 *-> control off'
xdotool click 4 2>/dev/null
wait_for 1 '^wheel +120 .*nothing sent: control off'
xdotool key --window "$window" 1 2>/dev/null
wait_for 1 '^key 1: on 71680 *-> control on'
xdotool click 5 2>/dev/null
wait_for 3 '^wheel -120 .*Throttle, back slow'

# A wheel that sends part-notches while Notch is off is pointed out, once.
wine "$post_wheel" "Wheel throttle check" 40 2 </dev/null
wait_for 2 '^wheel +40 .*Throttle, forward slow (65600), control on'
wait_for 1 'this wheel sends part-notches (delta +40).*Notch=120'
[ "$(grep -c 'this wheel sends part-notches' "$work/log")" -eq 1 ] ||
    fail "the part-notch note came more than once"

# A settings file written while the window is open counts from the next
# start, which key R makes at once.
printf '[Config]\nToggleControl=9000\nNotch=120\n' >"$work/WheelThrottle.ini"
wait_for 1 'The settings file has changed.*press R to stop and start it now, or 4 to raise the reload event'
xdotool key --window "$window" r 2>/dev/null
wait_for 1 '^key R: start'
wait_for 1 'ToggleControl 9000'
xdotool key --window "$window" 3 2>/dev/null
wait_for 1 '^key 3: toggle 9000 *-> control off'
xdotool key --window "$window" 3 2>/dev/null
wait_for 1 '^key 3: toggle 9000 *-> control on'
xdotool click 4 2>/dev/null
wait_for 1 '^wheel +120 .*Throttle, forward slow (65600), control on, sum 0 of 120'
wine "$post_wheel" "Wheel throttle check" 40 3 </dev/null
wait_for 1 '^wheel +40 .*nothing sent: part of a notch, control on, sum 40 of 120'
wait_for 1 '^wheel +40 .*nothing sent: part of a notch, control on, sum 80 of 120'
wait_for 1 '^wheel +40 .*Throttle, forward slow (65600), control on, sum 0 of 120'

# Key 4 raises the reload event: the module reads the file again, as at a
# start, and the notch sum starts from 0.
wine "$post_wheel" "Wheel throttle check" 40 1 </dev/null
wait_for 2 '^wheel +40 .*sum 40 of 120'
printf '[Config]\nToggleControl=9000\nNotch=60\n' >"$work/WheelThrottle.ini"
wait_for 2 'The settings file has changed'
xdotool key --window "$window" 4 2>/dev/null
wait_for 1 '^key 4: reload 71683 '
wine "$post_wheel" "Wheel throttle check" 40 1 </dev/null
wait_for 1 '^wheel +40 .*nothing sent: part of a notch, control on, sum 40 of 60'

# The windows of every program, with their classes: the live window and the
# list box inside it are among them.
listing=$(wine "$host" --windows </dev/null 2>&1 | tr -d '\r')
grep -q '^WheelThrottleHost.exe (process [0-9]*)$' <<<"$listing" &&
    grep -A 3 'class WheelThrottleStandInHost, "Wheel throttle check"' <<<"$listing" |
    grep -q '^      ListBox$' ||
    fail "--windows does not list the live window and its list box: $listing"

# With WheelOver=View the wheel over the live window's list box is left alone,
# and over the window itself it moves the throttle. Wine sends the wheel to
# the window with the focus, so a click gives it to the list first.
printf '[Config]\nWheelOver=View\n' >"$work/WheelThrottle.ini"
wait_for 3 'The settings file has changed'
xdotool key --window "$window" r 2>/dev/null
wait_for 2 '^key R: start'
# The list box fills the bottom of the window's right-hand column.
eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"
xdotool mousemove --window "$window" $((WIDTH - 120)) $((HEIGHT - 60)) click 1 2>/dev/null
sleep 0.3
xdotool click 4 2>/dev/null
wait_for 1 '^wheel +120 over ListBox .*nothing sent: left alone (WheelOver=View): over a list box'
xdotool mousemove --window "$window" 200 150 click 1 2>/dev/null
sleep 0.3
xdotool click 4 2>/dev/null
wait_for 1 '^wheel +120 over WheelThrottleStandInHost .*Throttle, forward slow (65600)'

# A quick series of clicks with the step keys set: slow, fast, fast, then
# three fast a click; a lone click back is held, and the next one forward
# forgets it and goes on with the streak. Wide limits, for a slow machine.
printf '[Config]\nFastWithin=2000\nAccelerate=3\nSteps=Each\nReverseGuard=1000\n' >"$work/WheelThrottle.ini"
wait_for 4 'The settings file has changed'
xdotool key --window "$window" r 2>/dev/null
wait_for 3 '^key R: start'
xdotool click --repeat 5 --delay 30 4 2>/dev/null
xdotool click 5 2>/dev/null
xdotool click 4 2>/dev/null
wait_for 3 '-> Throttle, forward fast x3 (65598), control on'
wait_for 1 '^wheel -120 .*nothing sent: kept back by ReverseGuard'
wait_for 1 '^wheel +120 .*the turn ReverseGuard kept back is forgotten'

close_live_window
wait_for 1 '^stop .*handler unregistered'

# Exactly one event a notch, nothing more, before the step keys; then 1, 1,
# 1, 3, 3 and 3. A line with a count stands for that many events.
events=$(sed -n 's/.*-> Throttle, [a-z ]*\( x\([0-9]*\)\)\{0,1\} (.*/\2/p' "$work/log" |
    awk '{ n += ($1 == "" ? 1 : $1) } END { print n + 0 }')
[ "$events" -eq 23 ] || fail "expected 23 wheel events, got $events"
