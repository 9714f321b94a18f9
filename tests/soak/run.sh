#!/usr/bin/env bash
# A long random soak of the real dialog under Wine and Xvfb.
#
#   tests/soak/run.sh [SOAK OPTIONS] [ACTIONS [SEED [RUNS]]]
#
# Defaults: 10000 actions, a seed from the clock, 50 dialog runs. Options go
# to soak.exe as they are (--plugin PATH). Builds the Windows build when
# needed (BUILD, default build/soak-win) and runs in a Wine prefix of its own
# (WINEPREFIX, default build/soak-wineprefix, made on first use), since the
# soak takes the keyboard and the pointer of its display. The log goes to SOAK_LOG (default BUILD/soak-SEED.log), one line
# per action, and its summary to the terminal; the exit status is the soak's.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD:-$root/build/soak-win}
export WINEPREFIX=${WINEPREFIX:-$root/build/soak-wineprefix}
. "$root/scripts/wine-env.sh"

options=()
while [[ $# -gt 0 && $1 == --* ]]; do
  options+=("$1")
  if [[ $1 == --plugin ]]; then
    options+=("$2")
    shift
  fi
  shift
done
actions=${1:-10000}
seed=${2:-$(date +%s)}
runs=${3:-50}

if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
fi
cmake --build "$build" --target soak >/dev/null

# Made and its server ended before the first run: a server still busy with
# the making would keep the first dialog from opening.
wine_env_ready

log=${SOAK_LOG:-$build/soak-$seed.log}
echo "soak: $actions actions, seed $seed, $runs runs; log $log"
# Straight into the log file, so that it can be followed while the soak
# runs (a pipe would be held open by Wine's lingering processes).
status=0
"${wine_env_xvfb_run[@]}" wine "$build/soak.exe" "${options[@]}" "$actions" "$seed" "$runs" >"$log" 2>&1 ||
  status=$?
grep -a '^soak: \|^FAILED' "$log" | tail -4 || true
exit "$status"
