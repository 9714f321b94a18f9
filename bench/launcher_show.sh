#!/usr/bin/env bash
# What the launcher adds to the native pattern tool: `./patchwerk show`
# against build/tool's patchwerk-patterns show alone, on a plug-in folder of
# three collections, in interleaved runs (one of each in turn, so that a
# change of the machine's load hits both). Prints the median of each and
# `launcher-show/tool-alone=X`; goal: at most 2.
#
#   bench/launcher_show.sh [RUNS]   (default 200; --tiny: 5)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-200}
[ "$runs" = --tiny ] && runs=5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plug=$work/plug
mkdir -p "$plug/Patchwerk -Sammlungen"
for name in Sammlung Ziegel Holz; do
  python3 "$root/bench/make_inputs.py" collection "$plug/Patchwerk -Sammlungen/$name.col" 20 ||
    exit 1
done
tool=$root/build/tool/tools/patterns/patchwerk-patterns
# One run first: the set-up check and the build, which later runs skip.
"$root/patchwerk" --plugin-dir "$plug" show >/dev/null || exit 1
[ -x "$tool" ] || exit 1

# Each run started and waited for directly (no shell between), timed by the
# clock of one process.
python3 - "$runs" "$root/patchwerk" "$tool" "$plug" <<'EOF'
import statistics, subprocess, sys, time
runs, launcher, tool, plug = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
def once(program):
    begin = time.perf_counter()
    subprocess.run([program, "--plugin-dir", plug, "show"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - begin
times = {launcher: [], tool: []}
for _ in range(runs):
    for program in (launcher, tool):
        times[program].append(once(program))
l, t = statistics.median(times[launcher]), statistics.median(times[tool])
print("runs=%d launcher-show-ms=%.2f tool-alone-ms=%.2f launcher-show/tool-alone=%.2f"
      % (runs, 1000 * l, 1000 * t, l / t))
EOF
