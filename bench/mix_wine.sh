#!/usr/bin/env bash
# Times the mixed generation as the plug-in runs it: mix_bench of the Windows
# build (32-bit, mingw) under Wine, with --time-only (no ImageMagick there).
#
#   bench/mix_wine.sh [--build DIR]     DIR: a Windows build folder (default build/windows)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/windows"
fail() {
  echo "mix_wine: $*" >&2
  exit 1
}
while [ $# -gt 0 ]; do
  case "$1" in
    --build)
      [ $# -gt 1 ] || fail "--build needs a folder"
      build=$2
      shift 2 ;;
    *) fail "usage: bench/mix_wine.sh [--build DIR]" ;;
  esac
done
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-i686.cmake" >/dev/null || fail "cannot configure $build"
fi
cmake --build "$build" -j8 --target mix_bench >/dev/null || fail "cannot build mix_bench in $build"
. "$here/scripts/wine-env.sh"
wine_env_ready || fail "cannot make the Wine prefix $WINEPREFIX"
# Wine's Z: drive is the Linux root.
table=$(realpath "$here/bench/cga16.act")
exec "$here/scripts/wine-run" "$build/bench/mix_bench.exe" --time-only --table "Z:${table//\//\\}"
