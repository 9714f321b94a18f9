#!/usr/bin/env bash
# The launcher as a user meets it:
#  - --help and --version answer in a tree without a build folder, and every
#    usage error and every refused dialog (no display, no --accept) ends at
#    once with one line and status 2, before anything is built or started;
#  - the README's headline command gives docs/filled.png, pixel for pixel;
#  - ten runs at once on one plug-in folder all finish, with the same image;
#  - the kept display and Wine server end by themselves once idle;
#  - gimp-install puts the GIMP plug-in where GIMP finds it, gimp-uninstall
#    takes it away;
#  - a Wine server, host or display killed during a run ends it with status 3.
# Run by ./test (which builds build/windows first); every run has a time limit.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/patchwerk-launcher-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
convert=/usr/bin/convert
. "$root/host/cli_test_lib.sh"  # check
contains() { grep -qF -- "$2" "$1"; }
lines_of() { grep -c '' "$1"; }
same_pixels() {  # two images
  [ -f "$1" ] && [ -f "$2" ] &&
    [ "$("$convert" "$1" -depth 8 rgb:- | md5sum)" = "$("$convert" "$2" -depth 8 rgb:- | md5sum)" ]
}

# --- a tree without a build folder ----------------------------------------------
bare=$work/bare
mkdir -p "$bare/host" "$bare/resources" "$bare/scripts" "$work/home"
cp "$root/patchwerk" "$bare/"
cp "$root/host/option_list.inc" "$root/host/command_list.inc" "$bare/host/"
cp "$root/resources/version.h" "$bare/resources/"
cp "$root/scripts/"* "$bare/scripts/"
in_bare() {  # out, err, args...: runs ./patchwerk in the bare tree, 20 s at most
  local out=$1 err=$2
  shift 2
  (cd "$bare" && env -u DISPLAY HOME="$work/home" XDG_DATA_HOME= timeout 20 ./patchwerk "$@" \
    >"$out" 2>"$err" </dev/null)
}

in_bare "$work/help" "$work/help.err" --help
check "--help exits 0" [ $? = 0 ]
for word in ./patchwerk --plugin-dir "$work/home/.local/share/patchwerk" run repeat about list gimp-install gimp-uninstall \
  --version Examples; do
  check "--help names $word" contains "$work/help" "$word"
done
while IFS= read -r option; do
  check "--help names $option" contains "$work/help" "$option"
done < <(grep -v ', launcher, ' "$root/host/option_list.inc" |
  sed -n 's/^PATCHWERK_OPTION("\([^"]*\)".*/\1/p')
check "--help writes nothing on stderr" [ ! -s "$work/help.err" ]

in_bare "$work/version" "$work/version.err" --version
check "--version exits 0" [ $? = 0 ]
check "--version gives the plug-in's 1.1 and the build" \
  grep -qE '^Patchwerk 1\.1 \(build [^ )]+\)$' "$work/version"

# Each usage error: status 2, one line that names the fault and says "see --help".
while IFS='|' read -r args mentions; do
  read -ra words <<<"$args"
  in_bare "$work/out" "$work/err" "${words[@]}"
  status=$?
  check "usage error '$args': status 2" [ $status = 2 ]
  check "usage error '$args': one line" [ "$(lines_of "$work/err")" = 1 ]
  check "usage error '$args': says '$mentions' and see --help" \
    grep -q -- "$mentions.*see ./patchwerk --help" "$work/err"
done <<'EOF'
|no command given
paint a.png b.png|unknown command paint
--bogus list|unknown option --bogus
--bogus=1 list|unknown option --bogus
--time=1 list|--time takes no value
list --color|--color needs a value
list --plugin-dir|--plugin-dir needs a folder
run a.png|run wants pairs
run a.png b.png c.png --accept|run wants pairs
repeat a.png|repeat wants one pair
about x.png|about takes no file
run a.png b.jpg --accept|must end in .png or .bmp
EOF

# Without a display the dialog cannot be answered: refused at once, saying how.
while IFS= read -r args; do
  read -ra words <<<"$args"
  in_bare "$work/out" "$work/err" "${words[@]}"
  status=$?
  check "no display, '$args': refused with status 2" [ $status = 2 ]
  check "no display, '$args': one line naming DISPLAY and --accept" \
    bash -c '[ "$(grep -c "" "$1")" = 1 ] && grep -q "set DISPLAY.*--accept" "$1"' _ "$work/err"
