#!/usr/bin/env bash
# The user's whole command against libvips and ImageMagick doing the same:
# read a photo-like PNG, fill the whole image or a small area with the same
# 5x5 tile, write a PNG. The three outputs are compared pixel for pixel.
# The encoders' settings differ, so every file's size is printed beside the
# times: patchwerk's own encoder chooses its level and row filters (None or
# Up); libvips writes level 6 without filters (what GDI+ wrote before);
# ImageMagick writes level 6 with its own choice of filters (it takes no
# order to leave them out).
#
#   bench/peers.sh [--tiny] [--sizes "WxH ..."] [--runs N]
#
#   --sizes   the images (default "256x256 1000x1000 4000x3000 8000x8000")
#   --runs N  rounds; each runs the three programs once, in turn, and the
#             medians are compared (default 5)
#   --tiny    one 64x48 image, one round: proves that it works
#
# patchwerk: ./patchwerk --plugin-dir DIR run IN OUT --accept [--area T,L,B,R],
#            as a user types it, on a plug-in folder whose remembered
#            collection holds the one pattern
# vips:      vips replicate (the tile to the area), vips insert (into the
#            photo, written as the PNG); the intermediate in /dev/shm
# imagemagick: convert IN ( -size WxH tile:TILE ) -composite PNG24:OUT
# Prints the fixed cost of a run (fixed-seconds), then per case (the whole
# image, and an area of up to 256x256 at up to 1000,1000, inside the image):
#   e2e case=WxH-whole patchwerk/vips=X patchwerk/imagemagick=Y
#   memory case=WxH-whole host-peak/image=Z   (the host's peak working set
#                                              against one copy of the image)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sizes="256x256 1000x1000 4000x3000 8000x8000"
runs=5
tiny=0
convert=/usr/bin/convert  # Debian's ImageMagick (/usr/local/bin may hold a stand-in)
fail() {
  echo "peers.sh: $*" >&2
  exit 1
}
while [ $# -gt 0 ]; do
  case "$1" in
    --tiny) tiny=1; sizes=64x48; runs=1 ;;
    --sizes) sizes=${2:-}; shift ;;
    --runs) runs=${2:-}; shift ;;
    *) fail "unknown argument $1 (see the head of this script)" ;;
  esac
  shift
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || fail "--runs needs a count"
bash "$here/scripts/setup.sh" test >/dev/null || fail "cannot install libvips, ImageMagick, hyperfine"
[ -x "$convert" ] || fail "ImageMagick is missing: $convert (scripts/setup.sh installs it)"
command -v vips >/dev/null || fail "libvips is missing: vips (scripts/setup.sh test installs it)"

work=$(mktemp -d /tmp/patchwerk-peers-XXXXXX)
scratch=$work
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch=$(mktemp -d /dev/shm/patchwerk-peers-XXXXXX)
trap 'rm -rf "$work" "$scratch"' EXIT
build=""
. "$here/bench/host_lib.sh"
. "$here/bench/interleaved.sh"
# The launcher runs as a user runs it: with its own display when there is none.
display_wrap=()
make_plugin_folder
tile_size=5
use_collection Bench 1 --size $tile_size
python3 "$here/bench/make_inputs.py" tile "$work/tile.png" $tile_size || fail "cannot write the tile"

# A photo-like RGB image: smooth shapes at three scales and sensor noise.
make_photo() {  # path width height
  local v="$scratch/photo" s
  for s in 1 2 3; do
    vips perlin "$v$s.v" "$2" "$3" --cell-size $((s * 96)) --seed $s || return 1
  done
  vips bandjoin "$v""1.v $v""2.v $v""3.v" "$v.v" &&
    vips linear "$v.v" "$v-l.v" "90 80 70" "128 120 110" &&
    vips gaussnoise "$v-n.v" "$2" "$3" --sigma 3 &&
    vips add "$v-l.v" "$v-n.v" "$v-s.v" &&
    vips cast "$v-s.v" "$v-c.v" uchar &&
    vips pngsave "$v-c.v" "$1" --compression 6 --filter none
  local status=$?
  rm -f "$v"*.v
  return $status
}

# The three programs, each filling rows top..top+h-1, columns left..left+w-1.
run_patchwerk() {  # in out top left h w width height [host options]
  local area=()
  [ "$5x$6" = "$8x$7" ] || area=(--area "$3,$4,$(($3 + $5)),$(($4 + $6))")
  timeout -k 10 600 "$here/patchwerk" --plugin-dir "$plug" run "$1" "$2" --accept "${area[@]}" \
    "${@:9}"
}
run_vips() {
  local across=$((($6 + tile_size - 1) / tile_size)) down=$((($5 + tile_size - 1) / tile_size))
  vips replicate "$work/tile.png" "$scratch/tiled.v" $across $down &&
    vips extract_area "$scratch/tiled.v" "$scratch/area.v" 0 0 "$6" "$5" &&
    vips insert "$1" "$scratch/area.v" "$2[compression=6,filter=none]" "$4" "$3"
  local status=$?
  rm -f "$scratch/tiled.v" "$scratch/area.v"
  return $status
}
# Debian's policy limits ImageMagick's pixel cache to 256 MiB of memory and
# 1 GiB of disk, too little for 8000x8000: room for it to work in memory.
mkdir "$work/magick" && cat >"$work/magick/policy.xml" <<'EOF'
<policymap>
  <policy domain="resource" name="memory" value="8GiB"/>
  <policy domain="resource" name="map" value="16GiB"/>
  <policy domain="resource" name="area" value="4GP"/>
  <policy domain="resource" name="disk" value="16GiB"/>
