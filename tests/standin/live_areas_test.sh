#!/usr/bin/env bash
# The live window outlines the settings' areas where the module's rule puts
# them: under Xvfb, the outline's pixels read from the screen
# (area_outlines), and a real wheel click from xdotool on each side of each
# of the area's edges, which the module gives to the area inside and to the
# main route outside. The area that took the last turn is drawn thicker
# until another route takes one, and a reload that moves the area moves its
# outline, as does a save the module reads by itself.
# Usage: live_areas_test.sh HOST_EXE AREA_OUTLINES_EXE   (the display, WINEPREFIX
# and the Wine settings come from the environment, as tools/with-wine sets them)
set -euo pipefail
host=$1 outlines=$2
. "$(dirname "$0")/live_window.sh"

# outline rows|columns LEFT TOP RIGHT BOTTOM TEST: area_outlines' at, runs
# and origin_x, origin_y, read again until the shell test TEST holds, as
# the window paints in its own time.
outline() {
    local box="$1 $2 $3 $4 $5"
    for _ in $(seq 50); do
        eval "$(wine "$outlines" $box </dev/null | tr -d '\r')"
        eval "$6" && return 0
        sleep 0.1
    done
    fail "the outlines in $1 of $2-$4%, $3-$5% of the window never passed $6: at=$at runs=\"$runs\""
}

# turn_at X Y ROUTE: a click forward with the pointer at client X, Y, which
# the module gives to ROUTE, Area1 or main.
turns=0
turn_at() {
    xdotool mousemove $((origin_x + $1)) $((origin_y + $2)) click 4 2>/dev/null
    turns=$((turns + 1))
    wait_for $turns '^wheel '
    local line pattern
    line=$(grep '^wheel ' "$work/log" | sed -n "${turns}p" | tr -d '\r')
    case $3 in
    Area1) pattern='-> Propeller, forward slow \(65770\), control on, Area1, the pointer at ' ;;
    main) pattern='-> Throttle, forward slow \(65600\), control on, main route \(the pointer at [0-9]+%, [0-9]+%, in no area\), the simulator gets the message too$' ;;
    esac
    grep -Eq -- "$pattern" <<<"$line" || fail "the click at $1, $2 did not go to $3: $line"
}

# The settings file beside the module, from the start.
printf '[Config]\n[Area1]\nWhere=13,57,47,93\nLever=Propeller\n' >"$work/WheelThrottle.ini"
open_live_window "$host"

# The outline's left and right columns, on a row inside the area's height
# that no text crosses, and its top and bottom rows, on a column inside its
# width: the log's text is all above the area yet.
outline rows 0 65 72 90 '[ $(wc -w <<<"$runs") -eq 2 ]'
left=${runs%%-*} right=${runs##*-}
outline columns 20 55 40 100 '[ $(wc -w <<<"$runs") -eq 2 ]'
top=${runs%%-*} bottom=${runs##*-}
x=$(((left + right) / 2)) y=$(((top + bottom) / 2))

# The area that took the last turn is the thick one, until another route
# takes a turn.
turn_at "$left" "$y" Area1
outline rows 0 65 72 90 '[ "$runs" = "$left-$((left + 2)) $((right - 2))-$right" ]'
turn_at $((left - 1)) "$y" main
outline rows 0 65 72 90 '[ "$runs" = "$left-$left $right-$right" ]'
turn_at "$right" "$y" Area1
turn_at $((right + 1)) "$y" main
turn_at "$x" "$top" Area1
turn_at "$x" $((top - 1)) main
turn_at "$x" "$bottom" Area1
turn_at "$x" $((bottom + 1)) main

# The reload event reads the area moved, and its outline moves with it.
printf '[Config]\nReloadOnSave=1\n[Area1]\nWhere=21,57,39,93\nLever=Propeller\n' >"$work/WheelThrottle.ini"
wait_for 1 'The settings file has changed'
xdotool key --window "$window" 4 2>/dev/null
wait_for 1 'The module read its settings again'
outline rows 0 65 72 90 '[ $(wc -w <<<"$runs") -eq 2 ] && [ "${runs%%-*}" -gt "$left" ]'
left=${runs%%-*} right=${runs##*-}
turn_at "$left" "$y" Area1
turn_at $((left - 1)) "$y" main
turn_at "$right" "$y" Area1
turn_at $((right + 1)) "$y" main

# With ReloadOnSave=1 the module reads a save by itself at a wheel turn
# once the file is quiet, no key pressed: the area now begins just right of
# where it ended, so the turns there go to the main route until the save is
# read, and to Area1 from then on; its outline moves with it.
printf '[Config]\nReloadOnSave=1\n[Area1]\nWhere=39,57,60,93\nLever=Propeller\n' >"$work/WheelThrottle.ini"
for try in $(seq 60); do
    xdotool mousemove $((origin_x + right + 1)) $((origin_y + y)) click 4 2>/dev/null
    turns=$((turns + 1))
    wait_for $turns '^wheel '
    grep '^wheel ' "$work/log" | sed -n "${turns}p" | grep -q 'Area1, the pointer at ' && break
    [ "$try" -lt 60 ] || fail "no turn over the saved area went to it"
    sleep 0.1
done
grep -q 'The settings file was saved, and the module read it again by itself' "$work/log" ||
    fail "the log does not say that the module read the save"
outline rows 0 65 72 90 '[ $(wc -w <<<"$runs") -eq 2 ] && [ "${runs%%-*}" -eq $((right + 1)) ]'

close_live_window
