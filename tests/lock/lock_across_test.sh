#!/usr/bin/env bash
# The folder's save lock excludes every writer: a native process and Windows
# programs under two Wine prefixes (so two Wine servers) take turns, a holder
# that is killed leaves no lock, and one that is stopped (SIGSTOP) makes the
# others wait and then report that the folder is busy, never write.
# Run by ./test after both builds. Waits only for effects (files that
# appear, processes that end), never for fixed times.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/wine-env.sh"
. "$root/host/cli_test_lib.sh"  # check
native=$root/build/native/tests/lock/lock_probe
windows=$root/build/windows/tests/lock/lock_probe.exe
work=$(mktemp -d /tmp/patchwerk-lock-test-XXXXXX)
first=$WINEPREFIX
second=$work/prefix
wine_env_ready "$first" || exit 1
cp -al "$first" "$second"
finish() {
  WINEPREFIX=$second wineserver -k 2>/dev/null
  WINEPREFIX=$second timeout 30 wineserver -w 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
folder=$work/Sammlungen
mkdir -p "$folder"
dos() { printf 'Z:%s' "${1//\//\\}"; }

# Each probe's answer: its first line, and its status in $rc.
on() {  # native | first | second, then the probe's words
  local where=$1
  shift
  case $where in
    native) timeout 120 "$native" "$@" ;;
    first) WINEPREFIX=$first timeout 120 wine "$windows" "$@" ;;
    second) WINEPREFIX=$second timeout 120 wine "$windows" "$@" ;;
  esac 2>/dev/null | tr -d '\r' | head -1
}
folder_of() { [ "$1" = native ] && echo "$folder" || dos "$folder"; }
path_of() { [ "$1" = native ] && echo "$2" || dos "$2"; }
appears() {  # file: waits up to two minutes for it
  local i
  for ((i = 0; i < 2400; i++)); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
ends() {  # pid: waits up to two minutes for it to end
  local i
  for ((i = 0; i < 2400; i++)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
}

# Every holder against every other kind of taker.
for holder in native first second; do
  rm -f "$work/ready" "$work/release"
  on "$holder" hold "$(folder_of "$holder")" "$(path_of "$holder" "$work/ready")" \
    "$(path_of "$holder" "$work/release")" >"$work/holder.out" &
  pid=$!
  check "$holder takes the lock" appears "$work/ready"
  for taker in native first second; do
    [ "$taker" = "$holder" ] && continue
    check "$taker finds the lock of $holder busy" [ "$(on "$taker" try "$(folder_of "$taker")" 0)" = busy ]
  done
  touch "$work/release"
  wait "$pid"
  check "$holder lets go" [ "$(cat "$work/holder.out")" = held ]
  for taker in native first second; do
    check "$taker takes it once $holder let go" [ "$(on "$taker" try "$(folder_of "$taker")" 0)" = held ]
  done
done

# A holder that is killed leaves no lock behind: under Wine its server lets go.
for holder in native second; do
  rm -f "$work/ready" "$work/release"
  on "$holder" hold "$(folder_of "$holder")" "$(path_of "$holder" "$work/ready")" \
    "$(path_of "$holder" "$work/release")" >/dev/null &
  check "$holder takes the lock to be killed" appears "$work/ready"
  if [ "$holder" = native ]; then
    pkill -KILL -P $$ -x lock_probe
  else
    for p in $(pgrep -f 'lock_probe.exe hold'); do
      tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$second" && kill -KILL "$p"
    done
  fi
  wait
  check "the lock of a killed $holder is free" [ "$(on first try "$(dos "$folder")" 60000)" = held ]
done

# A stopped holder: every adder waits, then reports busy, and nothing is written.
on native add "$folder" Sammlung Erstes 0 >/dev/null
cp "$folder/Sammlung.col" "$work/before.col"
rm -f "$work/ready" "$work/release"
"$native" hold "$folder" "$work/ready" "$work/release" >/dev/null &
pid=$!
check "a holder takes the lock to be stopped" appears "$work/ready"
kill -STOP "$pid"
check "a native add waits for a stopped holder, then reports busy" \
  [ "$(on native add "$folder" Sammlung Zweites 300)" = busy ]
check "a Wine add waits for a stopped holder, then reports busy" \
  [ "$(on first add "$(dos "$folder")" Sammlung Drittes 300)" = busy ]
check "nothing was written past the stopped holder" cmp -s "$folder/Sammlung.col" "$work/before.col"
kill -CONT "$pid"
touch "$work/release"
check "the stopped holder ends once it goes on" ends "$pid"
check "after it, a Wine add goes in" [ "$(on second add "$(dos "$folder")" Sammlung Erstes 60000)" = "added Erstes_1" ]
check "after it, a native add goes in" [ "$(on native add "$folder" Sammlung Viertes 60000)" = "added Viertes" ]
# Links in the place of a leftover and of the lock: Wine shows a link as its
# target, so a Wine writer leaves both alone (and refuses a linked lock); a
# native writer removes the links. No target is ever touched.
echo eins >"$work/target-tmp"
echo zwei >"$work/target-lock"
ln -s "$work/target-tmp" "$folder/Patchwerk-Speichern-00000099-1.tmp"
on first add "$(dos "$folder")" Sammlung Links 60000 >/dev/null
check "a Wine writer leaves a linked leftover alone" [ -L "$folder/Patchwerk-Speichern-00000099-1.tmp" ]
mv "$folder/Patchwerk-Speichern.lock" "$work/lock-file"
ln -s "$work/target-lock" "$folder/Patchwerk-Speichern.lock"
answer=$(on first add "$(dos "$folder")" Sammlung Links 60000)
check "a Wine writer refuses a linked lock ($answer)" [ "${answer%% *}" = error ]
on native add "$folder" Sammlung Links 60000 >/dev/null
check "a native writer removes both links" \
  bash -c '[ ! -L "$1/Patchwerk-Speichern.lock" ] && [ ! -e "$1/Patchwerk-Speichern-00000099-1.tmp" ]' _ "$folder"
check "the targets of the links are untouched" \
  bash -c '[ "$(cat "$1/target-tmp")" = eins ] && [ "$(cat "$1/target-lock")" = zwei ]' _ "$work"
check "after that the Wine writer takes the lock again" \
  [ "$(on first add "$(dos "$folder")" Sammlung Links 60000)" = "added Links_2" ]

ls "$folder" | grep -v -e '^Sammlung\.col$' -e '^Patchwerk-Speichern\.lock$' >"$work/others"
check "no other file is left in the folder" [ ! -s "$work/others" ]

if [ $failed -gt 0 ]; then
  echo "lock_across_test: $failed of $((passed + failed)) failed" >&2
  exit 1
fi
echo "lock_across_test: all $passed passed"