</policymap>
EOF
run_imagemagick() {
  MAGICK_CONFIGURE_PATH="$work/magick" "$convert" "$1" \( -size "$6x$5" "tile:$work/tile.png" \) -geometry "+$4+$3" -composite \
    -define png:compression-level=6 "PNG24:$2"
}

# A script that runs one of the programs above with these arguments.
program_script() {  # file, function, arguments...
  local file=$1
  shift
  { declare -p here work scratch plug tile_size convert
    declare -f run_patchwerk run_vips run_imagemagick
    printf '%q ' "$@"
    echo
  } >"$file"
}

# Pixel for pixel, through libvips: ImageMagick's compare would need room for
# two large images in its pixel cache.
same_pixels() {  # a b
  local fewest
  fewest=$(vips relational "$1" "$2" "$scratch/equal.v" equal && vips min "$scratch/equal.v")
  rm -f "$scratch/equal.v"
  [ "${fewest%%.*}" = 255 ] || fail "$(basename "$1") and $(basename "$2") differ in their pixels"
}

# The first run builds and installs what the launcher needs: untimed. The
# next ones, on a 16x16 image, are the fixed cost of a run.
python3 "$here/bench/make_inputs.py" image "$work/warm.png" 16 16 &&
  run_patchwerk "$work/warm.png" "$work/warm_out.png" 0 0 16 16 16 16 >"$work/warm.log" 2>&1 ||
  { cat "$work/warm.log" >&2; fail "the launcher could not fill an image"; }
program_script "$work/warm.sh" run_patchwerk "$work/warm.png" "$work/warm_out.png" 0 0 16 16 16 16
fixed=$(interleaved_medians "$runs" "$work" fixed "$work/warm.sh") ||
  fail "the launcher could not fill an image"
echo "fixed-seconds=${fixed#fixed } (the whole command on a 16x16 image, median of $runs)"

for size in $sizes; do
  [[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || fail "sizes are WxH, not $size"
  width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
  in="$work/photo-$size.png"
  make_photo "$in" "$width" "$height" || fail "cannot make the photo $size"
  short=$((width < height ? width : height))
  area_edge=$((short / 2 < 256 ? short / 2 : 256)) area_at=$((short / 4 < 1000 ? short / 4 : 1000))
  for kind in whole area; do
    if [ $kind = whole ]; then
      geometry=(0 0 "$height" "$width")
    else
      geometry=($area_at $area_at $area_edge $area_edge)
    fi
    out="$work/$size-$kind"
    program_script "$work/p.sh" run_patchwerk "$in" "$out-patchwerk.png" "${geometry[@]}" \
      "$width" "$height"
    program_script "$work/v.sh" run_vips "$in" "$out-vips.png" "${geometry[@]}"
    program_script "$work/m.sh" run_imagemagick "$in" "$out-imagemagick.png" "${geometry[@]}"
    medians=$(interleaved_medians "$runs" "$work" p "$work/p.sh" v "$work/v.sh" m "$work/m.sh") ||
      fail "a program failed on $size $kind"
    p=$(awk '$1 == "p" { print $2 }' <<<"$medians")
    v=$(awk '$1 == "v" { print $2 }' <<<"$medians")
    m=$(awk '$1 == "m" { print $2 }' <<<"$medians")
    same_pixels "$out-patchwerk.png" "$out-vips.png"
    same_pixels "$out-patchwerk.png" "$out-imagemagick.png"
    echo "seconds case=$size-$kind patchwerk=$p vips=$v imagemagick=$m" \
      "bytes patchwerk=$(stat -c %s "$out-patchwerk.png") vips=$(stat -c %s "$out-vips.png")" \
      "imagemagick=$(stat -c %s "$out-imagemagick.png")"
    echo "e2e case=$size-$kind patchwerk/vips=$(ratio "$p" "$v") patchwerk/imagemagick=$(ratio "$p" "$m")"
    # The host's peak memory against one copy of the image, in a run of its own.
    run_patchwerk "$in" "$out-patchwerk.png" "${geometry[@]}" "$width" "$height" --time \
      >"$work/memory.log" 2>&1 || fail "patchwerk failed on $size $kind"
    peak=$(tr -d '\r' <"$work/memory.log" | sed -n 's/.*peak-working-set-bytes=\([0-9]*\).*/\1/p')
    echo "memory case=$size-$kind host-peak/image=$(ratio "${peak:-0}" $((width * height * 3)))"
    rm -f "$out"-*.png
  done
  rm -f "$in"
done
