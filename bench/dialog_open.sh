#!/usr/bin/env bash
# How the dialog's opening grows with the collection: the time until the
# main dialog is ready with a collection of 10,000 patterns against one of 1.
#
#   bench/dialog_open.sh [--tiny] [--count N] [--runs N] [--build DIR]
#
#   --count N    the large collection (default 10000)
#   --runs N     best of N for each collection (default 3)
#   --build DIR  a Windows build folder holding patchwerk-host.exe and
#                Patchwerk.qpf; without it the launcher ./patchwerk builds
#                build/windows and runs from there
#   --tiny       100 patterns, one run: proves that it works
#
# The collection is the only one in a plug-in folder of its own and the one
# remembered, written as the plug-in writes its files (in name order). The
# host's --time prints dialog-ready-seconds: from just before the start
# selector until the dialog is shown and drawn and waits for input (the
# first time its queue runs empty; host/README.md). So Wine's start, the
# image and the dialog driver's work stay outside. The driver then presses
# "&Füllen". Last, the driver selects a pattern far down a short and the
# large list, which scrolls them with clicks on the scroll bar, and fills
# with it (whole host runs, timed for comparison only).
# Prints
#   dialog-open N/1=X     the goal is 5 or less
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
count=10000
runs=3
build=""

fail() {
  echo "dialog_open.sh: $*" >&2
  exit 1
}

while [ $# -gt 0 ]; do
  case "$1" in
    --tiny) count=100; runs=1 ;;
    --count) count=${2:-}; shift ;;
    --runs) runs=${2:-}; shift ;;
    --build) build=$(realpath -m "${2:-}"); shift ;;
    *) fail "unknown argument $1 (see the head of this script)" ;;
  esac
  shift
done
[[ $count =~ ^[1-9][0-9]*$ ]] && [ "$count" -le 99999 ] || fail "--count needs 1..99999"
[[ $runs =~ ^[1-9][0-9]*$ ]] || fail "--runs needs a count"

work=$(mktemp -d /tmp/patchwerk-dialog-XXXXXX)
trap 'rm -rf "$work"' EXIT
. "$here/bench/host_lib.sh"
make_plugin_folder
python3 "$here/bench/make_inputs.py" image "$work/small.png" 16 16 || fail "cannot write the image"

ready_seconds() {  # patterns: best of $runs
  local patterns=$1 times=() t r
  use_collection Bench "$patterns"
  for ((r = 1; r <= runs; r++)); do
    host_run "$work/host.log" --accept --time run "$work/small.png" "$work/out.png"
    local status=$?
    t=$(value_of "$work/host.log" dialog-ready-seconds)
    if [ $status -ne 0 ] || [ -z "$t" ]; then
      cat "$work/host.log" >&2
      fail "the dialog with $patterns patterns did not open and close (exit $status)"
    fi
    times+=("$t")
  done
  printf '%s\n' "${times[@]}" | best
}

one=$(ready_seconds 1) || exit 1
many=$(ready_seconds "$count") || exit 1

# Far enough down to need scrolling, near enough for the driver's clicks on
# the scroll arrow; in a short list and in the long one. The driver finds the
# item by reading every item's text, three calls into the dialog's thread
# each, so the long list's run also holds that reading.
far=$((count < 120 ? count : 120))
short=$((count < 200 ? count : 200))
select_seconds() {  # patterns
  use_collection Bench "$1"
  local name begin end
  name=$(printf 'Muster %05d' "$far")
  begin=$(date +%s%N)
  host_run "$work/host.log" --select "$name" --accept run "$work/small.png" "$work/out.png" ||
    { cat "$work/host.log" >&2; fail "could not select '$name' in the list of $1"; }
  end=$(date +%s%N)
  awk -v b="$begin" -v e="$end" 'BEGIN { printf "%.3f\n", (e - b) / 1e9 }'
}
select_short=$(select_seconds "$short") || exit 1
select_long=$select_short
if [ "$short" != "$count" ]; then
  select_long=$(select_seconds "$count") || exit 1
fi

echo "dialog-ready-seconds patterns=1 $one (best of $runs)"
echo "dialog-ready-seconds patterns=$count $many (best of $runs)"
if [ "$short" != "$count" ]; then
  echo "scroll-and-select pattern=$far host-run-seconds patterns=$short $select_short patterns=$count $select_long"
else
  echo "scroll-and-select pattern=$far host-run-seconds patterns=$count $select_long"
fi
echo "dialog-open $count/1=$(ratio "$many" "$one")"
