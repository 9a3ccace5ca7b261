#!/bin/sh
# Installs into a temporary prefix and checks that every file lands where the
# desktop and man look for it, valid.
#   install_test.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/vesk-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/vesk share/vesk/vesk.hlp share/applications/vesk.desktop share/man/man1/vesk.1 \
         share/icons/hicolor/scalable/apps/vesk.svg; do
    [ -s "$prefix/$f" ] || fail "missing $f"
done
[ -x "$prefix/bin/vesk" ] || fail "bin/vesk is not executable"
for size in 16 22 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/vesk.png"
    [ -s "$png" ] || fail "missing the ${size} px icon"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
    expected="0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))"
    [ "$dims" = "$expected" ] || fail "the ${size} px icon measures $dims"
done
grep -q '<rect ' "$prefix/share/icons/hicolor/scalable/apps/vesk.svg" || fail "empty SVG icon"

desktop-file-validate "$prefix/share/applications/vesk.desktop" || fail "invalid desktop entry"
grep -qx 'Icon=vesk' "$prefix/share/applications/vesk.desktop" || fail "desktop entry without the icon"
grep -qx 'Exec=vesk' "$prefix/share/applications/vesk.desktop" || fail "desktop entry without the program"

warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/vesk.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man page warnings: $warnings"
MANWIDTH=80 man -l "$prefix/share/man/man1/vesk.1" 2>/dev/null | grep -q 'EXIT STATUS' \
    || fail "man page does not render"

# The installed program runs from anywhere, headless.
out=$(cd "$prefix" && VESK_HOME="$prefix/home" "$prefix/bin/vesk" --version)
case "$out" in "vesk "*) ;; *) fail "installed vesk --version said: $out" ;; esac

# The installed program finds its display driver: printing loads it.
[ -s "$prefix/lib/vesk/libvesk-qt.so" ] || fail "missing lib/vesk/libvesk-qt.so"
mkdir -p "$prefix/home" "$prefix/pdf"
printf '[Printer PDF]\nFolder=%s/pdf\n' "$prefix" > "$prefix/home/vesk.ini"
printf 'printed\n' > "$prefix/page.txt"
(cd "$prefix" && VESK_HOME="$prefix/home" QT_QPA_PLATFORM=offscreen "$prefix/bin/vesk" 'lpr page.txt') \
    || fail "the installed vesk could not print"
[ -s "$prefix/pdf/page.txt.pdf" ] || fail "the installed vesk printed no PDF"
