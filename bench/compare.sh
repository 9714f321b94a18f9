#!/usr/bin/env bash
# The plug-in's fill as a host runs it, against ImageMagick tiling the same
# tile into the same size, and against memcpy and the write limit of the same
# bytes, in one run.
#
#   bench/compare.sh [--tiny] [--size WxH] [--runs N] [--build DIR] [--native-build DIR]
#
#   --size WxH          the image (default 8000x8000, RGB)
#   --runs N            best of N for each program (default 3)
#   --build DIR         a Windows build folder holding patchwerk-host.exe and
#                       Patchwerk.qpf; without it the launcher ./patchwerk
#                       builds build/windows and runs from there
#   --native-build DIR  the optimised native build for fill_bench (default
#                       build/bench, configured when missing)
#   --tiny              64x48, one run: proves that it works
#
# The host gets a batch of two pairs: the first (a small image) opens the
# dialog, which the dialog driver closes with "&Füllen"; the second fills the
# large image with the pattern chosen there, without a dialog. Its line
# "pair=2 filter-seconds=X" is the time of the prepare, start and finish
# calls alone: no decoding, no encoding, no dialog. ImageMagick tiles without
# writing a file (`convert -size WxH tile:TILE null:`), as a whole process.
# Prints
#   host-filter/imagemagick-tile=X    the goal is 0.2 or less
#   host-filter/memcpy=X              memcpy reads a source too
#   host-filter/write-limit=X         1 is the machine's speed of writing the bytes
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
size=8000x8000
runs=3
build=""
native="$here/build/bench"
tiny=0
convert=/usr/bin/convert  # Debian's ImageMagick (/usr/local/bin may hold a stand-in)

fail() {
  echo "compare.sh: $*" >&2
  exit 1
}

while [ $# -gt 0 ]; do
  case "$1" in
    --tiny) tiny=1; size=64x48; runs=1 ;;
    --size) size=${2:-}; shift ;;
    --runs) runs=${2:-}; shift ;;
    --build) build=$(realpath -m "${2:-}"); shift ;;
    --native-build) native=$(realpath -m "${2:-}"); shift ;;
    *) fail "unknown argument $1 (see the head of this script)" ;;
  esac
  shift
done
[[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || fail "--size needs WxH"
width=${BASH_REMATCH[1]}
height=${BASH_REMATCH[2]}
[[ $runs =~ ^[1-9][0-9]*$ ]] || fail "--runs needs a count"
[ -x "$convert" ] || fail "ImageMagick is missing: $convert (scripts/setup.sh installs it)"

work=$(mktemp -d /tmp/patchwerk-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT
. "$here/bench/host_lib.sh"
make_plugin_folder
tile_size=5
use_collection Bench 1 --size $tile_size
inputs="$here/bench/make_inputs.py"
python3 "$inputs" tile "$work/tile.png" $tile_size &&
  python3 "$inputs" image "$work/small.png" 16 16 &&
  python3 "$inputs" image "$work/big.png" "$width" "$height" || fail "cannot write the images"

# --- the host -------------------------------------------------------------------
host_times=()
for ((r = 1; r <= runs; r++)); do
  log="$work/host.log"
  rm -f "$work/big_out.png"
  host_run "$log" --accept --time run "$work/small.png" "$work/small_out.png" \
    "$work/big.png" "$work/big_out.png"
  status=$?
  t=$(value_of "$log" "pair=2 filter-seconds")
  if [ $status -ne 0 ] || [ -z "$t" ] || [ ! -s "$work/big_out.png" ]; then
    cat "$log" >&2
    fail "the host run failed (exit $status)"
  fi
  host_times+=("$t")
done
host=$(printf '%s\n' "${host_times[@]}" | best)

# The fill must be the tiling of the tile: compare a corner of the output.
corner=$((width < 24 ? width : 24))x$((height < 24 ? height : 24))+0+0
made=$("$convert" "$work/big_out.png" -crop "$corner" -depth 8 rgb:- | md5sum)
wanted=$("$convert" -size "${width}x${height}" "tile:$work/tile.png" -crop "$corner" -depth 8 rgb:- | md5sum)
[ "$made" = "$wanted" ] || fail "the host's fill is not the tiling of the tile"

# --- ImageMagick ------------------------------------------------------------------
seconds_of() {
  local begin end
  begin=$(date +%s%N)
  "$@" >/dev/null 2>&1 || return 1
  end=$(date +%s%N)
  awk -v b="$begin" -v e="$end" 'BEGIN { printf "%.6f\n", (e - b) / 1e9 }'
}
magick_best() {
  local times=() t
  for ((r = 1; r <= runs; r++)); do
    t=$(seconds_of "$convert" "$@" -size "${width}x${height}" "tile:$work/tile.png" null:) ||
      fail "ImageMagick failed to tile ${width}x${height}"
    times+=("$t")
  done
  printf '%s\n' "${times[@]}" | best
}
magick=$(magick_best)
magick_one=$(magick_best -limit thread 1)
threads=$("$convert" -list resource | sed -n 's/^ *Thread: *\([0-9]*\).*/\1/p')

# --- memcpy of the same bytes, natively --------------------------------------------
if [ ! -x "$native/bench/fill_bench" ]; then
  { cmake -S "$here" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPATCHWERK_SANITIZE=OFF &&
    cmake --build "$native" --target fill_bench; } >"$work/native.log" 2>&1 ||
    { tail -n 30 "$work/native.log" >&2; fail "cannot build fill_bench in $native"; }
fi
min_time=0.2
[ $tiny = 1 ] && min_time=0.001
"$native/bench/fill_bench" --area "$size" --planes 3 --size $tile_size \
  --benchmark_min_time=$min_time --benchmark_color=false >"$work/fill.log" 2>&1 ||
  { cat "$work/fill.log" >&2; fail "fill_bench failed"; }
memcpy=$(value_of "$work/fill.log" "memcpy-seconds planes=3 area=${size}")
write_limit=$(value_of "$work/fill.log" "write-limit-seconds planes=3 area=${size}")
native_ratio=$(grep '^ratio ' "$work/fill.log")
[ -n "$memcpy" ] && [ -n "$write_limit" ] || fail "fill_bench printed no memcpy or write-limit time"

echo "image ${width}x${height} RGB, tile ${tile_size}x${tile_size}, best of $runs"
echo "host-filter-seconds=$host (pair 2 of the batch, under Wine)"
echo "imagemagick-tile-seconds=$magick ($threads threads; one thread: $magick_one)"
echo "memcpy-seconds=$memcpy (native, the same bytes)"
echo "write-limit-seconds=$write_limit (native, non-temporal stores of the same bytes)"
echo "native $native_ratio"
echo "host-filter/imagemagick-tile=$(ratio "$host" "$magick")"
echo "host-filter/imagemagick-tile-1-thread=$(ratio "$host" "$magick_one")"
echo "host-filter/memcpy=$(ratio "$host" "$memcpy")"
echo "host-filter/write-limit=$(ratio "$host" "$write_limit")"
