#!/usr/bin/env bash
# Runs at once on one plug-in folder, as a batch with `xargs -P` starts them:
# launcher runs that add a generated pattern and fill with it
# (`run IN OUT --color C --generate --accept`, each in a Wine prefix and
# server of its own) beside native imports. Every run exits 0, the collection
# holds every pattern a run filled with or imported (compared by cells), and
# no other collection file appears. Then a collection named with umlauts
# travels through the plug-in's store under Wine, list, show, import, export
# and a fill. Run by ./test after both builds; every run has a time limit.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/wine-env.sh"
. "$root/host/cli_test_lib.sh"  # check
work=$(mktemp -d /tmp/patchwerk-adds-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
plug=$work/plug
folder="$plug/Patchwerk -Sammlungen"
photo=$root/docs/photo.png
launch() {  # ./patchwerk without a display, 300 s at most
  env -u DISPLAY timeout -k 5 300 "$root/patchwerk" --plugin-dir "$plug" "$@" </dev/null
}

# A colour per run whose two nearest web colours no other run shares.
colour() {
  local k=$1 v=$((25 + 51 * ($1 % 5)))
  case $((k / 5)) in
    0) echo "$v,0,0" ;;
    1) echo "0,$v,0" ;;
    *) echo "0,0,$v" ;;
  esac
}
tile() {  # k, path: a 2x2 tile of web colours, a different one for each k
  local k=$1 a b
  a=$(((k / 6 % 6) * 51))
  b=$(((k % 6) * 51))
  /usr/bin/convert -size 2x2 "xc:rgb($a,$b,255)" -fill "rgb(255,$b,$a)" -draw 'point 0,0' "$2"
}

# Whether the collection holds, by cells, the pattern each OUT was filled with
# and each tile; and how many patterns it holds.
holds_all() {  # collection, count, then OUT and tile files
  local collection=$1 want=$2
  shift 2
  launch show "$collection" >"$work/show" 2>"$work/show.err" || return 1
  python3 - "$work/show" "$want" "$@" <<'EOF'
import subprocess, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
patterns, i = [], 0
while i < len(lines):
    n = int(lines[i].rsplit("  ", 1)[1].split("x")[0])
    rows = [[c[1:] for c in lines[i + 1 + y].split()] for y in range(n)]
    patterns.append(rows)
    i += 1 + n
def pixels(path):
    w, h = map(int, subprocess.check_output(["identify", "-format", "%w %h", path]).split())
    raw = subprocess.check_output(["/usr/bin/convert", path, "-depth", "8", "rgb:-"])
    return w, h, [["%02X%02X%02X" % tuple(raw[3 * (y * w + x):3 * (y * w + x) + 3])
                   for x in range(w)] for y in range(h)]
def tiles(rows, w, h, image):
    n = len(rows)
    return all(image[y][x] == rows[y % n][x % n] for y in range(min(h, 8)) for x in range(min(w, 8)))
ok = len(patterns) == int(sys.argv[2])
if not ok:
    print("  the collection holds %d patterns, wanted %s" % (len(patterns), sys.argv[2]), file=sys.stderr)
for path in sys.argv[3:]:
    w, h, image = pixels(path)
    if not any(len(rows) <= min(w, h) and tiles(rows, w, h, image) for rows in patterns):
        print("  no pattern of the collection fills like " + path, file=sys.stderr)
        ok = False
sys.exit(0 if ok else 1)
EOF
}
only_sammlung() {  # besides the lock's file and the planted link
  [ "$(cd "$folder" && ls | grep -v -e '^Sammlung\.col$' -e '^Patchwerk-Speichern\.lock$' \
    -e '^Patchwerk-Speichern-00000042-1\.tmp$')" = "" ] ||
    { ls "$folder" >&2; false; }
}

# Links in the place of leftovers of the preferences and of a save: every
# Wine run's start tidies up, and never touches what they point at.
echo bleibt >"$work/keep-1"
echo bleibt >"$work/keep-2"
mkdir -p "$plug"
ln -s "$work/keep-1" "$plug/Patchwerk-Voreinstellungen-00000042-1.tmp"

