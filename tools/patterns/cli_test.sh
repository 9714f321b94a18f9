#!/usr/bin/env bash
# patchwerk-patterns on the command line: help, usage errors (2), file
# problems (3) with the user's own paths in the messages, show's output, and
# an export and import through relative paths, a killed export.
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
# Each usage error: status 2 and one line that names the fault.
while IFS='|' read -r args says; do
  # shellcheck disable=SC2086
  run --plugin-dir plug $args
  check "usage error: '$args'" status_is 2
  check "usage error '$args': one line" [ "$(grep -c '' err)" = 1 ]
  check "usage error '$args': says '$says'" has err "$says"
done <<'EOF'
|no command given
frob|unknown command frob
show a b|show takes at most one COLLECTION
export Farben|export needs COLLECTION and DIR
import Farben|import needs COLLECTION and at least one FILE
--scale 2 show|--scale belongs to export and import
export Farben d --scale 0|not 0
import Farben d.png --scale x|not x
--palette p show|--palette belongs to import
--bogus show|unknown option --bogus
export Farben -|not into -
EOF
check "export to - made no folder" [ ! -e - ]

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
check "and the collections there are" has err 'there are "Farben", "Leer")'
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
mkdir -p "plug2/Patchwerk -Sammlungen"
cp "plug/Patchwerk -Sammlungen/Leer.col" "plug2/Patchwerk -Sammlungen/"
run --plugin-dir plug2 import Leer kacheln/Vier.png --scale 5
check "import --scale 5 reads the enlarged tile back" has out "kacheln/Vier.png -> Vier"
run --plugin-dir plug2 import Leer kacheln/Vier.png --scale 3
check "a scale that does not divide it is refused" status_is 3
check "naming it" has err "kacheln/Vier.png is 10x10 pixels, not a multiple of --scale 3"
run --plugin-dir plug2 import Leer kacheln/Vier.pat
check "a GIMP pattern is imported" has out "kacheln/Vier.pat -> Vier_1"
run --plugin-dir plug2 show Leer
check "both have the exported cells" [ "$(grep -c '#FFFFFF #FFCCFF' out)" = 2 ]
cp kacheln/Vier.pat "Ωmega.pat"
run --plugin-dir plug2 import Leer "Ωmega.pat"
check "a character outside Windows-1252 becomes ?" has out "Ωmega.pat -> ?mega"
check "and it says so" has err "Ωmega.pat: characters that Windows-1252 lacks became '?'"
head -c 30 kacheln/Vier.pat >short.pat
run --plugin-dir plug2 import Leer short.pat
check "a cut GIMP pattern is refused" has err "short.pat is a damaged GIMP pattern"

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

# new, rename, delete and import --create: the dialog's name checks, in its words.
mkdir -p sammeln
while IFS='|' read -r status args says; do
  read -ra words <<<"$args"
  run --plugin-dir sammeln "${words[@]}"
  check "'$args': status $status" status_is "$status"
  check "'$args': says '$says'" has "$([ "$status" = 0 ] && echo out || echo err)" "$says"
done <<'EOF'
0|new Haus|sammeln/Patchwerk -Sammlungen/Haus.col
2|new haus|"haus": Es gibt bereits eine Sammlung mit diesem Namen.
2|new a:b|"a:b": Der Sammlungsname darf keine Schrägstriche
2|new nul.txt|"nul.txt": Der Sammlungsname darf keine Schrägstriche
2|new Ωmega|"Ωmega": the plug-in's names are Windows-1252
0|rename Haus HAUS|Haus.col -> sammeln/Patchwerk -Sammlungen/HAUS.col
0|new Garten|Garten.col
2|rename HAUS garten|"garten": Es gibt bereits eine Sammlung mit diesem Namen.
3|rename Fehlt Neu|there is no collection "Fehlt"
3|import Teich flach/Vier.png|(import --create makes it)
3|import Teich kacheln/Vier.png --create|nothing imported; Teich is not made
0|import Teich flach/Vier.png --create|flach/Vier.png -> Vier
0|delete Garten|Garten.col
3|delete Garten|there is no collection "Garten"
EOF
run --plugin-dir sammeln new ''
check "an empty name: status 2" status_is 2
check "an empty name: the dialog's words" has err "Der Name muß aus mindestens einem Zeichen bestehen"
run --plugin-dir sammeln show
check "what is left: HAUS and Teich" [ "$(cat out)" = "HAUS  (0)
Teich  (1)" ]
run --plugin-dir sammeln show Teich
check "the made collection holds the import" has out "  #FFFFFF #FFCCFF"

# Pattern names that Windows refuses as file names.
python3 - <<'PY'
import struct
record = open("plug/Patchwerk -Sammlungen/Farben.col", "rb").read()[4:4 + 812]
out = struct.pack(">i", 2)
for k, n in enumerate([b"a:b?c", b"CON", b"Ende."]):
    r = bytearray(record)
    r[0:32] = (bytes([len(n)]) + n + b"\0" * 32)[:32]
    r[804:808] = struct.pack(">i", k + 1)
    out += bytes(r)
open("plug/Patchwerk -Sammlungen/Namen.col", "wb").write(out)
PY
run --plugin-dir plug export Namen namen
check "export of names Windows refuses" status_is 0
for f in a_b_c.png _CON.png Ende_.png; do check "export names it $f" test -f "namen/$f"; done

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

# kill -9 during an export: every tile there is whole (a PNG ends in its IEND
# chunk), and the next export leaves no temporary file behind.
python3 - <<'PY'
import struct
cells = b"".join(struct.pack(">i", k % 216) + struct.pack("<HHH", 255, 51 * (k % 6), 0) + b"\0\0"
                 for k in range(64))
records = b""
for i in range(400):
    name = ("Muster %03d" % i).encode()
    records += (bytes([len(name)]) + name + b"\0" * 32)[:32] + cells + struct.pack(">iii", 0, i + 1, 8)
open("plug/Patchwerk -Sammlungen/Viele.col", "wb").write(struct.pack(">i", 2) + records)
PY
: >out  # emptied before the export starts, which the wait below watches
"$tool" --plugin-dir plug export Viele viele --scale 64 >out 2>err &
export_pid=$!
until [ -s out ] || ! kill -0 $export_pid 2>/dev/null; do sleep 0.01; done
kill -KILL $export_pid 2>/dev/null
wait $export_pid 2>/dev/null
whole_pngs() {
  python3 - "$@" <<'PY'
import sys
iend = bytes.fromhex("0000000049454e44ae426082")
bad = [f for f in sys.argv[1:] if not open(f, "rb").read().endswith(iend)]
print("cut:", *bad, file=sys.stderr) if bad else None
sys.exit(1 if bad else 0)
PY
}
check "a killed export leaves only whole tiles" whole_pngs viele/*.png
run --plugin-dir plug export Viele viele
check "the next export" status_is 0
check "leaves no temporary file" bash -c '! compgen -G "viele/*.tmp" >/dev/null'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