done <<'EOF'
about
run a.png b.png
run a.png b.png --collection Sammlung --select Muster
--plugin-dir /tmp/x run a.png b.png c.png d.bmp
EOF
# Inputs that are no regular files and paths Wine cannot open: status 3 and
# one line that says which, before anything is built or started.
mkfifo "$work/fifo.png"
ln -s /dev/zero "$work/zero.png"
while IFS='|' read -r path mentions; do
  in_bare "$work/out" "$work/err" run "$path" "$work/x.png" --accept
  status=$?
  check "input ${path@Q}: status 3 (status $status)" [ $status = 3 ]
  check "input ${path@Q}: one line saying '$mentions'" \
    bash -c '[ "$(grep -c "" "$1")" = 1 ] && grep -qF -- "$2" "$1"' _ "$work/err" "$mentions"
done <<EOF
$work/fifo.png|$work/fifo.png: not a regular file
$work/zero.png|$work/zero.png: not a regular file
/dev/zero|/dev/zero: not a regular file
$work/a*b.png|Windows paths hold no
$work/a<b.png|Windows paths hold no
EOF

nothing_made() { [ ! -e "$bare/build" ] && [ ! -e "$work/home/.local" ]; }
check "nothing was built or installed for help, version and refusals" nothing_made

# --- real runs ------------------------------------------------------------------------
launch() {  # out, err, args...: ./patchwerk without a display, 120 s at most
  local out=$1 err=$2
  shift 2
  env -u DISPLAY timeout -k 5 120 "$root/patchwerk" "$@" >"$out" 2>"$err" </dev/null
}
plug=$work/plug
launch "$work/out" "$work/err" --plugin-dir "$plug" run "$root/docs/photo.png" "$work/filled.png" \
  --color 200,120,40 --area 20,16,140,112 --accept
status=$?
check "the README's command fills (status $status: $(head -c 300 "$work/err"))" [ $status = 0 ]
check "the README's command gives docs/filled.png" same_pixels "$work/filled.png" "$root/docs/filled.png"

# The README's next commands, in its order, leave every earlier pattern as it
# was: the mix adds an 8x8 pattern and resizes none.
patterns_of() {  # file: Sammlung's patterns, as show prints them
  env -u DISPLAY timeout -k 5 120 "$root/patchwerk" --plugin-dir "$plug" show Sammlung >"$1"
}
kept_and_one_more() {  # before after size: each block of before is in after, and one more of size
  python3 - "$@" <<'EOF'
import sys
def blocks(path):
    out = []
    for line in open(path, encoding="utf-8"):
        if line.startswith(" "):
            out[-1] += line
        else:
            out.append(line)
    return out
before, after = blocks(sys.argv[1]), blocks(sys.argv[2])
added = [b for b in after if b not in before]
sys.exit(0 if all(b in after for b in before) and len(added) == 1 and
         added[0].split("\n")[0].endswith("  %sx%s" % (sys.argv[3], sys.argv[3])) else 1)
EOF
}
patterns_of "$work/before-mix"
launch "$work/out" "$work/err" --plugin-dir "$plug" run "$root/docs/photo.png" "$work/mixed.png" \
  --color 200,120,40 --size 8 --mix --accept
status=$?
check "the README's mix command fills (status $status: $(head -c 300 "$work/err"))" [ $status = 0 ]
patterns_of "$work/after-mix"
check "the mix adds one 8x8 pattern and leaves the earlier ones as they were" \
  kept_and_one_more "$work/before-mix" "$work/after-mix" 8
# A pattern tool older than its sources hands its run back to the launcher,
# which builds it and runs it again: the same listing, once, and a new stamp.
tool_stamp=$root/build/tool/launcher-built-patchwerk-patterns
touch -d '2001-01-01' "$tool_stamp"
env -u DISPLAY timeout -k 5 300 "$root/patchwerk" --plugin-dir "$plug" show Sammlung \
  >"$work/after-stale" 2>"$work/err"
