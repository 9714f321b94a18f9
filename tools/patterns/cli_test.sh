#!/usr/bin/env bash
# patchwerk-patterns on the command line: help, usage errors (2), file
# problems (3) with the user's own paths in the messages, show's output, and
# an export and import through relative paths.
#
#   cli_test.sh TOOL
set -uo pipefail
tool=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
passed=0 failed=0
check() {
  local what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $what" >&2; fi
}
run() { "$tool" "$@" >out 2>err; rc=$?; }
status_is() { [ "$rc" -eq "$1" ] || { echo "  exit $rc, wanted $1" >&2; cat out err >&2; false; }; }
has() { grep -qF -- "$2" "$1" || { echo "  $1 lacks: $2" >&2; cat "$1" >&2; false; }; }

mkdir -p "plug/Patchwerk -Sammlungen"
# One 2x2 pattern "Vier" of the web colours 0, 1, 6, 7 (column-major cells).
python3 - <<'PY'
import struct
def web(k): return (255 - 51 * (k // 36), 255 - 51 * (k // 6 % 6), 255 - 51 * (k % 6))
cells = b""
for x in range(8):
    for y in range(8):
        k = [[0, 1], [6, 7]][x % 2][y % 2]
        cells += struct.pack(">i", k) + struct.pack("<HHH", *web(k)) + b"\0\0"
name = (bytes([4]) + b"Vier" + b"\0" * 32)[:32]
open("plug/Patchwerk -Sammlungen/Farben.col", "wb").write(
    struct.pack(">i", 2) + name + cells + b"\0" * 4 + struct.pack(">ii", 1, 2))
open("plug/Patchwerk -Sammlungen/Leer.col", "wb").write(struct.pack(">i", 2))
PY

run --help
check "--help exits 0 with the usage" status_is 0
check "--help shows export" has out "export COLLECTION DIR [--scale K]"
for args in "" "frob" "show a b" "export Farben" "import Farben" "--scale 2 show" \
  "export Farben d --scale 0" "export Farben d --scale x" "--palette p show" "--bogus show"; do
  # shellcheck disable=SC2086
  run --plugin-dir plug $args
  check "usage error: '$args'" status_is 2
done

run --plugin-dir plug show
check "show lists the collections" status_is 0
check "show: Farben with 1 pattern" has out "Farben  (1)"
check "show: Leer with none" has out "Leer  (0)"
run --plugin-dir plug show Farben
check "show Farben" status_is 0
check "show: name and size" has out "Vier  2x2"
check "show: first row" has out "  #FFFFFF #FFCCFF"
check "show: second row" has out "  #FFFFCC #FFCCCC"

run --plugin-dir plug show Fehlt
check "a missing collection is a file problem" status_is 3
check "its message names the user's path" has err "plug/Patchwerk -Sammlungen/Fehlt.col"
run --plugin-dir nirgends show
check "a missing plug-in folder" status_is 3
check "named as given" has err "nirgends/Patchwerk -Sammlungen"

run --plugin-dir plug export Farben kacheln --scale 5
check "export" status_is 0
check "export: the tile" test -f kacheln/Vier.png
check "export: the GIMP pattern" test -f kacheln/Vier.pat
check "export: 10x10 pixels" [ "$(convert kacheln/Vier.png -format %wx%h info:)" = 10x10 ]
run --plugin-dir plug import Leer kacheln/Vier.png
check "the enlarged tile is refused" status_is 3
check "naming its size" has err "kacheln/Vier.png is 10x10 pixels"
run --plugin-dir plug export Farben flach
run --plugin-dir plug import Leer flach/Vier.png
check "import" status_is 0
check "import: the new name" has out "flach/Vier.png -> Vier"
run --plugin-dir plug show Leer
check "imported: same cells" has out "  #FFFFFF #FFCCFF"
convert flach/Vier.png BMP3:Vier.bmp
run --plugin-dir plug import Leer Vier.bmp
check "import of a BMP" status_is 0
check "import: a taken name" has out "Vier.bmp -> Vier_1"
run --plugin-dir plug import Leer fehlt.png
check "a missing image" status_is 3
check "named as given" has err "cannot read fehlt.png"
run --plugin-dir plug import Leer flach/Vier.png --palette fehlt.gpl
check "a missing palette" status_is 3
check "named as given" has err "fehlt.gpl"

# What is no regular file is refused at once, never read without end.
mkfifo "plug/Patchwerk -Sammlungen/Rohr.col" rohr.png
for args in "show Rohr" "import Rohr flach/Vier.png" "import Leer rohr.png" "import Leer /dev/zero" \
  "import Leer flach/Vier.png --palette /dev/zero"; do
  read -ra words <<<"$args"
  "$tool" --plugin-dir plug "${words[@]}" >out 2>err </dev/null &
  pid=$!
  for ((i = 0; i < 600; i++)); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
  kill -0 $pid 2>/dev/null && kill -9 $pid
  wait $pid
  rc=$?
  check "'$args' is refused at once as a file problem" status_is 3
done
check "a FIFO is no collection to list" bash -c '! "$1" --plugin-dir plug show | grep -q Rohr' _ "$tool"

# Control characters of a pattern's name are shown as "?", never sent raw.
python3 - <<'PY'
import struct
cells = b"".join(struct.pack(">i", 0) + bytes(8) for _ in range(64))
name = (bytes([5]) + b"a\x1b[2J" + b"\0" * 32)[:32]
open("plug/Patchwerk -Sammlungen/Steuer.col", "wb").write(
    struct.pack(">i", 2) + name + cells + b"\0" * 4 + struct.pack(">ii", 1, 2))
PY
run --plugin-dir plug show Steuer
check "a control character's name is shown with ?" has out "a?[2J  2x2"
check "and never raw" bash -c '! grep -q $'"'"'\x1b'"'"' out'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
