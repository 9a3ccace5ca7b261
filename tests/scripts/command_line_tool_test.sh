#!/bin/sh
# The tool's own options: help and version on standard output with status 0,
# without a display; any other leading "--" word refused with status 2. And
# what only the shell around the tool can set up: standard output appended
# onto an input.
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

# Standard output appended onto an input would be read back forever: refused
# for every utility that reads the file, which keeps every byte.
cd "$home"
for line in 'cat a' 'grep x a' 'cut -c1 a' 'tail +1 a' 'uniq a' 'od a' 'pr a' 'head a' 'cat < a'; do
    printf 'ax\nb\n' > a
    status=0
    "$vesk" "$line" >>a 2>err || status=$?
    [ "$status" -eq 1 ] || fail "'$line' >> a exited with $status"
    grep -q '^vesk: Cannot write a: it is also an input$' err || fail "'$line' >> a said: $(cat err)"
    [ "$(cat a)" = "$(printf 'ax\nb')" ] || fail "'$line' >> a left: $(cat a)"
done
# Other standard outputs are no input: a device, or another file.
"$vesk" 'cat a' >/dev/null || fail "cat onto /dev/null exited with $?"
"$vesk" 'cat a' >>b || fail "cat appending onto another file exited with $?"
[ "$(cat b)" = "$(printf 'ax\nb')" ] || fail "cat appended: $(cat b)"