status=$?
check "a stale pattern tool is built and run again (status $status: $(head -c 300 "$work/err"))" \
  [ $status = 0 ]
check "the stale tool's run lists the same patterns, once" cmp -s "$work/after-mix" "$work/after-stale"
check "the rebuilt tool's stamp is new" [ "$tool_stamp" -nt "$root/tools/patterns/built_check.cpp" ]
launch "$work/out" "$work/err" --plugin-dir "$plug" run "$root/docs/photo.png" "$work/again.png" \
  --color 200,120,40 --area 20,16,140,112 --accept
check "then the headline command still gives docs/filled.png" \
  same_pixels "$work/again.png" "$root/docs/filled.png"

launch "$work/out" "$work/err" --plugin-dir="$plug" run "$root/docs/photo.png" "$work/joined.png" \
  --color=200,120,40 --area=20,16,140,112 --accept
check "--NAME=VALUE everywhere gives the same image" same_pixels "$work/joined.png" "$root/docs/filled.png"

launch "$work/out" "$work/err" --plugin-dir "$plug" run "$root/docs/photo.png" "$work/x.png" \
  --color 300,0,0 --accept
status=$?
check "a value the host refuses: status 2" [ $status = 2 ]
check "a value the host refuses: one line, see ./patchwerk --help" \
  bash -c '[ "$(grep -c "" "$1")" = 1 ] && grep -q "^patchwerk: --color wants.*(see .*patchwerk --help)" "$1"' _ \
  "$work/err"

# Commands without a dialog run without --accept; messages name Linux paths.
launch "$work/out" "$work/err" --plugin-dir "$plug" about --resource
check "about --resource needs no display and prints the menu entry" \
  grep -q "^menu=Patchwerk\.\.\.$" "$work/out"
launch "$work/out" "$work/err" --plugin-dir "$plug" list
check "list names the collection of the plug-in folder" grep -q "Sammlung" "$work/out"
launch "$work/out" "$work/err" --plugin-dir "$plug" run "$work/missing.png" "$work/x.png" --accept
status=$?
paths_as_given() { grep -qF "$work/missing.png" "$1" && ! grep -q 'Z:\\' "$1"; }
check "a missing input: status 3, named by its Linux path (status $status: $(head -c 200 "$work/err"))" \
  bash -c '[ "$1" = 3 ]' _ $status
check "a missing input: the message shows the path as given" paths_as_given "$work/err"

# A DISPLAY that names no X server is said to be one, with status 3.
DISPLAY=:97531 timeout -k 5 120 "$root/patchwerk" --plugin-dir "$plug" run "$root/docs/photo.png" \
  "$work/x.png" >"$work/out" 2>"$work/err" </dev/null
status=$?
check "a DISPLAY without a server: status 3 and says so (status $status: $(head -c 200 "$work/err"))" \
  bash -c '[ "$1" = 3 ] && grep -q "DISPLAY=:97531 names no X server" "$2"' _ $status "$work/err"

# Ten at once on one plug-in folder: each on its own display and prefix.
pids=()
for k in 0 1 2 3 4 5 6 7 8 9; do
  launch "$work/out$k" "$work/err$k" --plugin-dir "$plug" run "$root/docs/photo.png" \
    "$work/at-once-$k.png" --color 200,120,40 --area 20,16,140,112 --accept &
  pids+=($!)
done
for k in 0 1 2 3 4 5 6 7 8 9; do
  wait "${pids[$k]}"
  status=$?
  check "run $k of ten at once finished (status $status: $(head -c 300 "$work/err$k"))" [ $status = 0 ]
  check "run $k of ten at once filled as one run alone" \
    same_pixels "$work/at-once-$k.png" "$root/docs/filled.png"
done

# The kept display and server end by themselves: here after 3 idle seconds,
# in slots of their own (on a copy of the ready base prefix).
keep=$work/keep
mkdir -p "$keep"
base=${PATCHWERK_KEEP_DIR:-$root/build/wine}/base
[ -f "$base/.patchwerk-ready" ] && cp -al "$base" "$keep/base"
PATCHWERK_KEEP_DIR=$keep PATCHWERK_KEEP_SECONDS=3 launch "$work/out" "$work/err" \
  --plugin-dir "$plug" run "$root/docs/photo.png" "$work/kept.png" --color 200,120,40 --accept
