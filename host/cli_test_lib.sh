# Helpers of the host's shell tests (sourced): the host run in the current
# folder, checks that count, and ImageMagick's raw pixels.
# The sourcing script sets wine_run and convert.
passed=0 failed=0

check() {  # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
  fi
}

# Runs the host in the current folder; leaves out, err and rc.
host() {
  "$wine_run" patchwerk-host.exe "$@" >out 2>err
  rc=$?
  tr -d '\r' <out >out.n && mv out.n out
  tr -d '\r' <err >err.n && mv err.n err
}

has() { grep -qF -- "$2" "$1" || { echo "  $1 lacks: $2" >&2; cat "$1" >&2; false; }; }
lacks() { ! grep -qF -- "$2" "$1" || { echo "  $1 has: $2" >&2; false; }; }
status_is() { [ "$rc" -eq "$1" ] || { echo "  exit $rc, wanted $1" >&2; cat out err >&2; false; }; }
absent() { [ ! -e "$1" ] || { echo "  $1 was written" >&2; false; }; }

# Raw pixels of a file as ImageMagick reads them: gray, rgb (default) or rgba.
raw() { "$convert" "$1" -depth 8 "${2:-rgb}:-"; }
