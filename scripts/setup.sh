#!/usr/bin/env bash
# Installs what is missing from Debian's packages.
#
#   scripts/setup.sh run    what ./patchwerk needs: building the plug-in and
#                           the host, and running them under Wine and Xvfb
#   scripts/setup.sh gimp   what ./patchwerk gimp-install needs: the native
#                           build of the core and libgimp2.0-dev
#   scripts/setup.sh test   what run needs and what ./test needs besides: the
#                           native build, GoogleTest, benchmarks, fuzzing,
#                           ImageMagick, libvips (bench/peers.sh), GIMP,
#                           libgimp2.0-dev and xdotool (the GIMP plug-in's
#                           tests), xclip (tests/xclip)
#
# Safe to run again at any time: one package query, and an install only of
# what is missing. The Wine prefixes are made by their users (wine_env_ready
# in scripts/wine-env.sh).
set -euo pipefail

# g++, libpng and stb_image build the native pattern tool (./patchwerk show,
# export, import); zlib inflates .kpl palettes, natively and in the plug-in,
# and zlib for mingw serves the host's PNG codec.
run_pkgs=(cmake ninja-build g++-mingw-w64-i686 mingw-w64-i686-dev wine wine32:i386 xvfb xauth x11-utils
  g++ libpng-dev libstb-dev zlib1g-dev libz-mingw-w64-dev)
gimp_pkgs=(cmake ninja-build g++ pkg-config libpng-dev libstb-dev libgimp2.0-dev)
# libpng-tools (pngfix) checks the host's PNGs; hyperfine times the benchmarks.
test_pkgs=(g++ googletest libgtest-dev libgmock-dev libbenchmark-dev imagemagick clang
  libclang-rt-14-dev llvm python3 libvips-tools clang-format xclip libpng-tools hyperfine gimp xdotool
  "${gimp_pkgs[@]}")

case "${1:-test}" in
  run) need_pkgs=("${run_pkgs[@]}") ;;
  gimp) need_pkgs=("${gimp_pkgs[@]}") ;;
  test) need_pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}") ;;
  *)
    echo "usage: scripts/setup.sh run|gimp|test" >&2
    exit 2
    ;;
esac

# One query for all of them; a package dpkg has never heard of is missing too.
installed=$(dpkg-query -W -f='${Package}:${Architecture} ${Status}\n' "${need_pkgs[@]}" 2>/dev/null |
  sed -n 's/ install ok installed$//p' || true)
missing=()
for p in "${need_pkgs[@]}"; do
  case "$p" in
    *:*) grep -qx "$p" <<<"$installed" || missing+=("$p") ;;
    *) grep -q "^$p:" <<<"$installed" || missing+=("$p") ;;
  esac
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "setup: installing ${missing[*]} (once, about a minute)" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
# Another apt may hold the lock for a while: wait for it rather than fail.
apt=(apt-get -o DPkg::Lock::Timeout=600 -qq)
$sudo "${apt[@]}" update
DEBIAN_FRONTEND=noninteractive $sudo "${apt[@]}" install -y --no-install-recommends \
  "${missing[@]}" >/dev/null