check "a run with its own slots fills" [ $? = 0 ]
alive() {  # processes whose prefix is under the slots of $keep
  local e n=0
  for e in /proc/[0-9]*/environ; do
    tr '\0' '\n' 2>/dev/null <"$e" | grep -q "^WINEPREFIX=$keep/" && n=$((n + 1))
  done
  echo $n
}
check "after the run its display and server are kept" [ "$(alive)" -gt 0 ]
for ((waited = 0; waited < 30; waited++)); do
  [ "$(alive)" = 0 ] && break
  sleep 1
done
check "once idle they end by themselves (in ${waited} s)" [ "$(alive)" = 0 ]

# A run whose Wine server, host or display is killed while it fills ends
# with status 3 and a message, no output and no half file; a kill that comes
# after the host completed leaves a whole output and status 0. Never a hang,
# never success without the output. The kill waits for the host's first
# phase (its trace's first line); a run is tried again until one kill lands
# inside it.
convert -size 3000x2000 gradient:red-blue "$work/big.png"
killed=$work/killed
mkdir -p "$killed"
[ -f "$base/.patchwerk-ready" ] && cp -al "$base" "$killed/base"
slot_pid() {  # server, host or display: the pid of the slot's one
  local pid
  case $1 in
    display) cat "$killed/slot-0/xvfb.pid" 2>/dev/null; return ;;
    server) pid=$(pgrep '^wineserver') ;;
    host)
      # The host that runs this command (not the standby that waits for the
      # next one): the one that writes its trace.
      for pid in $(pgrep -f 'patchwerk-host\.exe'); do
        find "/proc/$pid/fd" -lname "$work/trace" -print -quit 2>/dev/null | grep -q . && break
        pid=""
      done
      ;;
  esac
  for pid in $pid; do
    [[ $(readlink "/proc/$pid/exe") == */wine* ]] || continue
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" |
      grep -qxF "WINEPREFIX=$killed/slot-0/prefix" && echo "$pid" && return
  done
}
whole_or_none() {  # status: 3 with a message and no file, or 0 with the whole image
  if [ "$1" = 3 ]; then
    grep -q "before.*completed" "$work/err" && ! compgen -G "$work/big-out.png*" >/dev/null
  else
    [ "$1" = 0 ] && [ "$(compgen -G "$work/big-out.png*")" = "$work/big-out.png" ] &&
      [ "$(identify -format %wx%h "$work/big-out.png")" = 3000x2000 ]
  fi
}
for what in server host display; do
  cut=0
  for ((try = 0; try < 5 && cut == 0; try++)); do
    rm -f "$work/trace" "$work/big-out.png"
    PATCHWERK_KEEP_DIR=$killed launch "$work/out" "$work/err" --plugin-dir "$plug" \
      run "$work/big.png" "$work/big-out.png" --color 200,120,40 --accept --trace "$work/trace" &
    run=$!
    until [ -s "$work/trace" ] || ! kill -0 $run 2>/dev/null; do
      sleep 0.05
    done
    victim=$(slot_pid $what)
    [ -n "$victim" ] && kill -KILL "$victim"
    wait $run
    status=$?
    check "the $what killed during a run: status $status, whole output or none ($(head -c 300 "$work/err"))" \
      whole_or_none $status
    [ $status = 3 ] && cut=1
  done
  check "a kill of the $what landed inside a run" [ $cut = 1 ]
done
(
  . "$root/scripts/wine-env.sh"
  PATCHWERK_KEEP_DIR=$killed
  . "$root/scripts/wine-keep.sh"
  keep_stop_all
)

