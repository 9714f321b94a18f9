#!/usr/bin/env bash
# The plug-in's dialog in GIMP on a virtual display, steered with keys
# (xdotool) as a user would: Re-show opens on the last run's collection and
# pattern, and "Füllen" (Alt+F) fills with them; "Mischen" (Alt+M) adds a
# pattern for the target colour, saved into the collection's file, which is
# then selected and filled with. Exits 77 (skipped) without GIMP, Xvfb or
# xdotool.
#
#   gimp_dialog_test.sh GIMP_PLUGIN PATTERN_TOOL
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
self=$(realpath "$0")
plugin=$(realpath "$1")
tool=$(realpath "$2")

# Inside the virtual display: GIMP runs the script, the keys answer the
# dialog each time it appears.
if [ -n "${PATCHWERK_DIALOG_TEST:-}" ]; then
  gimp -n -f -s -d -b "$script" </dev/null >gimp.log 2>&1 &
  gimp_pid=$!
  dialog() {  # waits until the dialog's window is shown; prints its id
    local i id
    for ((i = 0; i < 1200; i++)); do
      id=$(xdotool search --onlyvisible --name '^Patchwerk$' 2>/dev/null | head -1)
      [ -n "$id" ] && { echo "$id"; return 0; }
      kill -0 $gimp_pid 2>/dev/null || return 1
      sleep 0.1
    done
    return 1
  }
  press() {  # window, keys
    xdotool windowfocus --sync "$1" key --clearmodifiers "$2"
  }
  gone() {  # waits until the window has closed
    local i
    for ((i = 0; i < 600; i++)); do
      xdotool search --onlyvisible --name '^Patchwerk$' >/dev/null 2>&1 || return 0
      sleep 0.1
    done
    return 1
  }
  ok=1
  # Re-show: the dialog opens on Kacheln3 and Kachel3; Füllen.
  if id=$(dialog); then press "$id" alt+f; gone || ok=0; else ok=0; fi
  # Mischen, then Füllen once the collection's file holds the new pattern.
  if [ $ok = 1 ] && id=$(dialog); then
    press "$id" alt+m
    for ((i = 0; i < 600; i++)); do
      grep -q 'Füllen mit 1' <("$tool" --plugin-dir "$XDG_DATA_HOME/patchwerk" show Kacheln3) && break
      sleep 0.1
    done
    press "$id" alt+f
    gone || ok=0
  else
    ok=0
  fi
  for ((i = 0; i < 600; i++)); do
    kill -0 $gimp_pid 2>/dev/null || break
    sleep 0.1
  done
  kill $gimp_pid 2>/dev/null
  wait $gimp_pid 2>/dev/null
  [ $ok = 1 ] || cat gimp.log >&2
  [ $ok = 1 ]
  exit
fi

. "$here/gimp/gimp_test_lib.sh"
for need in gimp xvfb-run xdotool; do
  if ! command -v $need >/dev/null; then
    echo "gimp_dialog: no $need (scripts/setup.sh test installs it); skipped"
    exit 77
  fi
done
"$convert" -size 48x40 gradient:'rgb(250,20,90)-rgb(10,200,160)' PNG24:in.png

# A first run names Kacheln3 and Kachel3; then twice the dialog.
in=$PWD/in.png
fill_as() {  # mode, out
  echo "(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$in\" \"$in\")))
                (drawable (car (gimp-image-get-active-drawable image))))
           (gimp-image-select-rectangle image CHANNEL-OP-REPLACE 5 7 30 25)
           (plug-in-patchwerk-fill $1 image drawable \"Kacheln3\" \"Kachel3\")
           (gimp-file-save RUN-NONINTERACTIVE image drawable \"$PWD/$2\" \"$PWD/$2\")
           (gimp-image-delete image))"
}
script="(begin $(fill_as RUN-NONINTERACTIVE first.png) $(fill_as RUN-INTERACTIVE reshown.png)
               $(fill_as RUN-INTERACTIVE mixed.png) (gimp-quit 0))"
export script tool XDG_DATA_HOME GIMP2_DIRECTORY PATCHWERK_DIALOG_TEST=1
timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" bash "$self" "$plugin" "$tool"
check "the dialog was answered twice" [ $? = 0 ]
unset PATCHWERK_DIALOG_TEST

"$tool" --plugin-dir "$XDG_DATA_HOME/patchwerk" show Kacheln3 >shown
check "Mischen saved a pattern of size 8 into the collection" grep -qx 'Füllen mit 1  8x8' shown
gimp_batch '(pw-fill-rect "in.png" "want.png" 5 7 30 25 "Kacheln3" "Füllen mit 1")'
check "the mixed pattern fills in batch mode" batch_ok
raw first.png >first.raw
raw reshown.png >reshown.raw
raw mixed.png >mixed.raw
raw want.png >want.raw
check "Re-show fills with the last run's pattern" same first.raw reshown.raw
check "the dialog fills with the pattern Mischen made" same want.raw mixed.raw
check "the mixed pattern is another" bash -c "! cmp -s first.raw mixed.raw"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
