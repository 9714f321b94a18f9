#!/usr/bin/env bash
# The GIMP plug-in's fill of a W x H selection (8000 x 8000 unless --tiny)
# against GIMP's own Edit > Fill with Pattern of the same selection with the
# same tile (exported as a .pat), in one gimp-console run: each of the two
# fills REPS times, alternating, on an RGB layer with undo on, as a user has
# it. Prints the median seconds of each and their ratio
# `patchwerk/gimp-pattern-fill` (goal: at most 1.5).
#
#   bench/gimp_fill.sh [--tiny] [GIMP_PLUGIN [PATTERN_TOOL]]
# The plug-in and the tool default to those of build/gimp (./patchwerk
# gimp-install's build, without sanitizers).
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
size=8000 reps=5
if [ "${1:-}" = --tiny ]; then
  size=64 reps=1
  shift
fi
plugin=$(realpath "${1:-$here/build/gimp/gimp/patchwerk-gimp}")
tool=$(realpath "${2:-$here/build/gimp/tools/patterns/patchwerk-patterns}")
. "$here/gimp/gimp_test_lib.sh"
"$tool" --plugin-dir "$XDG_DATA_HOME/patchwerk" export Kacheln4 "$GIMP2_DIRECTORY/patterns" >/dev/null

GIMP_DATA=1 gimp_batch "
(define (now) (let ((t (gettimeofday))) (+ (car t) (/ (cadr t) 1000000.0))))
(let* ((image (car (gimp-image-new $size $size RGB)))
       (layer (car (gimp-layer-new image $size $size RGB-IMAGE \"bild\" 100 LAYER-MODE-NORMAL))))
  (gimp-image-insert-layer image layer 0 0)
  (gimp-image-select-rectangle image CHANNEL-OP-REPLACE 0 0 $size $size)
  (gimp-context-set-pattern \"Kachel4\")
  (let loop ((k 0))
    (if (< k $reps) (begin
      (let* ((t0 (now))
             (ours (begin (plug-in-patchwerk-fill RUN-NONINTERACTIVE image layer \"Kacheln4\" \"Kachel4\") (now)))
             (theirs (begin (gimp-drawable-edit-fill layer FILL-PATTERN) (now))))
        (gimp-message (string-append \"times \" (number->string (- ours t0)) \" \"
                                     (number->string (- theirs ours)))))
      (loop (+ k 1))))))"
if ! batch_ok; then
  echo "gimp_fill: the batch run failed" >&2
  exit 1
fi
python3 - <<'PY'
import re, statistics
runs = [tuple(map(float, m)) for m in re.findall(r"times ([0-9.e-]+) ([0-9.e-]+)", open("gerr").read() + open("gout").read())]
ours = statistics.median(r[0] for r in runs)
theirs = statistics.median(r[1] for r in runs)
print("runs %d  patchwerk %.3f s  gimp-pattern-fill %.3f s" % (len(runs), ours, theirs))
print("patchwerk/gimp-pattern-fill %.2f" % (ours / theirs))
PY