# The standby host: a run leaves one waiting in its slot, the next run hands
# it its command line, and it runs it as a host started for the run would:
# same pixels, same output and status. A rebuilt host is not used; a run
# stopped with TERM ends the standby that serves it and writes nothing.
sb=$work/standby
mkdir -p "$sb"
[ -f "$base/.patchwerk-ready" ] && cp -al "$base" "$sb/base"
sb_launch() { PATCHWERK_KEEP_DIR=$sb launch "$work/out" "$work/err" --plugin-dir "$plug" "$@"; }
serving() {  # the pid of the slot's host that has FILE open, and whether it is a standby
  local pid
  for pid in $(pgrep -f 'patchwerk-host\.exe'); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$sb/slot-0/prefix" ||
      continue
    find "/proc/$pid/fd" -lname "$1" -print -quit 2>/dev/null | grep -q . || continue
    if tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q -- '--standby'; then echo "$pid standby"; else echo "$pid"; fi
    return
  done
}
PATCHWERK_STANDBY=0 sb_launch run "$root/docs/photo.png" "$work/sb-plain.png" --color 200,120,40 --accept \
  --trace "$work/sb-plain-trace"
check "a run without the standby fills" [ $? = 0 ]
sb_launch run "$root/docs/photo.png" "$work/sb-first.png" --color 200,120,40 --accept
check "the first run with it fills (status $?: $(head -c 300 "$work/err"))" [ -f "$work/sb-first.png" ]
sb_launch run "$root/docs/photo.png" "$work/sb-second.png" --color 200,120,40 --accept \
  --trace "$work/sb-trace"
check "the next run fills through the standby (status $?: $(head -c 300 "$work/err"))" \
  same_pixels "$work/sb-plain.png" "$work/sb-second.png"
check "with the same calls between host and plug-in" cmp -s "$work/sb-plain-trace" "$work/sb-trace"
sb_launch list
check "list through the standby: status 0 and its lines" \
  bash -c '[ $0 = 0 ] && grep -q "Sammlung" "$1"' $? "$work/out"
sb_launch run "$work/none.png" "$work/none-out.png" --accept
check "a failing run through the standby: status 3 and its message" \
  bash -c '[ $0 = 3 ] && grep -qF "cannot read $1" "$2"' $? "$work/none.png" "$work/err"
host_exe=$root/build/windows/patchwerk-host.exe
touch "$host_exe"
sb_launch run "$root/docs/photo.png" "$work/sb-rebuilt.png" --color 200,120,40 --accept
check "after a rebuild of the host the run fills anyway" \
  same_pixels "$work/sb-plain.png" "$work/sb-rebuilt.png"
# The standby's client checks the install and the build for the launcher.
printf 'not the plug-in' >"$plug/Patchwerk.qpf"
sb_launch run "$root/docs/photo.png" "$work/sb-reinstalled.png" --color 200,120,40 --accept
check "a Patchwerk.qpf that is not the built one is installed again, and the run fills" \
  bash -c '[ $0 = 0 ] && cmp -s "$1" "$2"' $? "$root/build/windows/Patchwerk.qpf" "$plug/Patchwerk.qpf"
built_stamp=$root/build/windows/launcher-built-patchwerk-host+Patchwerk
touch -d @1 "$built_stamp"
sb_launch run "$root/docs/photo.png" "$work/sb-built.png" --color 200,120,40 --accept
check "a build older than its sources is built again before the run (status $?)" \
  bash -c '[ "$0" -nt "$1" ] && grep -q "the sources changed: building" "$2"' "$built_stamp" \
  "$root/host/main.cpp" "$work/err"