# The collection, with one pattern, before the runs.
tile 99 "$work/first.png"
mkdir -p "$folder"
: >"$folder/Sammlung.col"
ln -s "$work/keep-2" "$folder/Patchwerk-Speichern-00000042-1.tmp"
launch import Sammlung "$work/first.png" >/dev/null 2>"$work/err"
check "the collection is made (status $?: $(head -c 200 "$work/err"))" holds_all Sammlung 1 "$work/first.png"

expected=1
outs=("$work/first.png")
round=0
for shape in "8 0" "8 6"; do
  read -r adds imports <<<"$shape"
  round=$((round + 1))
  pids=() what=()
  for ((k = 0; k < adds; k++)); do
    out=$work/out-$round-$k.png
    launch run "$photo" "$out" --color "$(colour $((k + 8 * (round - 1))))" --generate --accept \
      >"$work/log-$round-$k" 2>&1 &
    pids+=($!) what+=("run $k")
    outs+=("$out")
  done
  for ((k = 0; k < imports; k++)); do
    tile $((k + 10 * round)) "$work/tile-$round-$k.png"
    launch import Sammlung "$work/tile-$round-$k.png" >"$work/log-$round-i$k" 2>&1 &
    pids+=($!) what+=("import $k")
    outs+=("$work/tile-$round-$k.png")
  done
  for ((j = 0; j < ${#pids[@]}; j++)); do
    wait "${pids[$j]}"
    status=$?
    check "round $round (${adds} adds, $imports imports at once): ${what[$j]} exits 0 (status $status)" [ $status = 0 ]
  done
  expected=$((expected + adds + imports))
  check "round $round: the collection holds every pattern filled with or imported" \
    holds_all Sammlung "$expected" "${outs[@]}"
  check "round $round: no other collection file, no leftover" only_sammlung
done

check "what the links point at is untouched" \
  bash -c '[ "$(cat "$1/keep-1")" = bleibt ] && [ "$(cat "$1/keep-2")" = bleibt ]' _ "$work"

# A name with umlauts: made by the plug-in's store under Wine, then listed,
# shown, imported into, exported and filled with by the plug-in.
name=$(printf 'Gr\xc3\xb6\xc3\x9fe')
# Wine hands the UTF-8 argument to the program in its code page, Windows-1252.
WINEPREFIX=${WINEPREFIX} timeout 120 wine "$root/build/windows/tests/lock/lock_probe.exe" add \
  "Z:${folder//\//\\}" "$name" Erstes 60000 >/dev/null 2>&1
check "the plug-in's store makes $name.col, named in UTF-8" [ -f "$folder/$name.col" ]
launch list >"$work/list" 2>&1
check "list names $name with its count" grep -qx "$name  (1)" "$work/list"
launch show >"$work/show" 2>&1
check "show names $name with its count" grep -qx "$name  (1)" "$work/show"
launch show "$name" >"$work/show" 2>&1
check "show $name prints its pattern" grep -q "^Erstes  2x2" "$work/show"
tile 7 "$work/Kachel.png"
launch import "$name" "$work/Kachel.png" >"$work/out" 2>&1
check "import into $name" grep -qx "$work/Kachel.png -> Kachel" "$work/out"
launch export "$name" "$work/export" >"$work/out" 2>&1
check "export of $name gives both patterns" \
  bash -c '[ -f "$1/Erstes.png" ] && [ -f "$1/Kachel.png" ]' _ "$work/export"
launch run "$photo" "$work/kachel-fill.png" --collection "$name" --select Kachel --accept \
  >"$work/out" 2>&1
check "the plug-in fills with the imported pattern of $name (status $?: $(head -c 200 "$work/out"))" \
  holds_all "$name" 2 "$work/kachel-fill.png"
check "the fill is the tile" [ "$(/usr/bin/convert "$work/kachel-fill.png" -crop 2x2+0+0 -depth 8 rgb:- | md5sum)" = \
  "$(/usr/bin/convert "$work/Kachel.png" -depth 8 rgb:- | md5sum)" ]

if [ $failed -gt 0 ]; then
  echo "parallel_adds_test: $failed of $((passed + failed)) failed" >&2
  exit 1
fi
echo "parallel_adds_test: all $passed passed"
