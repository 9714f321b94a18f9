# Kept displays and Wine servers for ./patchwerk (sourced after wine-env.sh).
#
# A run takes a slot: a Wine prefix of its own (hard links into one base
# prefix, so a slot costs a few milliseconds and no space), an Xvfb display
# when the caller has none, and the prefix's server. Display and server stay
# after the run and end by themselves after keep_seconds without a run, so
# that the next run skips Xvfb's and Wine's start. Runs at once take
# different slots: each has its own display, where its dialog's input is its
# own, and its own server, which no other run's programs disturb.
#
#   keep_take_slot   takes a free slot (keep_slot) and holds it until the shell ends
#   keep_start       readies its prefix, display and server; exports WINEPREFIX, DISPLAY
#   keep_used        marks the slot as used now (its idle time starts again)
#   keep_stop_all    ends every slot's display and server (./test does at its end)
#   keep_server_pid  the pid of the slot's Wine server
#   keep_server_cpu PID  sets keep_cpu to the one processor the server runs on
#   keep_end_programs  ends the slot's Wine programs after their server died
#   keep_wait_gone PID  returns once the process has ended (a zombie has)
#
# Every program started while the slot is held gets `8>&-`: the slot's lock
# is on descriptor 8, and Wine's lingering programs must not hold it.

keep_root=${PATCHWERK_KEEP_DIR:-$wine_env_root/build/wine}
keep_seconds=${PATCHWERK_KEEP_SECONDS:-60}
keep_slots=16
keep_slot=""

keep_take_slot() {
  local k
  [ -d "$keep_root" ] || mkdir -p "$keep_root" || return 1
  for ((k = 0; k < keep_slots; k++)); do
    [ -d "$keep_root/slot-$k" ] || mkdir -p "$keep_root/slot-$k" || return 1
    exec 8>>"$keep_root/slot-$k/lock"
    if flock -n 8; then
      keep_slot=$keep_root/slot-$k
      return 0
    fi
    exec 8>&-
  done
  # Every slot is busy: wait for one.
  k=$(($$ % keep_slots))
  exec 8>>"$keep_root/slot-$k/lock"
  flock 8 || return 1
  keep_slot=$keep_root/slot-$k
}

keep_used() { : >"$keep_slot/used"; }

# The processor of a slot's server. A program's requests to its Wine server
# are round trips, hundreds of them for a dialog; between two processors each
# wakes an idle one, which under a virtual machine costs as much as the
# request (measured: the editor opens, fills and closes in half the time when
# the host's window thread runs where its server does, PATCHWERK_SERVER_CPU).
# Slot k takes the (k+1)-th processor this shell may use, among the first 32,
# which a 32-bit program can name; sets keep_cpu. False with one processor.
keep_cpus_allowed() {  # status file of a process; sets keep_allowed
  local key value
  keep_allowed=""
  while read -r key value; do
    [ "$key" = Cpus_allowed_list: ] && keep_allowed=$value
  done 2>/dev/null <"$1"
}

