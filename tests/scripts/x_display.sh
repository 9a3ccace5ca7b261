# Sourced by the scripts that need an X display of their own.
#   start_display WORK SIZE: starts Xvfb on a free display (it writes the
#   number into WORK/display once it takes connections), waits for it and
#   exports DISPLAY; xvfb holds its process id for the caller's EXIT trap.
start_display() {
    Xvfb -displayfd 5 -screen 0 "$2" -nolisten tcp 5>"$1/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$1/display" ] && break
        sleep 0.1
    done
    [ -s "$1/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$1/display")"
}
