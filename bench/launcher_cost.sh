#!/usr/bin/env bash
# The launcher's fixed cost per run on a built tree (whole processes timed by
# hyperfine, interleaved, medians): `./patchwerk run` of a 64x48 image
# with --accept, against patchwerk-host.exe alone doing the same on the same
# kept display and Wine server, which is the run's own work. The difference
# is what the launcher adds: set-up check, build check, installing, the slot.
# The launcher runs as a user runs it, through the slot's standby host, and
# once more with PATCHWERK_STANDBY=0, which starts the host for the run.
#
#   bench/launcher_cost.sh [--runs N]
#
# Prints
#   launcher-seconds=X plain-launcher-seconds=P host-seconds=Y
#                                         medians of whole runs
#   launcher-fixed-seconds=P-Y            the goal is 0.3 or less
#   launcher/host=R                       X/Y, the ratio of the medians
#   standby/plain=S                       X/P: what the standby host saves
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
command -v hyperfine >/dev/null || fail "hyperfine is missing (scripts/setup.sh test installs it)"
. "$here/bench/interleaved.sh"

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
command_script "$work/host.sh" env DISPLAY="$display" WINEPREFIX="$slot/prefix" \
  "$here/scripts/wine-run" "$here/build/windows/patchwerk-host.exe" \
  --plugin "$(windows "$work/plug/Patchwerk.qpf")" run "$(windows "$work/in.png")" \
  "$(windows "$work/host-out.png")" --accept
command_script "$work/launcher.sh" env -u DISPLAY "${launcher[@]}"
command_script "$work/plain.sh" env -u DISPLAY PATCHWERK_STANDBY=0 "${launcher[@]}"

medians=$(interleaved_medians "$runs" "$work" launcher "$work/launcher.sh" plain "$work/plain.sh" \
  host "$work/host.sh") ||
  fail "a timed run failed"
a=$(awk '$1 == "launcher" { print $2 }' <<<"$medians")
p=$(awk '$1 == "plain" { print $2 }' <<<"$medians")
b=$(awk '$1 == "host" { print $2 }' <<<"$medians")
echo "launcher-seconds=$a plain-launcher-seconds=$p host-seconds=$b (medians of $runs whole runs, interleaved)"
echo "launcher-fixed-seconds=$(awk -v a="$p" -v b="$b" 'BEGIN { printf "%.3f\n", a - b }')"
echo "launcher/host=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f\n", a / b }')"
echo "standby/plain=$(awk -v a="$a" -v b="$p" 'BEGIN { printf "%.2f\n", a / b }')"