keep_slot_cpu() {
  local part c cpus=() k parts=()
  keep_cpus_allowed /proc/self/status
  IFS=, read -ra parts <<<"$keep_allowed"
  for part in "${parts[@]}"; do
    if [[ $part =~ ^([0-9]+)-([0-9]+)$ ]]; then
      for ((c = BASH_REMATCH[1]; c <= BASH_REMATCH[2] && c < 32; c++)); do cpus+=("$c"); done
    elif [[ $part =~ ^[0-9]+$ ]] && [ "$part" -lt 32 ]; then
      cpus+=("$part")
    fi
  done
  [ ${#cpus[@]} -gt 1 ] || return 1
  k=${keep_slot##*slot-}
  [[ $k =~ ^[0-9]+$ ]] || k=0
  keep_cpu=${cpus[$(((k + 1) % ${#cpus[@]}))]}
}

keep_server_cpu() {  # pid
  keep_cpus_allowed "/proc/$1/status"
  keep_cpu=""
  [[ $keep_allowed =~ ^[0-9]+$ ]] && keep_cpu=$keep_allowed
  [ -n "$keep_cpu" ]
}

# The slot's prefix: the base prefix's tree with every file hard-linked but
# the registry and the other files at its top, which its server rewrites.
keep_make_prefix() {
  local base=$keep_root/base prefix=$keep_slot/prefix f
  [ -f "$prefix/.patchwerk-ready" ] && return 0
  wine_env_ready "$base" 8>&- || return 1
  rm -rf "$prefix" "$prefix.new"
  cp -al "$base" "$prefix.new" || return 1
  for f in "$prefix.new"/* "$prefix.new"/.[!.]*; do
    [ -f "$f" ] && ! [ -L "$f" ] || continue
    cp --remove-destination -p "$base/${f##*/}" "$f" || return 1
  done
  mv "$prefix.new" "$prefix"
}

# The pid of the slot's own Xvfb while it runs (-displayfd writes no lock file).
keep_xvfb_pid() {  # slot folder
  local pid="" command=""
  [ -f "$1/xvfb.pid" ] && read -r pid <"$1/xvfb.pid" && [ -n "$pid" ] || return 1
  read -r -d '' command 2>/dev/null <"/proc/$pid/cmdline"
  [ "${command##*/}" = Xvfb ] && echo "$pid"
}

keep_start() {
  keep_make_prefix || return 1
  export WINEPREFIX=$keep_slot/prefix
  local display="" fresh=0 wanted=${DISPLAY:-}
  [ -f "$keep_slot/display" ] && read -r display <"$keep_slot/display"
  if [ -z "$wanted" ]; then
    # The slot's own Xvfb; -displayfd makes it take a free number.
    local own="" pid
    [ -f "$keep_slot/xvfb.number" ] && read -r own <"$keep_slot/xvfb.number"
    if [ -z "$own" ] || [ ! -S "/tmp/.X11-unix/X$own" ] || ! keep_xvfb_pid "$keep_slot" >/dev/null; then
      # One Xvfb per slot: a half-dead one goes before the next starts.
      pid=$(keep_xvfb_pid "$keep_slot") && kill "$pid" 2>/dev/null
      rm -f "$keep_slot/xvfb.number"
      # Its pid written by the very process that becomes Xvfb.
      setsid bash -c 'echo $$ >"$1"; shift; exec "$@"' _ "$keep_slot/xvfb.pid" \
        Xvfb -displayfd 3 "${wine_env_xvfb[@]}" 3>"$keep_slot/xvfb.number" \
        </dev/null >/dev/null 2>&1 8>&- &
      local n="" tries
      for ((tries = 0; tries < 500; tries++)); do
        [ -s "$keep_slot/xvfb.number" ] && read -r n <"$keep_slot/xvfb.number" && [ -n "$n" ] && break
        sleep 0.01
      done
      [ -n "$n" ] || { echo "patchwerk: Xvfb did not start" >&2; return 1; }
      wanted=:$n
    else
      wanted=:$own
    fi
  fi
  export DISPLAY=$wanted
  if [ "$display" != "$wanted" ]; then
    # A server whose desktop is on another display would open no dialog here.
    wineserver -k 8>&- 2>/dev/null
    timeout 10 wineserver -w 8>&- 2>/dev/null
    echo "$wanted" >"$keep_slot/display"
    fresh=1
  fi
  # Started by hand it outlives its last program (the watchdog below ends it
  # on time; the margin is for a watchdog that was killed). A server that
  # runs already is left as it is.
  if ! keep_server_pid >/dev/null; then
    local pin=()
    command -v taskset >/dev/null && keep_slot_cpu && pin=(taskset -c "$keep_cpu")
    "${pin[@]}" wineserver -p$((keep_seconds * 2 + 30)) </dev/null >/dev/null 2>&1 8>&- && fresh=1
  fi
  if [ $fresh = 1 ]; then
    # Wine's system programs started now, detached and without our output:
    # the run's own output pipe would otherwise stay open while they live.
    setsid wine cmd.exe /c exit </dev/null >/dev/null 2>&1 8>&-
  fi
  keep_watch
  keep_used
}

# One watchdog per slot: once nobody has held the slot for keep_seconds, it
# ends the server and the display and then itself.
keep_watch() {
  local pid
  if [ -f "$keep_slot/watchdog" ] && read -r pid <"$keep_slot/watchdog" && kill -0 "$pid" 2>/dev/null; then
    return 0
  fi
  setsid bash "$wine_env_root/scripts/wine-keep.sh" --watch "$keep_slot" "$keep_seconds" \
    </dev/null >/dev/null 2>&1 8>&- &
  echo $! >"$keep_slot/watchdog"
}

# The slot's Wine processes: each process whose program is Wine's and whose
# prefix is the slot's, as "pid program" lines.
keep_wine_processes() {
  local p exe
  for p in /proc/[0-9]*; do
    exe=$(readlink "$p/exe" 2>/dev/null) || continue
    case ${exe##*/} in wine*) ;; *) continue ;; esac
    tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -qxF "WINEPREFIX=$keep_slot/prefix" &&
      echo "${p#/proc/} ${exe##*/}"
  done
}

# Whether process PID is a Wine server of the slot's prefix (no process started).
keep_is_slot_server() {
  local comm="" entry entries=()
  read -r comm 2>/dev/null <"/proc/$1/comm" && [[ $comm == wineserver* ]] || return 1
  mapfile -t -d '' entries 2>/dev/null <"/proc/$1/environ"
  for entry in "${entries[@]}"; do
    [ "$entry" = "WINEPREFIX=$keep_slot/prefix" ] && return 0
  done
  return 1
}

# The slot's server, as the slot remembers it while it runs (a scan of every
# process's environment costs a run tens of milliseconds), else found anew.
keep_server_pid() {
  local pid=""
  [ -f "$keep_slot/server.pid" ] && read -r pid 2>/dev/null <"$keep_slot/server.pid"
  if [ -n "$pid" ] && keep_is_slot_server "$pid"; then
    echo "$pid"
    return 0
  fi
  for pid in $(pgrep '^wineserver'); do
    if keep_is_slot_server "$pid"; then
      echo "$pid" >"$keep_slot/server.pid"
      echo "$pid"
      return 0
    fi
  done
  return 1
}

keep_wait_gone() {
  local stat
  while read -r stat 2>/dev/null <"/proc/$1/stat"; do
    stat=${stat##*) }
    [ "${stat:0:1}" = Z ] && return 0
    sleep 0.2
  done
  return 0
}

# A dead server leaves programs that would wait for it for ever; the slot's
# next start is then a fresh one.
keep_end_programs() {
  local pid exe ended=()
  while read -r pid exe; do
    kill -KILL "$pid" 2>/dev/null && ended+=("$pid")
  done < <(keep_wine_processes)
  for pid in "${ended[@]}"; do keep_wait_gone "$pid"; done
  rm -f "$keep_slot/display"
}

keep_stop_slot() {  # slot folder; its lock is held
  local slot=$1 pid
  if [ -d "$slot/prefix" ]; then
    WINEPREFIX=$slot/prefix wineserver -k 2>/dev/null
    WINEPREFIX=$slot/prefix timeout 10 wineserver -w 2>/dev/null
  fi
  pid=$(keep_xvfb_pid "$slot") && kill "$pid" 2>/dev/null
  rm -f "$slot/display" "$slot/xvfb.number" "$slot/xvfb.pid"
}

keep_stop_all() {
  local slot pid
  for slot in "$keep_root"/slot-*; do
    [ -d "$slot" ] || continue
    if [ -f "$slot/watchdog" ] && read -r pid <"$slot/watchdog"; then
      # Its whole session: the watchdog and its sleep.
      kill -- -"$pid" 2>/dev/null
      rm -f "$slot/watchdog"
    fi
    (
      flock -w 30 9 || exit 1
      keep_stop_slot "$slot"
    ) 9>>"$slot/lock"
  done
}

if [ "${BASH_SOURCE[0]}" = "$0" ] && [ "${1:-}" = --watch ]; then
  slot=$2
  idle=$3
  echo $$ >"$slot/watchdog"
  exec 9>>"$slot/lock"
  while sleep 2; do
    [ -f "$slot/display" ] || exit 0
    flock -n 9 || continue
    now=$(printf '%(%s)T' -1)
    used=$(stat -c %Y "$slot/used" 2>/dev/null || echo 0)
    if [ $((now - used)) -ge "$idle" ]; then
      keep_stop_slot "$slot"
      rm -f "$slot/watchdog"
      exit 0
    fi
    flock -u 9
  done
fi
