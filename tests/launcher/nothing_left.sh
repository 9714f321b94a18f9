#!/usr/bin/env bash
# After ./test: no process of this tree's Wine prefixes is left (a Wine
# server, Wine's services, a program) and no display that it started. They
# all carry a WINEPREFIX under build/ in their environment.
root=$(cd "$(dirname "$0")/../.." && pwd)
left=()
for environ in /proc/[0-9]*/environ; do
  pid=${environ#/proc/}
  pid=${pid%/environ}
  [ "$pid" = $$ ] && continue
  if tr '\0' '\n' 2>/dev/null <"$environ" | grep -q "^WINEPREFIX=$root/build/"; then
    left+=("$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)")
  fi
done
if [ ${#left[@]} -gt 0 ]; then
  echo "nothing_left: still running after the tests:" >&2
  printf '  %s\n' "${left[@]}" >&2
  exit 1
fi
echo "nothing_left: no Wine server, Wine program or display of the tests is running"
