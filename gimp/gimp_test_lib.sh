# Helpers of the GIMP plug-in's tests (sourced): a work folder of their own,
# entered and removed at the end; a GIMP folder of its own with the plug-in installed, a plug-in folder with
# the collections Kacheln2 to Kacheln8 (tests/tile_collections.py), and
# gimp-console runs of batch commands.
# The sourcing script sets plugin (the plug-in binary) and here (the tree).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
. "$here/host/cli_test_lib.sh"
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
scm="$here/gimp/test_fill.scm"

if ! command -v gimp-console >/dev/null; then
  echo "gimp: no gimp-console (scripts/setup.sh test installs it); skipped"
  exit 77
fi

export GIMP2_DIRECTORY="$PWD/gimp-home" XDG_DATA_HOME="$PWD/data"
# GIMP makes its folders on a first start only in the user's own home: a
# folder of our own needs them made, or every exit complains.
mkdir -p "$GIMP2_DIRECTORY"/{plug-ins,patterns,brushes,gradients,palettes,fonts,tmp}
cp "$plugin" "$GIMP2_DIRECTORY/plug-ins/patchwerk-gimp"
# The plug-in may be built with ASan: GTK's and GLib's caches outlive it.
export ASAN_OPTIONS=detect_leaks=0
collections="$XDG_DATA_HOME/patchwerk/Patchwerk -Sammlungen"
mkdir -p "$collections"
python3 "$here/tests/tile_collections.py" "$collections"

# gimp_batch EXPR...: one gimp-console run with each expression as a batch
# command of its own, the test's procedures loaded (every batch command is a
# Script-Fu run of its own, which keeps no definitions); leaves gout, gerr
# and grc. No data (brushes, patterns...) is loaded unless GIMP_DATA=1.
gimp_batch() {
  local args=(-i -f)
  [ "${GIMP_DATA:-0}" = 1 ] || args+=(-d)
  for e in "$@"; do args+=(-b "(begin (load \"$scm\") $e)"); done
  timeout 300 gimp-console "${args[@]}" -b '(gimp-quit 0)' </dev/null >gout 2>gerr
  grc=$?
}
batch_ok() { [ "$grc" -eq 0 ] && ! grep -q "execution error" gerr || { cat gout gerr >&2; false; }; }
same() { cmp -s "$1" "$2" || { echo "  $1 and $2 differ" >&2; false; }; }
status_is_g() { [ "$grc" -eq "$1" ] || { echo "  gimp-console exit $grc, wanted $1" >&2; false; }; }
