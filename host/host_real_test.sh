#!/usr/bin/env bash
# patchwerk-host with the real plug-in and its dialog, steered by the dialog
# driver (--accept presses "&Füllen" for a new user): a batch of two pairs,
# the stop, fetch-failure and area paths through the real fill, and the
# about box. Needs a display; exits 77 (skipped) without one.
#
#   host_real_test.sh HOST_EXE PLUGIN
set -uo pipefail
host_exe=$(realpath "$1")
plugin=$(realpath "$2")
here=$(cd "$(dirname "$0")/.." && pwd)
wine_run="$here/scripts/wine-run"
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
if [ -z "${DISPLAY:-}" ]; then
  echo "host_real: no display; skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$host_exe" "$work/patchwerk-host.exe"
cp "$plugin" "$work/Patchwerk.qpf"  # a fresh plug-in folder: a new user
cd "$work" || exit 1

. "$here/host/cli_test_lib.sh"

"$convert" -size 23x17 gradient:white-black PNG24:one.png
"$convert" -size 9x5 xc:'rgb(1,2,3)' PNG24:two.png

# The default pattern for a new user is generated for the host colour; the
# second pair is filled with it again, without the dialog.
host --accept --color 51,102,153 --trace batch.trace --time run one.png one_out.png two.png two_out.png
check "batch through the real plug-in: exit 0" status_is 0
check "--time: the dialog's opening time, once" \
  [ "$(grep -cE '^dialog-ready-seconds=[0-9]+\.[0-9]{6}$' err)" = 1 ]
check "--time: the second pair, without the dialog, timed on its own" \
  grep -qE '^pair=2 filter-seconds=[0-9]+\.[0-9]{6}$' err
check "batch: parameters and the dialog on the first pair only" \
  [ "$(grep '^selector' batch.trace | tr '\n' ' ')" = \
  "selector 1 -> 0 selector 2 -> 0 selector 3 -> 0 selector 5 -> 0 selector 2 -> 0 selector 3 -> 0 selector 5 -> 0 " ]
raw one.png >one.raw
raw one_out.png >one_out.raw
check "batch: the first image is filled" bash -c '[ -s one_out.raw ] && ! cmp -s one.raw one_out.raw'
# Both images start their tiling at the top-left corner, so the second is
# the first's top-left 9 x 5 pixels.
raw two_out.png >two.raw
"$convert" one_out.png -crop 9x5+0+0 +repage -depth 8 rgb:- >one_crop.raw
check "batch: the second image has the same pattern" \
  bash -c '[ "$(stat -c %s two.raw)" = 135 ] && cmp -s one_crop.raw two.raw'
check "batch: one fetch per strip, first at the top" has batch.trace "fetchAreas outputArea=0,0,"

while read -r result options; do
  rm -f failed_out.png
  # shellcheck disable=SC2086
  host --accept $options run one.png failed_out.png
  check "$options: result $result" has err "($result)"
  check "$options: exit 1" status_is 1
  check "$options: no output" absent failed_out.png
done <<'EOF'
-128 --stop-after 1
-7 --fail-fetch 1,-7
EOF

# Under another file name the plug-in's parameters phase shows its "LOAD" box
# before any dialog: answered and reported like every window nobody asked
# for, and the run ends instead of waiting for nobody.
mkdir other
cp Patchwerk.qpf other/Anders.qpf
rm -f other_out.png
host --plugin 'other\Anders.qpf' --accept run one.png other_out.png
check "another file name: the run fails (exit 3)" status_is 3
check "another file name: the LOAD box is reported with its text" \
  has err '"LOAD": Can'"'"'t find Patchwerk.qpf or Patchwrk.qpf (answered OK)'
check "another file name: no output" absent other_out.png

host --accept --trace about.trace about
check "about box, closed by the driver: exit 0" status_is 0
check "about: selector 0 alone" [ "$(cat about.trace)" = "selector 0 -> 0" ]

echo "host_real: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
