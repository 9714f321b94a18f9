#!/usr/bin/env bash
# Makes docs/gimp.png, the README's picture of the plug-in inside GIMP: GIMP
# on a virtual display with docs/photo.png open, a rectangle selected, and
# the dialog of Filters > Render > Pattern > Patchwerk... over it, showing a
# collection of a few patterns. GIMP runs with folders of its own, so the
# user's GIMP settings and collections are not touched.
#
#   gimp/screenshot.sh GIMP_PLUGIN [OUT.png]
set -uo pipefail

shoot() {
  gimp -n -f -s -b "$script" </dev/null >"$work/gimp.log" 2>&1 &
  local gimp_pid=$! shown=0 i
  # The dialog is there once its window is viewable; the picture is taken
  # once two shots in a row agree, so that GIMP has finished drawing.
  for ((i = 0; i < 600; i++)); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Patchwerk"'; then shown=1; break; fi
    kill -0 $gimp_pid 2>/dev/null || break
    sleep 0.1
  done
  if [ $shown = 1 ]; then
    import -window root "$work/a.png"
    for ((i = 0; i < 100; i++)); do
      sleep 0.2
      import -window root "$work/b.png"
      cmp -s "$work/a.png" "$work/b.png" && break
      mv "$work/b.png" "$work/a.png"
    done
    cp "$work/a.png" "$out"
  else
    cat "$work/gimp.log" >&2
  fi
  kill $gimp_pid 2>/dev/null
  wait $gimp_pid 2>/dev/null
  [ $shown = 1 ]
}
# Inside the virtual display (the run below starts this script again there).
if [ -n "${PATCHWERK_SHOOT:-}" ]; then
  shoot
  exit
fi

here=$(cd "$(dirname "$0")/.." && pwd)
plugin=$(realpath "$1")
out=$(realpath -m "${2:-$here/docs/gimp.png}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GIMP2_DIRECTORY="$work/gimp-home" XDG_DATA_HOME="$work/data" HOME="$work/home"
mkdir -p "$GIMP2_DIRECTORY"/{plug-ins,patterns,brushes,gradients,palettes,fonts,tmp} "$HOME"
cp "$plugin" "$GIMP2_DIRECTORY/plug-ins/patchwerk-gimp"
# Without a window manager GIMP's window goes where its session says.
cat >"$GIMP2_DIRECTORY/sessionrc" <<'RC'
(session-info "toplevel"
    (factory-entry "gimp-single-image-window")
    (position 0 0)
    (size 1280 720))
RC
collections="$XDG_DATA_HOME/patchwerk/Patchwerk -Sammlungen"
mkdir -p "$collections"
python3 - "$collections/Ziegel.col" <<'PY'
import struct, sys
# A few dithers of web colours: (name, size, colours, cell rule).
web = lambda r, g, b: (r, g, b)
patterns = [
    ("Backstein", 2, [web(204, 102, 51), web(255, 153, 51)], lambda x, y: (x + y) % 2),
    ("Dachpfanne", 4, [web(153, 51, 0), web(204, 102, 51)], lambda x, y: int((x * 5 + y * 3) % 4 == 0)),
    ("Himmel", 4, [web(102, 153, 255), web(153, 204, 255)], lambda x, y: int(x % 2 == 0 and y % 2 == 0)),
    ("Moos", 3, [web(51, 102, 0), web(102, 153, 51), web(153, 153, 51)], lambda x, y: (x + 2 * y) % 3),
    ("Sand", 8, [web(255, 204, 153), web(204, 153, 102)], lambda x, y: int((x * 7 + y * 5) % 8 < 2)),
]
data = struct.pack(">i", 2)
for name, n, colours, rule in patterns:
    cells = b""
    for x in range(8):
        for y in range(8):
            c = colours[rule(x, y)]
            cells += struct.pack(">i", 0) + struct.pack("<HHH", *c) + b"\0\0"
    raw = name.encode("cp1252")
    data += (bytes([len(raw)]) + raw + b"\0" * 32)[:32] + cells + b"\0" * 4 + struct.pack(">ii", 1, n)
open(sys.argv[1], "wb").write(data)
PY

# The photo four times enlarged, so that it shows around the dialog, which
# GTK centres over GIMP's window.
photo="$work/photo.png"
convert "$here/docs/photo.png" -filter point -resize 400% "$photo"
script="(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$photo\" \"$photo\")))
               (drawable (car (gimp-image-get-active-drawable image))))
          (gimp-display-new image)
          (gimp-image-select-rectangle image CHANNEL-OP-REPLACE 64 80 496 368)
          (gimp-displays-flush)
          (plug-in-patchwerk-fill RUN-INTERACTIVE image drawable \"\" \"\"))"

export script work out PATCHWERK_SHOOT=1
if ! xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" "$@"; then
  echo "screenshot: the dialog did not appear" >&2
  exit 1
fi
echo "$out"
