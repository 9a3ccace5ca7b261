#!/bin/sh
# Under a real window manager the progress dialog opens where it was left:
# a fresh settings folder opens its frame at (208, 100), that place holds over
# five runs, and after a drag of its caption the dragged place holds over the
# next runs. Needs Xvfb, openbox, xdotool and xwininfo (skipped without them).
#   progress_position_test.sh VESK
set -eu
vesk=$1
for tool in Xvfb openbox xdotool xwininfo xprop truncate; do
    command -v $tool >/dev/null || exit 77
done
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-progress.XXXXXX")
. "$(dirname "$0")/x_display.sh"
xvfb=
wm=
trap 'kill $wm $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "progress_position_test: $*" >&2; exit 1; }
start_display "$work" 800x600x24
export VESK_HOME="$work/home"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
wm=$!
# Waits up to ten seconds for a command to succeed.
wait_for() {
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for wm_running || fail "openbox did not start"
# wc reads a large sparse file long enough for the dialog to be looked at.
truncate -s 2G "$work/sparse"

# The client area's top-left corner on the screen, and the frame's.
client_at() { xwininfo -id "$1" | awk '/Absolute upper-left [XY]/ { printf "%s ", $4 }'; }
frame_at() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Relative upper-left X/ { x -= $4 } /Relative upper-left Y/ { y -= $4 }
        END { printf "%d %d", x, y }'
}

# The shown window of vesk named $1 (sets found).
window_named() {
    found=
    for w in $(xdotool search --onlyvisible --pid $pid 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && found=$w
    done
    [ -n "$found" ]
}
is_framed() {
    offset=$(xwininfo -id "$1" 2>/dev/null | awk '/Relative upper-left Y/ { print $4 }')
    [ -n "$offset" ] && [ "$offset" != 0 ]
}

# Starts vesk, runs wc and waits for its progress dialog: sets pid and dialog.
open_dialog() {
    "$vesk" &
    pid=$!
    wait_for window_named Vesk || fail "no main window"
    wait_for is_framed "$found" || fail "the main window was not framed"
    xdotool windowactivate --sync "$found" type --delay 10 "wc $work/sparse"
    xdotool key Return
    wait_for window_named wc || fail "no progress dialog"
    dialog=$found
    wait_for is_framed "$dialog" || fail "the dialog was not framed"
}

# Cancels the dialog (which saves its place) and ends vesk.
dialog_gone() { ! xwininfo -id "$dialog" >/dev/null 2>&1; }
close_dialog() {
    xdotool windowactivate --sync "$dialog" key Escape
    wait_for dialog_gone || fail "the dialog did not go on Esc"
    kill $pid
    wait $pid 2>/dev/null || true
}

saved() { printf '%s %s' "$(sed -n 's/^Left=//p' "$VESK_HOME/vesk.ini")" \
    "$(sed -n 's/^Top=//p' "$VESK_HOME/vesk.ini")"; }

# Runs five times; the frame opens at "$1 $2" each time and that is saved.
check_five_runs() {
    for run in 1 2 3 4 5; do
        open_dialog
        at_place() { frame=$(frame_at "$dialog"); [ "$frame" = "$1 $2" ]; }
        wait_for at_place "$1" "$2" || fail "run $run: the frame opened at $frame, not $1 $2"
        close_dialog
        [ "$(saved)" = "$1 $2" ] || fail "run $run: vesk.ini holds $(saved), not $1 $2"
    done
}

mkdir "$VESK_HOME"
check_five_runs 208 100

# Drag the caption 100 px right and 60 px down.
open_dialog
set -- $(client_at "$dialog")
x=$1 y=$2
set -- $(frame_at "$dialog")
before_x=$1 before_y=$2
grab_y=$(((before_y + y) / 2))
xdotool mousemove $((x + 40)) $grab_y
sleep 0.3
xdotool mousedown 1
sleep 0.3
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x + 40 + step * 10)) $((grab_y + step * 6))
    sleep 0.05
done
sleep 0.3
xdotool mouseup 1
sleep 0.5
close_dialog
[ "$(saved)" = "$((before_x + 100)) $((before_y + 60))" ] ||
    fail "after the drag vesk.ini holds $(saved), not $((before_x + 100)) $((before_y + 60))"
check_five_runs $((before_x + 100)) $((before_y + 60))
