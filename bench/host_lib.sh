# What bench/compare.sh and bench/dialog_open.sh share (sourced): a plug-in
# folder of their own and patchwerk-host runs on it. The sourcing script sets
# `here` (the source tree), `build` (a Windows build folder, or empty for the
# launcher ./patchwerk) and `work` (its temporary folder), and defines fail.

# Makes $work/plug with Patchwerk.qpf (from $build; the launcher installs its
# own) and an empty collections folder; sets host_plugin_args.
make_plugin_folder() {
  plug="$work/plug"
  mkdir -p "$plug/Patchwerk -Sammlungen" || fail "cannot make $plug"
  host_plugin_args=()
  if [ -n "$build" ]; then
    [ -f "$build/patchwerk-host.exe" ] && [ -f "$build/Patchwerk.qpf" ] ||
      fail "no patchwerk-host.exe and Patchwerk.qpf in $build"
    cp "$build/Patchwerk.qpf" "$plug/" || fail "cannot install the plug-in"
    host_plugin_args=(--plugin "$plug/Patchwerk.qpf")
  fi
}

# One collection in the plug-in folder, remembered as the last one used.
use_collection() {  # name, then make_inputs.py's collection arguments after the file
  local name=$1
  shift
  rm -f "$plug/Patchwerk -Sammlungen/"*.col
  python3 "$here/bench/make_inputs.py" collection "$plug/Patchwerk -Sammlungen/$name.col" "$@" ||
    fail "cannot write the collection $name"
  printf 'LastCollection: %s\n' "$name" >"$plug/Patchwerk-Voreinstellungen"
}

# host_run LOG ARGS...: the host on the plug-in folder; absolute paths
# become Windows paths. Stdout and stderr go to LOG; returns the host's status.
host_run() {
  local log=$1
  shift
  if [ -z "$build" ]; then
    "$here/patchwerk" --plugin-dir "$plug" "$@" >"$log" 2>&1
    return
  fi
  local wrap=() args=() a
  [ -z "${DISPLAY:-}" ] && wrap=(xvfb-run -a -s "-screen 0 1280x1024x24")
  for a in "${host_plugin_args[@]}" "$@"; do
    case "$a" in
      /*) args+=("$(winepath -w "$a" 2>/dev/null | tr -d '\r')") ;;
      *) args+=("$a") ;;
    esac
  done
  "${wrap[@]}" "$here/scripts/wine-run" "$build/patchwerk-host.exe" "${args[@]}" >"$log" 2>&1
}

# The value of "KEY=X" (or "KEY X") in LOG, the last one there.
value_of() {  # log, key
  tr -d '\r' <"$1" | sed -n "s/^$2[= ]\([0-9.]*\)$/\1/p" | tail -n 1
}

best() { sort -g | head -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f\n", a / b; else print "n/a" }'; }
