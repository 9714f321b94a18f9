#!/usr/bin/env bash
# What the launcher adds to the native pattern tool: `./patchwerk show`
# against build/tool's patchwerk-patterns show alone, on a plug-in folder of
# three collections, in interleaved runs (one of each in turn, so that a
# change of the machine's load hits both). Prints the median of each and
# `launcher-show/tool-alone=X`; goal: at most 2.
#
#   bench/launcher_show.sh [RUNS]   (default 200; --tiny: 5)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-200}
[ "$runs" = --tiny ] && runs=5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plug=$work/plug
mkdir -p "$plug/Patchwerk -Sammlungen"
for name in Sammlung Ziegel Holz; do
  python3 "$root/bench/make_inputs.py" collection "$plug/Patchwerk -Sammlungen/$name.col" 20 ||
    exit 1
done
tool=$root/build/tool/tools/patterns/patchwerk-patterns
# One run first: the set-up check and the build, which later runs skip.
"$root/patchwerk" --plugin-dir "$plug" show >/dev/null || exit 1
[ -x "$tool" ] || exit 1

elapsed() {  # command...: nanoseconds of one run
  local begin end
  begin=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $((end - begin))
}
for ((k = 0; k < runs; k++)); do
  elapsed "$root/patchwerk" --plugin-dir "$plug" show >>"$work/launcher"
  elapsed "$tool" --plugin-dir "$plug" show >>"$work/tool"
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
launcher=$(median "$work/launcher")
alone=$(median "$work/tool")
awk -v l="$launcher" -v t="$alone" -v n="$runs" 'BEGIN {
  printf "runs=%d launcher-show-ms=%.2f tool-alone-ms=%.2f launcher-show/tool-alone=%.2f\n",
    n, l / 1e6, t / 1e6, l / t }'