check "and that run fills" same_pixels "$work/sb-plain.png" "$work/sb-built.png"
# TERM while the standby fills a large image: it ends, and OUT is not written.
# The standby that the run before started must hold its FIFO first.
standby_waiting() {
  local pid
  for pid in $(pgrep -f 'patchwerk-host\.exe --standby'); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$sb/slot-0/prefix" &&
      find "/proc/$pid/fd" -lname "$sb/slot-0/standby/req" -print -quit 2>/dev/null | grep -q . &&
      return 0
  done
  return 1
}
# A run that ends before the TERM comes is tried again, until one lands. A
# small area of a large image: the save of its rows takes the longest.
convert -size 6000x4000 gradient:red-blue "$work/sb-big-in.png"
cut=0
for ((try = 0; try < 5 && cut == 0; try++)); do
  for ((waited = 0; waited < 300; waited++)); do
    standby_waiting && break
    sleep 0.1
  done
  check "a standby waits in the slot" standby_waiting
  rm -f "$work/sb-trace" "$work/sb-big.png"
  sb_launch run "$work/sb-big-in.png" "$work/sb-big.png" --color 200,120,40 --area 10,10,20,20 \
    --accept --trace "$work/sb-trace" &
  run=$!
  until [ -s "$work/sb-trace" ] || ! kill -0 $run 2>/dev/null; do sleep 0.05; done
  read -r victim kind <<<"$(serving "$work/sb-trace")"
  check "the large run is the standby's" [ "${kind:-}" = standby ]
  pkill -TERM -f "timeout -k 5 120 $root/patchwerk --plugin-dir $plug run $work/sb-big-in.png" \
    2>/dev/null
  wait $run
  status=$?
  for ((waited = 0; waited < 300; waited++)); do
    [ -n "${victim:-}" ] && kill -0 "$victim" 2>/dev/null || break
    sleep 0.1
  done
  check "TERM ends the standby that served the run" bash -c '! kill -0 "$0" 2>/dev/null' "${victim:-0}"
  # Either it came before OUT was written, and there is none, or after, and
  # OUT is whole.
  if [ ! -e "$work/sb-big.png" ]; then
    cut=1
    check "a stopped run ends with a failure (status $status)" [ $status != 0 ]
  else
    check "a run that the TERM came too late for wrote the whole OUT" \
      [ "$(identify -format %wx%h "$work/sb-big.png" 2>/dev/null)" = 6000x4000 ]
  fi
done
check "a TERM landed inside a run through the standby" [ $cut = 1 ]
sb_launch run "$root/docs/photo.png" "$work/sb-after.png" --color 200,120,40 --accept
check "the run after it fills" same_pixels "$work/sb-plain.png" "$work/sb-after.png"
(
  . "$root/scripts/wine-env.sh"
  PATCHWERK_KEEP_DIR=$sb
  . "$root/scripts/wine-keep.sh"
  keep_stop_all
)

# The release from a fresh clone of the committed tree: one command.
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  git clone --quiet "$root" "$work/clone"
  (cd "$work/clone" && timeout -k 5 600 ./patchwerk package >"$work/package.out" 2>"$work/package.err")
  status=$?
  check "./patchwerk package in a fresh clone (status $status: $(tail -c 300 "$work/package.err"))" \
    [ $status = 0 ]
  zip=$work/clone/$(tail -n 1 "$work/package.out")
  check "it names the zip it made ($zip)" bash -c '[[ $1 == *-win32.zip ]] && [ -s "$1" ]' _ "$zip"
fi

# --- gimp-install, gimp-uninstall -----------------------------------------------------
gimp_dir=$work/gimp-home
gimp_launch() { GIMP2_DIRECTORY=$gimp_dir timeout 600 "$root/patchwerk" "$@" >"$work/out" 2>"$work/err"; }
gimp_launch gimp-install
check "gimp-install exits 0" [ $? = 0 ]
check "gimp-install says where it installed" contains "$work/out" "$gimp_dir/plug-ins/patchwerk-gimp"
check "the plug-in is installed, executable" [ -x "$gimp_dir/plug-ins/patchwerk-gimp" ]
if command -v gimp-console >/dev/null; then
  mkdir -p "$gimp_dir"/{brushes,gradients,patterns,palettes,fonts,tmp}
  GIMP2_DIRECTORY=$gimp_dir timeout 300 gimp-console -i -d -f -b \
    '(gimp-message (if (= 1 (car (gimp-procedural-db-proc-exists "plug-in-patchwerk-fill"))) "registered" "missing"))' \
    -b '(gimp-quit 0)' </dev/null >"$work/out" 2>&1
  check "GIMP finds plug-in-patchwerk-fill" contains "$work/out" "registered"
fi
gimp_launch gimp-uninstall
check "gimp-uninstall exits 0" [ $? = 0 ]
check "the plug-in is removed" [ ! -e "$gimp_dir/plug-ins/patchwerk-gimp" ]
gimp_launch gimp-uninstall
check "a second gimp-uninstall has nothing to remove" contains "$work/out" "nothing to remove"

if [ $failed -gt 0 ]; then
  echo "launcher_test: $failed failed" >&2
  exit 1
fi
echo "launcher_test: all passed"
