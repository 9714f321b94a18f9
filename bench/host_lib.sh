# What bench/compare.sh and bench/dialog_open.sh share (sourced): a plug-in
# folder of their own and patchwerk-host runs on it. The sourcing script sets
# `here` (the source tree), `build` (a Windows build folder, or empty for the
# launcher ./patchwerk) and `work` (its temporary folder), and defines fail.

# Makes $work/plug with Patchwerk.qpf (from $build, or built and installed
# by the launcher) and an empty collections folder; sets host_plugin_args.
make_plugin_folder() {
  plug="$work/plug"
  mkdir -p "$plug/Patchwerk -Sammlungen" || fail "cannot make $plug"
  host_plugin_args=()
  if [ -n "$build" ]; then
    [ -f "$build/patchwerk-host.exe" ] && [ -f "$build/Patchwerk.qpf" ] ||
      fail "no patchwerk-host.exe and Patchwerk.qpf in $build"
    cp "$build/Patchwerk.qpf" "$plug/" || fail "cannot install the plug-in"
    wine_env_ready || fail "cannot make the Wine prefix $WINEPREFIX"
    host_plugin_args=(--plugin "$plug/Patchwerk.qpf")
  else
    # The launcher builds when needed (untimed) and installs the plug-in.
    "$here/patchwerk" --plugin-dir "$plug" list </dev/null >"$work/launcher.log" 2>&1 ||
      { tail -n 30 "$work/launcher.log" >&2; fail "the launcher could not build or run the host"; }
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

# The Wine environment, and what runs a command with a display: Xvfb when
# there is none. The launcher keeps a display of its own and needs none.
. "$here/scripts/wine-env.sh"
display_wrap=()
[ -n "$build" ] && display_wrap=("${wine_env_display_wrap[@]}")

# host_run LOG ARGS...: the host on the plug-in folder; absolute paths
# become Windows paths. Stdout and stderr go to LOG; returns the host's status
# (124 when it did not end within host_time_limit seconds, default 300: a
# steered dialog that went wrong is not left waiting for a user).
host_run() {
  local log=$1 limit=${host_time_limit:-300}
  shift
  if [ -z "$build" ]; then
    timeout -k 10 "$limit" "$here/patchwerk" --plugin-dir "$plug" "$@" >"$log" 2>&1
    return
  fi
  # Absolute paths as Windows paths: drive Z: is the root in a Wine prefix.
  local args=() a
  for a in "${host_plugin_args[@]}" "$@"; do
    case "$a" in
      /*) args+=("Z:${a//\//\\}") ;;
      *) args+=("$a") ;;
    esac
  done
  timeout -k 10 "$limit" "${display_wrap[@]}" "$here/scripts/wine-run" "$build/patchwerk-host.exe" \
    "${args[@]}" >"$log" 2>&1
}

# The value of "KEY=X" (or "KEY X") in LOG, the last one there.
value_of() {  # log, key
  tr -d '\r' <"$1" | sed -n "s/^$2[= ]\([0-9.]*\)$/\1/p" | tail -n 1
}

best() { sort -g | head -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f\n", a / b; else print "n/a" }'; }
