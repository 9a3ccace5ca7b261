#!/bin/sh
# The display driver is a module of its own: the program needs no toolkit
# library, says so when the module is missing or from another build (the
# command bar cannot open; command lines still run), and a command line
# that prints nothing runs without it.
#   display_driver_test.sh VESK STALE_MODULE
set -eu
vesk=$1
stale=$2
home=$(mktemp -d "${TMPDIR:-/tmp}/vesk-driver.XXXXXX")
trap 'rm -rf "$home"' EXIT
fail() { echo "display_driver_test: $*" >&2; exit 1; }
export VESK_HOME="$home"
export QT_QPA_PLATFORM=offscreen
cd "$home"
printf 'a\n' > a

if readelf -d "$vesk" | grep NEEDED | grep -qi 'qt'; then
    fail "the program needs a toolkit library: $(readelf -d "$vesk" | grep NEEDED)"
fi

check() { # check MODULE WORDS: the bar refuses to open with that message
    status=0
    VESK_DISPLAY_DRIVER="$1" "$vesk" 2>err || status=$?
    [ "$status" -eq 2 ] || fail "vesk with $1 exited with $status"
    grep -q "$2" err || fail "vesk with $1 said: $(cat err)"
    out=$(VESK_DISPLAY_DRIVER="$1" "$vesk" 'cat a') || fail "'cat a' with $1 exited with $?"
    [ "$out" = a ] || fail "'cat a' with $1 printed: $out"
}
check "$home/nosuch/libvesk-qt.so" "the display driver is missing"
check "$stale" "belongs to another build of vesk"

# The switch that forbids the driver fails a run loudly when a line needs it.
status=0
VESK_FORBID_DISPLAY_DRIVER=1 "$vesk" 'lpr a' 2>err || status=$?
[ "$status" -eq 125 ] || fail "a forbidden driver load exited with $status"
grep -q 'forbids' err || fail "a forbidden driver load said: $(cat err)"
out=$(VESK_FORBID_DISPLAY_DRIVER=1 "$vesk" 'cat a') || fail "'cat a' loaded the driver"
