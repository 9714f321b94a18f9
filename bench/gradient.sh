#!/usr/bin/env bash
# The gradient fill as a host runs it, against the pattern fill of the same
# area, and the line-up of fills anchored at the image's origin, in one run.
#
#   bench/gradient.sh [--tiny] [--size WxH] [--runs N] [--build DIR]
#
#   --size WxH   the image (default 8000x8000, RGB)
#   --runs N     best of N for each fill (default 3)
#   --build DIR  a Windows build folder holding patchwerk-host.exe and
#                Patchwerk.qpf; without it the launcher ./patchwerk builds
#   --tiny       64x48, one run: proves that it works
#
# Each fill is the second pair of a batch whose first pair, a small image,
# opens the dialog (the driver presses "&Füllen", or Shift+"&Füllen" for
# --gradient): "pair=2 filter-seconds=X" is the prepare, start and finish
# calls on the large image alone, the gradient's plans included, since the
# second pair makes them afresh for its own area. Prints
#   gradient/pattern case=NAME=X     the goal is 1.5 or less
#   line-up differing-pixels=N       the goal is 0
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
size=8000x8000
runs=3
build=""
convert=/usr/bin/convert  # Debian's ImageMagick (/usr/local/bin may hold a stand-in)

fail() {
  echo "gradient.sh: $*" >&2
  exit 1
}

while [ $# -gt 0 ]; do
  case "$1" in
    --tiny) size=64x48; runs=1 ;;
    --size) size=${2:-}; shift ;;
    --runs) runs=${2:-}; shift ;;
    --build) build=$(realpath -m "${2:-}"); shift ;;
    *) fail "unknown argument $1 (see the head of this script)" ;;
  esac
  shift
done
[[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || fail "--size needs WxH"
width=${BASH_REMATCH[1]}
height=${BASH_REMATCH[2]}
[[ $runs =~ ^[1-9][0-9]*$ ]] || fail "--runs needs a count"

work=$(mktemp -d /tmp/patchwerk-gradient-XXXXXX)
trap 'rm -rf "$work"' EXIT
. "$here/bench/host_lib.sh"
make_plugin_folder
use_collection Bench 1 --size 5
python3 "$here/bench/make_inputs.py" image "$work/small.png" 16 16 || fail "cannot write the image"
python3 "$here/bench/make_inputs.py" image "$work/big.png" "$width" "$height" ||
  fail "cannot write the image"

# fill_seconds NAME OPTIONS...: the best pair-2 time of `runs` batches.
fill_seconds() {
  local name=$1 k times=()
  shift
  for ((k = 0; k < runs; k++)); do
    host_run "$work/$name.log" run "$work/small.png" "$work/s.png" "$work/big.png" \
      "$work/$name.png" --accept --time "$@" || { cat "$work/$name.log" >&2; fail "$name failed"; }
    times+=("$(value_of "$work/$name.log" "pair=2 filter-seconds")")
  done
  printf '%s\n' "${times[@]}" | best
}

# Interleaved, so that a busy spell of the machine meets both sides.
pattern=$(fill_seconds pattern)
grey=$(fill_seconds grey --gradient 0,0,0/255,255,255)
colour=$(fill_seconds colour --gradient 200,20,90/10,230,180)
pattern2=$(fill_seconds pattern)
pattern=$(printf '%s\n%s\n' "$pattern" "$pattern2" | best)
echo "seconds pattern=$pattern gradient-grey=$grey gradient-colour=$colour"
echo "gradient/pattern case=grey=$(ratio "$grey" "$pattern")"
echo "gradient/pattern case=colour=$(ratio "$colour" "$pattern")"

# The line-up: a 3x3 pattern, the left part and then on that output the
# right part, against one fill of the whole.
use_collection Drei 1 --size 3
"$convert" -size 40x24 xc:'rgb(9,9,9)' PNG24:"$work/in.png"
host_run "$work/l.log" run "$work/in.png" "$work/left.png" --anchor image --area 1,1,23,18 \
  --accept || fail "the left part failed"
host_run "$work/r.log" run "$work/left.png" "$work/parts.png" --area 1,18,23,39 --accept ||
  fail "the right part failed"
host_run "$work/w.log" run "$work/in.png" "$work/whole.png" --area 1,1,23,39 --accept ||
  fail "the whole failed"
echo "line-up differing-pixels=$(compare -metric AE "$work/parts.png" "$work/whole.png" null: 2>&1)"
