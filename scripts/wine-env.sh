# The Wine environment of everything that starts Wine: ./patchwerk, ./test,
# scripts/setup.sh, scripts/wine-run, bench/*.sh and tests/soak/run.sh source
# this file. Set WINEPREFIX before sourcing it for a prefix other than
# build/wineprefix.
#
#   wine_env_ready [PREFIX]   makes the prefix ready for its first program
#   wine_env_xvfb             the virtual display's arguments (an array)
#   wine_env_xvfb_run         a command prefix that runs a command on a new Xvfb
#   wine_env_display_wrap     the same without a display, nothing with one
#   wine_env_display CMD...   runs CMD with a display (the caller's, or a new Xvfb)

wine_env_root=${BASH_SOURCE[0]%/*}
[ "$wine_env_root" = "${BASH_SOURCE[0]}" ] && wine_env_root=.
wine_env_root=$(cd "$wine_env_root/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$wine_env_root/build/wineprefix}"
# No debug channels: Wine's own messages would drown the programs' output.
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono and no Gecko: a new prefix would otherwise offer to download them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Room for the dialog (572x258 and its owner) in true colour, as the
# screenshots and the colour tests expect; no network listener.
wine_env_xvfb=(-screen 0 1280x1024x24 -nolisten tcp)
wine_env_xvfb_run=(xvfb-run -a -s "${wine_env_xvfb[*]}")
wine_env_display_wrap=()
[ -z "${DISPLAY:-}" ] && wine_env_display_wrap=("${wine_env_xvfb_run[@]}")

wine_env_display() { "${wine_env_display_wrap[@]}" "$@"; }

# A prefix is ready once wineboot has made it, windows are unmanaged, and its
# server has ended: a server still busy with the making keeps a desktop
# without a display, and the first dialog of the next program would never
# open. Runs at once are safe: one makes the prefix, the others wait.
wine_env_ready() {
  local prefix=${1:-$WINEPREFIX}
  [ -f "$prefix/.patchwerk-ready" ] && return 0
  mkdir -p "$(dirname "$prefix")" || return 1
  (
    flock 9 || exit 1
    [ -f "$prefix/.patchwerk-ready" ] && exit 0
    export WINEPREFIX=$prefix
    unset DISPLAY
    echo "patchwerk: making the Wine prefix $prefix (once, about 20 s)" >&2
    mkdir -p "$prefix"
    wineboot -i >/dev/null 2>&1
    # Without a window manager (Xvfb), Wine waits for every managed window
    # that closes; unmanaged windows make the dialogs many times faster.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    timeout 120 wineserver -w
    grep -q '"Managed"="N"' "$prefix/user.reg" 2>/dev/null || {
      echo "patchwerk: could not make the Wine prefix $prefix" >&2
      exit 1
    }
    touch "$prefix/.patchwerk-ready"
  ) 9>"$prefix.lock"
}
