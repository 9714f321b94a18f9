#!/usr/bin/env bash
# The launcher's fixed cost per run on a built tree, with farm-bench (whole
# processes, median of several runs): `./patchwerk run` of a 64x48 image
# with --accept, against patchwerk-host.exe alone doing the same on the same
# kept display and Wine server, which is the run's own work. The difference
# is what the launcher adds: set-up check, build check, installing, the slot.
#
#   bench/launcher_cost.sh [--runs N]
#
# Prints
#   launcher-seconds=X host-seconds=Y     medians of whole runs
#   launcher-fixed-seconds=X-Y            the goal is 0.3 or less
#   launcher/host=R                       farm-bench's paired ratio (median)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=10
fail() {
  echo "launcher_cost.sh: $*" >&2
  exit 1
}
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=${2:-}; shift ;;
    *) fail "unknown argument $1 (see the head of this script)" ;;
  esac
  shift
done
command -v farm-bench >/dev/null || fail "farm-bench is not on PATH"

work=$(mktemp -d /tmp/patchwerk-launcher-cost-XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 "$here/bench/make_inputs.py" image "$work/in.png" 64 48 || fail "cannot write the image"
launcher=("$here/patchwerk" --plugin-dir "$work/plug" run "$work/in.png" "$work/out.png" --accept)
# Builds when needed, installs, makes the default collection, and leaves the
# slot's display and server running: none of that is timed.
env -u DISPLAY "${launcher[@]}" >"$work/first.log" 2>&1 || {
  cat "$work/first.log" >&2
  fail "the launcher's first run failed"
}
slot=${PATCHWERK_KEEP_DIR:-$here/build/wine}/slot-0
display=$(cat "$slot/display") || fail "no kept display in $slot"
windows() { local p=$1; echo "Z:${p//\//\\}"; }
host="env DISPLAY=$display WINEPREFIX=$slot/prefix $here/scripts/wine-run \
$here/build/windows/patchwerk-host.exe --plugin '$(windows "$work/plug/Patchwerk.qpf")' \
run '$(windows "$work/in.png")' '$(windows "$work/host-out.png")' --accept"

env -u DISPLAY farm-bench -n "$runs" --timeout 300 --vs "$host" -- "${launcher[@]}" >"$work/bench.log" 2>&1 ||
  { cat "$work/bench.log" >&2; fail "farm-bench failed"; }
grep -q "^A exit 0 ($runs of $runs)" "$work/bench.log" && grep -q "^B exit 0 ($runs of $runs)" "$work/bench.log" ||
  { cat "$work/bench.log" >&2; fail "a timed run failed"; }
# "A wall s  MIN MEDIAN MAX", and "A/B wall  MIN MEDIAN MAX".
a=$(awk '$1 == "A" && $2 == "wall" { print $5 }' "$work/bench.log")
b=$(awk '$1 == "B" && $2 == "wall" { print $5 }' "$work/bench.log")
ratio=$(awk '$1 == "A/B" && $2 == "wall" { print $4 }' "$work/bench.log")
echo "launcher-seconds=$a host-seconds=$b (medians of $runs whole runs)"
echo "launcher-fixed-seconds=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f\n", a - b }')"
echo "launcher/host=$ratio"
