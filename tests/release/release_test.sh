#!/usr/bin/env bash
# The Windows release as a user gets it: CPack makes
# Patchwerk-VERSION-win32.zip from the build; it holds exactly the stripped
# plug-in with its version resource, the install notes (German in
# Windows-1252, English) and the licence; and the library, unzipped alone
# into a new folder, loads in the host and fills docs/photo.png as the
# README's command does (docs/filled.png, pixel for pixel).
#
#   tests/release/release_test.sh BUILD VERSION HOST
set -uo pipefail
build=$1 version=$2 host=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/patchwerk-release-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
. "$root/host/cli_test_lib.sh"  # check

name=Patchwerk-$version-win32
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1)
check "cpack makes $name.zip" [ -f "$work/out/$name.zip" ] || {
  cat "$work/cpack.log" >&2
  exit 1
}
mkdir "$work/unzipped"
(cd "$work/unzipped" && cmake -E tar xf "$work/out/$name.zip")
files=$(cd "$work/unzipped" && find . -type f | sort | tr '\n' ' ')
check "the zip holds the plug-in, two notes and the licence in $name/ ($files)" \
  [ "$files" = "./$name/LICENSE.txt ./$name/LIESMICH.txt ./$name/Patchwerk.qpf ./$name/README.txt " ]
dir=$work/unzipped/$name
qpf=$dir/Patchwerk.qpf

no_symbols() { i686-w64-mingw32-nm "$qpf" 2>&1 | grep -q "no symbols"; }
check "the plug-in is stripped" no_symbols
check "the plug-in is smaller than the built one" \
  [ "$(stat -c %s "$qpf")" -lt "$(stat -c %s "$build/Patchwerk.qpf")" ]
version_strings=$(strings -n 3 -el "$qpf")
for wanted in FileVersion "$version" OriginalFilename Patchwerk.qpf ProductName; do
  check "the version resource holds '$wanted'" grep -qx -- "$wanted" <<<"$version_strings"
done

german() { iconv -f CP1252 -t UTF-8 "$dir/LIESMICH.txt" | grep -q "müssen in diesem"; }
check "LIESMICH.txt is German in Windows-1252" german
for note in LIESMICH.txt README.txt; do
  check "$note names the version" grep -q "^Patchwerk $version" "$dir/$note"
  check "$note has Windows line ends" [ "$(grep -c $'\r$' "$dir/$note")" = "$(grep -c '' "$dir/$note")" ]
  check "$note says where the collections live" grep -q "Patchwerk -Sammlungen" "$dir/$note"
done
check "LICENSE.txt is the MIT licence" grep -q "^MIT License" "$dir/LICENSE.txt"
check "LICENSE.txt has Windows line ends" \
  [ "$(grep -c $'\r$' "$dir/LICENSE.txt")" = "$(grep -c '' "$dir/LICENSE.txt")" ]
check "README.txt names the 32-bit editor and Windows Vista" \
  bash -c 'grep -q "32-bit image editor" "$1" && grep -q "Windows Vista or later" "$1"' _ \
  "$dir/README.txt"
check "LIESMICH.txt names them too" \
  bash -c 'iconv -f CP1252 -t UTF-8 "$1" | grep -q "32-Bit-Bildbearbeitungsprogramm" &&
    grep -q "Windows Vista oder neuer" "$1"' _ "$dir/LIESMICH.txt"

# The header claims the Windows that its imports need (GetTickCount64: Vista).
header=$(i686-w64-mingw32-objdump -p "$qpf")
check "it imports GetTickCount64" grep -q "GetTickCount64" <<<"$header"
for field in MajorOSystemVersion MajorSubsystemVersion; do
  check "$field is 6 (Vista)" grep -qE "^$field[[:space:]]+6$" <<<"$header"
done
# Every resource is tagged German (Germany), as its texts are.
languages=$(python3 "$root/tests/release/resource_languages.py" "$qpf")
check "every resource is German, 0407 ($languages)" [ "$languages" = 0407 ]

# The library alone in a folder of its own: the plug-in makes its default
# collection there and fills.
alone=$work/alone
mkdir "$alone"
cp "$qpf" "$alone/"
windows() { local p=$1; echo "Z:${p//\//\\}"; }
timeout -k 5 120 "$root/scripts/wine-run" "$host" --plugin "$(windows "$alone/Patchwerk.qpf")" \
  run "$(windows "$root/docs/photo.png")" "$(windows "$work/filled.png")" \
  --color 200,120,40 --area 20,16,140,112 --accept >"$work/host.log" 2>&1
status=$?
check "the unzipped plug-in loads and fills in the host (status $status: $(head -c 300 "$work/host.log"))" \
  [ $status = 0 ]
same() {
  [ -f "$work/filled.png" ] && [ "$(convert "$work/filled.png" -depth 8 rgb:- | md5sum)" = \
    "$(convert "$root/docs/filled.png" -depth 8 rgb:- | md5sum)" ]
}
check "its fill is the README's picture, pixel for pixel" same
check "it made its collection beside itself" [ -f "$alone/Patchwerk -Sammlungen/Sammlung.col" ]

if [ $failed -gt 0 ]; then
  echo "release_test: $failed failed" >&2
  exit 1
fi
echo "release_test: all passed"
