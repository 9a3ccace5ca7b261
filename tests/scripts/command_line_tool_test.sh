#!/bin/sh
# The tool's own options: help and version on standard output with status 0,
# without a display; any other leading "--" word refused with status 2.
#   command_line_tool_test.sh VESK
set -eu
vesk=$1
home=$(mktemp -d "${TMPDIR:-/tmp}/vesk-options.XXXXXX")
trap 'rm -rf "$home"' EXIT
fail() { echo "command_line_tool_test: $*" >&2; exit 1; }
export VESK_HOME="$home"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

for option in --help -h; do
    out=$("$vesk" "$option" 2>"$home/err") || fail "$option exited with $?"
    echo "$out" | grep -q "^Usage: vesk" || fail "$option printed: $out"
    [ ! -s "$home/err" ] || fail "$option wrote to standard error"
done
for option in --version -V; do
    out=$("$vesk" "$option") || fail "$option exited with $?"
    echo "$out" | grep -Eq '^vesk [0-9]+\.[0-9]+' || fail "$option printed: $out"
done

status=0
"$vesk" --frobnicate >"$home/out" 2>"$home/err" || status=$?
[ "$status" -eq 2 ] || fail "--frobnicate exited with $status"
grep -q 'unknown option --frobnicate' "$home/err" || fail "--frobnicate said: $(cat "$home/err")"
[ ! -s "$home/out" ] || fail "--frobnicate wrote to standard output"

# A full standard output is an error, not a success.
if [ -w /dev/full ]; then
    status=0
    "$vesk" --help >/dev/full 2>/dev/null || status=$?
    [ "$status" -eq 1 ] || fail "--help onto a full disk exited with $status"
fi

# Without a display the command bar says so and exits with 2.
status=0
"$vesk" 2>"$home/err" || status=$?
[ "$status" -eq 2 ] || fail "vesk without a display exited with $status"
grep -q 'no display' "$home/err" || fail "vesk without a display said: $(cat "$home/err")"
