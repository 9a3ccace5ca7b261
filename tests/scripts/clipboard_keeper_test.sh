#!/bin/sh
# Text that a command line leaves on the clipboard stays there after vesk
# ends, until another program takes the clipboard. Needs Xvfb and xclip
# (skipped without them).
#   clipboard_keeper_test.sh VESK
set -eu
vesk=$1
command -v Xvfb >/dev/null && command -v xclip >/dev/null || exit 77
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-clipboard.XXXXXX")
. "$(dirname "$0")/x_display.sh"
xvfb=
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "clipboard_keeper_test: $*" >&2; exit 1; }
start_display "$work" 640x480x24
export VESK_HOME="$work/home"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

cd "$work"
printf 'first line\nsecond line\n' > text.txt
"$vesk" 'cat text.txt > &c' || fail "vesk exited with $?"
got=$(timeout 10 xclip -o -selection clipboard) || fail "nothing on the clipboard after vesk ended"
[ "$got" = "$(printf 'first line\nsecond line')" ] || fail "clipboard holds: $got"

# A second run reads what the first left and replaces it.
"$vesk" 'head -1 < &c > &c' || fail "the second vesk exited with $?"
got=$(timeout 10 xclip -o -selection clipboard) || fail "nothing on the clipboard after the second run"
[ "$got" = "first line" ] || fail "after the second run the clipboard holds: $got"

# Another program takes the clipboard: the keeper lets go.
printf 'theirs' | xclip -i -selection clipboard -loops 1
got=$(timeout 10 xclip -o -selection clipboard) || fail "nothing on the clipboard after xclip took it"
[ "$got" = "theirs" ] || fail "after xclip took it the clipboard holds: $got"
