#!/usr/bin/env bash
# The plug-in in gimp-console batch mode, with the Script-Fu procedures of
# test_fill.scm: names that do not exist fail with a message naming them;
# an indexed image is refused with a message; Repeat fills with the last
# values, and says so when there are none; grey with alpha gets the grey
# fill and opaque alpha; a partial, feathered selection
# matches GIMP's own pattern fill of the same selection with the pattern
# exported as a .pat. Exits 77 (skipped) without gimp-console.
#
#   gimp_batch_test.sh GIMP_PLUGIN PATTERN_TOOL
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
plugin=$(realpath "$1")
tool=$(realpath "$2")
. "$here/gimp/gimp_test_lib.sh"

"$convert" -size 48x40 gradient:'rgb(250,20,90)-rgb(10,200,160)' PNG24:in.png

# --- names that do not exist, an indexed image ---------------------------------
gimp_batch '(pw-fill-rect "in.png" "a.png" 2 2 9 9 "Kacheln2" "Kachel9")' \
  '(pw-fill-rect "in.png" "b.png" 2 2 9 9 "Gibtsnicht" "Kachel2")' \
  '(pw-fill-indexed "in.png" "Kacheln2" "Kachel2")'
check "a missing pattern fails, naming it and its collection" \
  has gerr "Procedure execution of plug-in-patchwerk-fill failed: Die Sammlung „Kacheln2“ hat kein Muster „Kachel9“"
check "a missing collection fails, naming it" \
  has gerr "failed: Die Sammlung „Gibtsnicht“ gibt es nicht"
check "an indexed image fails with a message" has gerr "Ein indiziertes Bild bitte zuerst umwandeln"
check "nothing is saved after a failure" absent a.png
check "gimp-console ends normally" status_is_g 0

# --- Repeat ---------------------------------------------------------------------------
gimp_batch '(pw-repeat "in.png" "none.png" 1 1 5 5)'
check "Repeat without a choice made says so" has gerr "Patchwerk hat noch kein Muster gewählt"
gimp_batch '(pw-fill-rect "in.png" "first.png" 3 4 20 17 "Kacheln6" "Kachel6")' \
  '(pw-repeat "in.png" "again.png" 3 4 20 17)'
check "the first fill and its repeat run" batch_ok
raw first.png >first.raw
raw again.png >again.raw
raw in.png >in.raw
check "the first fill changed the image" bash -c "! cmp -s first.raw in.raw"
check "Repeat fills with the pattern chosen last" same first.raw again.raw

# --- grey with alpha: the grey plane as a grey image gets it, alpha opaque -----
"$convert" in.png -colorspace Gray -alpha set -channel A -evaluate set 30% +channel \
  -define png:color-type=4 -depth 8 ga.png
"$convert" ga.png -alpha off -define png:color-type=0 -depth 8 g.png
gimp_batch '(pw-fill-rect "ga.png" "ga-out.png" 5 6 31 22 "Kacheln4" "Kachel4")' \
  '(pw-fill-rect "g.png" "g-out.png" 5 6 31 22 "Kacheln4" "Kachel4")'
check "grey images with and without alpha are filled" batch_ok
check "grey with alpha: the grey of a grey fill, alpha 255 inside, kept outside" python3 - <<'PY'
import subprocess
def raw(f, form):
    return subprocess.run(["convert", f, "-depth", "8", form + ":-"], capture_output=True).stdout
ga, g, before = raw("ga-out.png", "graya"), raw("g-out.png", "gray"), raw("ga.png", "graya")
ok = len(ga) == 2 * 48 * 40 and len(g) == 48 * 40
for i in range(48 * 40 if ok else 0):
    x, y = i % 48, i // 48
    inside = 5 <= x < 36 and 6 <= y < 28
    want = (g[i], 255) if inside else (before[2 * i], before[2 * i + 1])
    ok = ok and (ga[2 * i], ga[2 * i + 1]) == want
raise SystemExit(0 if ok else 1)
PY

# --- a feathered selection against GIMP's own pattern fill ----------------------
# The ellipse's feathered edge runs past the image's top-left corner, so the
# selection's bounding box starts at the image's origin, where GIMP anchors
# its patterns too.
"$tool" --plugin-dir "$XDG_DATA_HOME/patchwerk" export Kacheln5 "$GIMP2_DIRECTORY/patterns" >/dev/null
check "the patterns are exported" test -s "$GIMP2_DIRECTORY/patterns/Kachel5.pat"
GIMP_DATA=1 gimp_batch \
  '(pw-feathered "in.png" "ours.png" "theirs.png" -6 -4 40 30 12 "Kacheln5" "Kachel5" "Kachel5")'
check "both fills of the feathered selection run" batch_ok
raw ours.png >ours.raw
raw theirs.png >theirs.raw
check "the feathered fill is partial" bash -c "! cmp -s ours.raw in.raw && cmp -s <(tail -c 300 ours.raw) <(tail -c 300 in.raw)"
check "the feathered fill is GIMP's own pattern fill" same ours.raw theirs.raw

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
