# Sourced by the test and demo scripts: a private X display with a window manager, a D-Bus
# session bus and a notification daemon, all stopped again by stop_desktop_session.

desktop_pids=()

start_desktop_session() {
  if [ -z "${DISPLAY:-}" ] || [ -n "${CORVANE_PRIVATE_DISPLAY:-}" ]; then
    local n
    for n in $(seq 90 140); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    desktop_pids+=($!)
    export DISPLAY=":$n"
    for _ in $(seq 100); do
      xdpyinfo >/dev/null 2>&1 && break
      sleep 0.05
    done
  fi
  if [ -z "${CORVANE_KEEP_BUS:-}" ]; then
    eval "$(dbus-launch --sh-syntax)"
    desktop_pids+=("$DBUS_SESSION_BUS_PID")
  fi
  openbox >/dev/null 2>&1 &
  desktop_pids+=($!)
  sleep 0.3
}

stop_desktop_session() {
  local pid
  for pid in "${desktop_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${desktop_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  desktop_pids=()
}
