#!/usr/bin/env bash
# Gradients and fills that line up, through the real plug-in and its dialog:
# --gradient (Shift+"&Füllen" with the host's picker answering), --direction,
# --anchor (the pattern swatch's menu) and its line in the preferences file.
# Needs a display; exits 77 (skipped) without one.
#
#   host_gradient_test.sh HOST_EXE PLUGIN MAKE_INPUTS
set -uo pipefail
host_exe=$(realpath "$1")
plugin=$(realpath "$2")
make_inputs=$(realpath "$3")
here=$(cd "$(dirname "$0")/.." && pwd)
wine_run="$here/scripts/wine-run"
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
if [ -z "${DISPLAY:-}" ]; then
  echo "host_gradient: no display; skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$host_exe" "$work/patchwerk-host.exe"
cp "$plugin" "$work/Patchwerk.qpf"
cd "$work" || exit 1
. "$here/host/cli_test_lib.sh"

prefs=Patchwerk-Voreinstellungen
mkdir -p "Patchwerk -Sammlungen"
# One 3x3 pattern, remembered: the file of before, without the anchor's line.
python3 "$make_inputs" collection "Patchwerk -Sammlungen/Drei.col" 1 --size 3
printf 'LastCollection: Drei\n' >"$prefs"
"$convert" -size 40x40 xc:'rgb(9,9,9)' PNG24:in.png
cp "Patchwerk -Sammlungen/Drei.col" collection_before

# px FILE X Y: the pixel's "R,G,B".
# The preferences, without the line ends of the platform.
prefs_text() { tr -d '\r' <"$prefs"; }
px() { "$convert" "$1" -format "%[fx:int(255*u.r)],%[fx:int(255*u.g)],%[fx:int(255*u.b)]" \
  -crop "1x1+$2+$3" info:; }

host --accept --gradient 0,51,102/255,153,0 --area 2,3,22,37 run in.png ramp.png
check "gradient: exit 0" status_is 0
check "gradient: the first colour at the left edge" [ "$(px ramp.png 3 2)" = "0,51,102" ]
check "gradient: the second colour at the right edge" [ "$(px ramp.png 36 21)" = "255,153,0" ]
check "gradient: outside the area untouched" [ "$(px ramp.png 2 2)" = "9,9,9" ]
check "gradient: the pattern of the collection is left as it was" \
  cmp -s collection_before "Patchwerk -Sammlungen/Drei.col"
check "gradient: the old preferences file still means the area's corner" \
  [ "$(prefs_text)" = "LastCollection: Drei" ]

host --accept --gradient 0,51,102/255,153,0 --direction vertical --size 4 --area 3,2,37,22 \
  run in.png down.png
check "vertical gradient: exit 0" status_is 0
check "vertical gradient: --size sets the matrix and resizes no pattern" \
  cmp -s collection_before "Patchwerk -Sammlungen/Drei.col"
"$convert" ramp.png -crop 34x20+3+2 +repage -transpose -depth 8 rgb:- >across.raw
"$convert" down.png -crop 20x34+2+3 +repage -depth 8 rgb:- >down_size4.raw
check "vertical gradient: the top row the first colour" [ "$(px down.png 10 3)" = "0,51,102" ]
check "vertical gradient of another matrix size differs from the transpose" \
  bash -c '! cmp -s across.raw down_size4.raw'
host --accept --gradient 0,51,102/255,153,0 --direction vertical --area 3,2,37,22 run in.png down.png
"$convert" down.png -crop 20x34+2+3 +repage -depth 8 rgb:- >down.raw
check "vertical gradient: the transpose of the horizontal one" cmp -s across.raw down.raw

# Left part, then on its output the right part, with the image's origin:
# one fill of the whole.
host --accept --anchor image --area 1,1,23,18 run in.png left.png
check "--anchor image: exit 0" status_is 0
check "--anchor image: remembered" \
  [ "$(prefs_text)" = "$(printf 'LastCollection: Drei\nFillAnchor: image')" ]
host --accept --area 1,18,23,39 run left.png parts.png
host --accept --area 1,1,23,39 run in.png whole.png
check "--anchor image: two abutting fills are one fill of their union" \
  [ "$(compare -metric AE parts.png whole.png null: 2>&1)" = 0 ]
host --accept --area 5,7,19,30 run in.png odd.png
"$convert" odd.png -crop 23x14+7+5 +repage -depth 8 rgb:- >odd.raw
"$convert" whole.png -crop 23x14+7+5 +repage -depth 8 rgb:- >whole_part.raw
check "--anchor image: an area at odd offsets is that part of the whole" cmp -s odd.raw whole_part.raw

host --accept --anchor area --area 1,18,23,39 run left.png seam.png
check "--anchor area: the line goes again" [ "$(prefs_text)" = "LastCollection: Drei" ]
check "--anchor area: the right part starts its tile afresh" \
  bash -c '[ "$(compare -metric AE seam.png whole.png null: 2>&1)" != 0 ]'

# The file without the line, read by the next run: the area's corner again.
host --accept --area 1,18,23,39 run left.png seam_again.png
check "a file without the line: the area's corner" \
  [ "$(compare -metric AE seam.png seam_again.png null: 2>&1)" = 0 ]

check "bad --gradient: exit 2" bash -c '"$0" patchwerk-host.exe --gradient 1,2,3 run in.png x.png >/dev/null 2>&1; [ $? = 2 ]' "$wine_run"
check "bad --anchor: exit 2" bash -c '"$0" patchwerk-host.exe --anchor oben run in.png x.png >/dev/null 2>&1; [ $? = 2 ]' "$wine_run"

echo "host_gradient: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
