#!/usr/bin/env bash
# Adds per second on one plug-in folder: N launcher runs that each add a
# generated pattern and fill with it (`run IN OUT --color C --generate
# --accept`), all at once and then one after the other, and the same for N
# native imports of one tile each. Every run must exit 0 and every pattern
# must be in the collection; the figure is adds per second of wall time.
#
#   bench/parallel_adds.sh [--runs "8 16"] [--kind launcher|import|both]
#
# Prints per kind and N:
#   adds kind=launcher n=8 parallel=X/s serial=Y/s ratio=X/Y
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
counts="8 16"
kind=both
while [ $# -gt 0 ]; do
  case $1 in
    --runs) counts=$2; shift 2 ;;
    --kind) kind=$2; shift 2 ;;
    *) echo "usage: bench/parallel_adds.sh [--runs \"8 16\"] [--kind launcher|import|both]" >&2; exit 2 ;;
  esac
done
work=$(mktemp -d /tmp/patchwerk-adds-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
photo=$work/in.png
/usr/bin/convert -size 64x48 xc:'rgb(200,120,40)' "$photo"
/usr/bin/convert -size 2x2 xc:'rgb(51,102,255)' "$work/tile.png"

one() {  # kind, folder, k
  case $1 in
    launcher) env -u DISPLAY timeout -k 5 600 "$here/patchwerk" --plugin-dir "$2" run "$photo" \
      "$2/out-$3.png" --color "$((3 * $3 % 256)),90,200" --generate --accept </dev/null ;;
    import) timeout 600 "$here/patchwerk" --plugin-dir "$2" import Sammlung "$work/tile.png" ;;
  esac >/dev/null 2>&1
}
fresh() {  # a plug-in folder whose collection holds one pattern
  local plug=$work/plug-$1
  rm -rf "$plug"
  mkdir -p "$plug/Patchwerk -Sammlungen"
  : >"$plug/Patchwerk -Sammlungen/Sammlung.col"
  "$here/patchwerk" --plugin-dir "$plug" import Sammlung "$work/tile.png" >/dev/null || exit 1
  echo "$plug"
}
count() { "$here/patchwerk" --plugin-dir "$1" show | sed -n 's/^Sammlung  (\([0-9]*\))$/\1/p'; }
measure() {  # kind, n, parallel|serial: prints adds per second
  local plug k start end bad=0
  plug=$(fresh "$1-$2-$3")
  start=$(date +%s.%N)
  if [ "$3" = parallel ]; then
    local pids=()
    for ((k = 0; k < $2; k++)); do one "$1" "$plug" "$k" & pids+=($!); done
    for k in "${pids[@]}"; do wait "$k" || bad=1; done
  else
    for ((k = 0; k < $2; k++)); do one "$1" "$plug" "$k" || bad=1; done
  fi
  end=$(date +%s.%N)
  [ $bad = 0 ] && [ "$(count "$plug")" = $(($2 + 1)) ] || { echo "FAILED: $1 $2 $3" >&2; exit 1; }
  python3 -c "import sys; print('%.2f' % ($2 / ($end - $start)))"
}

# One launcher run first, so that no build or set-up counts.
one launcher "$(fresh warm)" 0
kinds=$kind
[ "$kind" = both ] && kinds="launcher import"
for k in $kinds; do
  for n in $counts; do
    p=$(measure "$k" "$n" parallel)
    s=$(measure "$k" "$n" serial)
    echo "adds kind=$k n=$n parallel=$p/s serial=$s/s ratio=$(python3 -c "print('%.2f' % ($p / $s))")"
  done
done
