# Sourced by the test and demo scripts: a private X display (Xvfb) with a window manager
# (openbox), a D-Bus session bus and a notification daemon (dunst), optionally an XEmbed tray
# (trayer), all stopped again by stop_desktop_session. Every wait is bounded.
#
#   start_desktop_session [--tray]   exports DISPLAY and DBUS_SESSION_BUS_ADDRESS
#   stop_desktop_session             ends everything start_desktop_session started

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

desktop_pids=()
_desktop_scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
desktop_dir=""

_desktop_wait() {  # _desktop_wait SECONDS COMMAND...: true once COMMAND succeeds
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

start_desktop_session() {
  local with_tray=""
  [ "${1:-}" = "--tray" ] && with_tray=1
  desktop_dir=$(mktemp -d "${TMPDIR:-/tmp}/corvane-desktop.XXXXXX")
  # No accessibility bus: nothing here reads it, and its launcher would outlive the session.
  export NO_AT_BRIDGE=1
  # An X11 session, whatever session the caller runs in: services pick their sources by this.
  export XDG_SESSION_TYPE=x11
  unset WAYLAND_DISPLAY

  # Xvfb picks a free display number itself and writes it once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$desktop_dir/display" >"$desktop_dir/xvfb.log" 2>&1 &
  desktop_pids+=($!)
  _desktop_wait 20 test -s "$desktop_dir/display" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$desktop_dir/display")"

  # A bus that starts no service by itself (see the file).
  dbus-daemon --config-file="$_desktop_scripts/quiet-session-bus.conf" --nofork --nopidfile --print-address=1 \
    >"$desktop_dir/bus" 2>"$desktop_dir/dbus.log" &
  desktop_pids+=($!)
  _desktop_wait 10 test -s "$desktop_dir/bus" || { echo "dbus-daemon did not start" >&2; return 1; }
  export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$desktop_dir/bus")"

  openbox --sm-disable >"$desktop_dir/openbox.log" 2>&1 &
  desktop_pids+=($!)
  _desktop_wait 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    { echo "openbox did not start" >&2; return 1; }

  dunst >"$desktop_dir/dunst.log" 2>&1 &
  desktop_pids+=($!)
  _desktop_wait 10 dunstctl is-paused || { echo "dunst did not start" >&2; return 1; }

  if [ -n "$with_tray" ]; then
    trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
      --expand false >"$desktop_dir/trayer.log" 2>&1 &
    desktop_pids+=($!)
    _desktop_wait 10 xdotool search --class trayer || echo "trayer did not start" >&2
  fi
}

stop_desktop_session() {
  local i reversed=()
  for ((i = ${#desktop_pids[@]} - 1; i >= 0; i--)); do reversed+=("${desktop_pids[i]}"); done
  stop_processes "${reversed[@]}"
  desktop_pids=()
  [ -n "$desktop_dir" ] && rm -rf "$desktop_dir"
  desktop_dir=""
}
