# Interleaved medians of whole commands (sourced by bench/peers.sh and
# bench/launcher_cost.sh): each round runs every command once, in turn, so
# that a change of the machine's load falls on all of them alike. Each run is
# timed by hyperfine (Debian's), one run without a shell of its own.
#
#   interleaved_medians RUNS WORK NAME SCRIPT [NAME SCRIPT ...]
#     SCRIPT is a bash script file; prints "NAME SECONDS" per command (the
#     median of RUNS), returns 1 when a run fails.
interleaved_medians() {
  local runs=$1 dir=$2
  shift 2
  local names=() scripts=() r i
  while [ $# -gt 1 ]; do
    names+=("$1")
    scripts+=("$2")
    shift 2
  done
  for ((r = 0; r < runs; r++)); do
    for i in "${!scripts[@]}"; do
      hyperfine -N --runs 1 --style none --export-json "$dir/time-$i-$r.json" \
        "bash ${scripts[$i]}" >/dev/null 2>"$dir/time.err" ||
        { cat "$dir/time.err" >&2; return 1; }
    done
  done
  python3 - "$dir" "$runs" "${names[@]}" <<'PY'
import json, statistics, sys
folder, runs, names = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
for i, name in enumerate(names):
    times = [json.load(open("%s/time-%d-%d.json" % (folder, i, r)))["results"][0]["mean"]
             for r in range(runs)]
    print(name, "%.3f" % statistics.median(times))
PY
  rm -f "$dir"/time-*.json "$dir/time.err"
}

# A script that runs one command as given (words quoted as they are).
command_script() {  # file, then the command
  local file=$1
  shift
  printf '%q ' "$@" >"$file" && echo >>"$file"
}
