#!/usr/bin/env bash
# The plug-in inside GIMP against the plug-in in our host: the same image and
# area, filled by gimp-console through plug-in-patchwerk-fill (a rectangle
# selected by a Script-Fu script of this test) and by patchwerk-host.exe with
# Patchwerk.qpf (--area, --accept), must give identical pixels, for every
# size 2 to 8 at corners of every phase, for grey and RGBA images, an area
# over several of GIMP's tiles, a drawable without a selection, and both
# anchorings. Needs a display for the host and gimp-console;
# exits 77 (skipped) without them.
#
#   gimp_host_test.sh GIMP_PLUGIN HOST_EXE PLUGIN
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -x "$1" ]; then
  echo "gimp_host: no GIMP plug-in at $1 (build the native configuration first); skipped"
  exit 77
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "gimp_host: no display; skipped"
  exit 77
fi
plugin=$(realpath "$1")
host_exe=$(realpath "$2")
qpf=$(realpath "$3")
wine_run="$here/scripts/wine-run"
. "$here/gimp/gimp_test_lib.sh"

# The host's plug-in folder is the work folder, with the same collections.
cp "$host_exe" patchwerk-host.exe
cp "$qpf" Patchwerk.qpf
cp -r "$collections" .

"$convert" -size 40x30 gradient:'rgb(250,20,90)-rgb(10,200,160)' PNG24:rgb.png
"$convert" -size 150x140 gradient:'rgb(250,20,90)-rgb(10,200,160)' PNG24:large.png
"$convert" -size 40x30 gradient:white-black -define png:color-type=0 -depth 8 gray.png
"$convert" -size 40x30 gradient:'rgb(30,60,250)-rgb(240,240,0)' -alpha set -channel A \
  -evaluate set 40% +channel PNG32:rgba.png

# name|image|raw form|pattern|area T,L,B,R (none: the whole drawable)
cases=()
for n in 2 3 4 5 6 7 8; do
  cases+=("size$n|rgb.png|rgb|Kachel$n|$((n - 1)),$((2 * n - 3)),$((n + 20)),$((3 * n + 14))")
done
# GIMP's tiles are 64 pixels square: the large case has whole tiles inside
# the area and parts of tiles at its edges.
cases+=("gray|gray.png|gray|Kachel3|5,7,26,33" "rgba|rgba.png|rgba|Kachel5|4,9,23,38"
  "tiles|large.png|rgb|Kachel7|21,37,133,141"
  "whole|rgb.png|rgb|Kachel7|none")

exprs=()
for c in "${cases[@]}"; do
  IFS='|' read -r name image form pattern area <<<"$c"
  collection=Kacheln${pattern#Kachel}
  if [ "$area" = none ]; then
    exprs+=("(pw-fill-rect \"$image\" \"gimp-$name.png\" 0 0 0 0 \"$collection\" \"$pattern\")")
  else
    IFS=, read -r t l b r <<<"$area"
    exprs+=("(pw-fill-rect \"$image\" \"gimp-$name.png\" $l $t $((r - l)) $((b - t)) \"$collection\" \"$pattern\")")
  fi
done
gimp_batch "${exprs[@]}"
check "gimp-console fills every case" batch_ok

for c in "${cases[@]}"; do
  IFS='|' read -r name image form pattern area <<<"$c"
  opts=(--collection "Kacheln${pattern#Kachel}" --select "$pattern" --accept)
  [ "$area" = none ] || opts+=(--area "$area")
  host "${opts[@]}" run "$image" "host-$name.png"
  check "$name: the host fills" status_is 0
  raw "host-$name.png" "$form" >"host-$name.raw"
  raw "gimp-$name.png" "$form" >"gimp-$name.raw"
  raw "$image" "$form" >"in-$name.raw"
  check "$name: the image was filled" bash -c "[ -s host-$name.raw ] && ! cmp -s host-$name.raw in-$name.raw"
  check "$name: GIMP's pixels are the host's" same "host-$name.raw" "gimp-$name.raw"
done

# With the image's origin as the anchor, which the plug-in's preferences
# remember, the tile starts at the image's corner in GIMP as in the host.
printf 'LastCollection: Kacheln3\nFillAnchor: image\n' >"$XDG_DATA_HOME/patchwerk/Patchwerk-Voreinstellungen"
gimp_batch '(pw-fill-rect "rgb.png" "gimp-anchored.png" 5 4 23 17 "Kacheln3" "Kachel3")'
check "gimp-console fills at the image's origin" batch_ok
for how in image area; do
  host --collection Kacheln3 --select Kachel3 --anchor $how --accept --area 4,5,21,28 \
    run rgb.png "host-$how.png"
  check "anchored at the $how: the host fills" status_is 0
  raw "host-$how.png" rgb >"host-$how.raw"
done
raw gimp-anchored.png rgb >gimp-anchored.raw
check "anchored at the image's origin: GIMP's pixels are the host's" same host-image.raw gimp-anchored.raw
check "anchored at the image's origin: not the area's corner" bash -c '! cmp -s host-image.raw host-area.raw'
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
