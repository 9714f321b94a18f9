#!/usr/bin/env bash
# The system clipboard beside a real X11 client, xclip, on the test display:
#  - a pattern the plug-in's clipboard code copied is there for X programs
#    after the program that copied it has ended, as image/png (what most of
#    them paste), image/bmp and its name as text, pixel for pixel;
#  - an image an X program offers only as image/png is read as a bitmap.
# Needs a display; exits 77 (skipped) without one.
#
#   xclip_test.sh CLIPBOARD_PROBE_EXE
set -uo pipefail
probe=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  echo "clipboard_xclip: no display; skipped"
  exit 77
fi
work=$(mktemp -d /tmp/patchwerk-xclip-test-XXXXXX)
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
. "$root/host/cli_test_lib.sh"  # check
probe_run() { timeout -k 5 60 "$root/scripts/wine-run" "$probe" "$@" >out 2>err; }
x_out() { timeout 10 xclip -selection clipboard -o "$@"; }

# Wine to X: the probe puts the 3x3 test tile and ends.
probe_run put Kachel
status=$?
check "the probe puts the tile (status $status: $(head -c 200 err))" [ $status = 0 ]
tile="FF0000 00FF00 0000FF FFFFFF 000000 FFFF00 00FFFF FF00FF 336699"
x_out -t TARGETS >targets
for target in image/png image/bmp; do
  check "after the program ended the clipboard offers $target" grep -qx "$target" targets
  x_out -t "$target" >got
  check "$target holds the tile pixel for pixel" \
    [ "$(convert got -depth 8 rgb:- | xxd -p -c 3 | tr 'a-f' 'A-F' | tr '\n' ' ')" = "$tile " ]
done
check "its text is the pattern's name" [ "$(x_out)" = Kachel ]

# X to Wine: xclip offers a PNG alone, serving until it is killed.
convert -size 2x3 xc:'rgb(10,20,30)' -fill 'rgb(200,120,40)' -draw 'point 1,2' PNG24:offer.png
xclip -selection clipboard -t image/png -quiet -i offer.png >/dev/null 2>&1 &
server=$!
for ((waited = 0; waited < 100; waited++)); do
  x_out -t TARGETS 2>/dev/null | grep -qx image/png && break
  sleep 0.1
done
probe_run get
status=$?
check "a PNG from an X program is read as a bitmap (status $status: $(head -c 200 err))" \
  [ "$(tr -d '\r' <out | head -n 2 | tr '\n' ' ')" = "2x3 0A141E 0A141E 0A141E 0A141E 0A141E C87828 " ]

if [ $failed -gt 0 ]; then
  echo "clipboard_xclip: $failed failed" >&2
  exit 1
fi
echo "clipboard_xclip: $passed passed"
