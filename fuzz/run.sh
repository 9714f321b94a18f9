#!/usr/bin/env bash
# fuzz/run.sh SECONDS [TARGET...]
# Builds the libFuzzer targets (clang, in build/fuzz-clang) when needed and
# runs every target (or the ones named) for SECONDS each, all at the same
# time. Each target starts from its seed corpus and from what earlier runs
# kept in build/fuzz-clang/fuzz-work/<target>/corpus; inputs that break it go
# to build/fuzz-clang/fuzz-work/<target>/findings. Prints the executions per
# target with the largest input it ran that added to its corpus, and exits
# nonzero on any finding.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(collection colour_table preferences pstring sort
  palette_gpl palette_jasc palette_riff palette_hex palette_paintnet palette_png palette_bmp dib)

build=${FUZZ_BUILD_DIR:-$root/build/fuzz-clang}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    >/dev/null 2>&1 || {
    echo "cannot configure the clang build in $build" >&2
    exit 1
  }
fi
mkdir -p "$build"
cmake --build "$build" --target "${targets[@]/#/fuzz_}" >"$build/fuzz-build.log" 2>&1 || {
  tail -30 "$build/fuzz-build.log" >&2
  echo "fuzz build failed" >&2
  exit 1
}

# Longest input worth trying per target: a collection of some 240 patterns, a
# little more than a colour table's 765 bytes, sort arrays up to 64 KiB. The
# length is not held back (-len_control=0): mutations may grow an input up
# to it from the start, and the large seeds begin there.
max_len() {
  case $1 in
    collection) echo 196608 ;;
    colour_table) echo 1024 ;;
    palette_png | palette_bmp | dib) echo 8192 ;;
    sort) echo 70000 ;;
    *) echo 4096 ;;
  esac
}

work=$build/fuzz-work
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/findings"
  touch "$work/$t/started"
  (
    cd "$work/$t" || exit 1
    exec "$build/fuzz/fuzz_$t" corpus "$here/corpus/$t" \
      -max_total_time="$seconds" -max_len="$(max_len "$t")" -len_control=0 -timeout=20 \
      -artifact_prefix="$work/$t/findings/" -print_final_stats=1 >"$work/$t/log" 2>&1
  ) &
  pids+=($!)
done

failed=0
total=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  wait "${pids[$i]}"
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/$t/log" | grep -o '[0-9]*$' | tail -1)
  found=$(find "$work/$t/findings" -type f -newer "$work/$t/started" 2>/dev/null | wc -l)
  largest=$(grep -o ' L: [0-9]*/' "$work/$t/log" | grep -o '[0-9]*' | sort -n | tail -1)
  printf '%-16s %12s execs in %ss, largest new input %s bytes, exit %d, %d new findings\n' \
    "$t" "${execs:-?}" "$seconds" "${largest:-?}" "$rc" "$found"
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    grep -m3 -E 'ERROR|runtime error|invariant broken' "$work/$t/log" | sed 's/^/    /'
    echo "    log: $work/$t/log"
  fi
  total=$((total + ${execs:-0}))
done
echo "fuzzing: $total executions, $([ $failed -eq 0 ] && echo "no findings" || echo "FINDINGS")"
exit $failed
