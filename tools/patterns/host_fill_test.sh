#!/usr/bin/env bash
# The exported tiles against the plug-in's real fill: for every size 2..8 a
# pattern of scattered web colours is exported by the native pattern tool,
# and the host fills an NxN image with the same pattern through the real
# dialog (--accept: the first pattern of the collection used last, which the
# preferences name; each size in a collection of its own); the two images
# must have the same pixels. Needs a display and the native tool; exits 77 (skipped)
# without them.
#
#   host_fill_test.sh PATTERN_TOOL HOST_EXE PLUGIN
set -uo pipefail
tool=$1
host_exe=$(realpath "$2")
plugin=$(realpath "$3")
here=$(cd "$(dirname "$0")/../.." && pwd)
wine_run="$here/scripts/wine-run"
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
if [ ! -x "$tool" ]; then
  echo "host_fill: no native pattern tool at $tool (build the native configuration first); skipped"
  exit 77
fi
tool=$(realpath "$tool")
if [ -z "${DISPLAY:-}" ]; then
  echo "host_fill: no display; skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$host_exe" "$work/patchwerk-host.exe"
cp "$plugin" "$work/Patchwerk.qpf"  # the plug-in folder is the work folder
cd "$work" || exit 1
. "$here/host/cli_test_lib.sh"

mkdir "Patchwerk -Sammlungen"
python3 "$here/tests/tile_collections.py" "Patchwerk -Sammlungen"

for n in 2 3 4 5 6 7 8; do
  "$tool" --plugin-dir . export Kacheln$n tiles >/dev/null
  "$convert" -size "${n}x${n}" xc:black PNG24:in$n.png
  printf 'LastCollection: Kacheln%d\n' "$n" >Patchwerk-Voreinstellungen
  host --accept run in$n.png filled$n.png
  check "size $n: the host fills" status_is 0 || cat out err >&2
  raw filled$n.png >filled$n.raw
  raw tiles/Kachel$n.png >tile$n.raw
  check "size $n: the exported tile is the fill of an ${n}x${n} area" \
    bash -c "[ -s tile$n.raw ] && cmp -s tile$n.raw filled$n.raw"
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
