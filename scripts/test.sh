#!/usr/bin/env bash
# Builds the shell and runs every test: unit tests on the fake platform, backend tests and the
# end-to-end suite of the Linux shell, then the Windows build's tests under Wine. Everything runs
# on a private X display, window manager, session bus and notification daemon brought up here;
# the end-to-end files bring up desktops of their own beside it so they can run in parallel.
# Nothing outlives the script.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --preset ci
cmake --build --preset ci -j "$jobs"

source scripts/desktop-session.sh
finish() {
  local rc=$?
  # What a test left behind, and services the session bus started, are our descendants still:
  # end them while the bus still holds them, then the session itself.
  local pid left=()
  for pid in $(descendants_of $$); do
    [[ " ${desktop_pids[*]} " == *" $pid "* ]] || left+=("$pid")
  done
  stop_processes "${left[@]}"
  stop_desktop_session
  exit "$rc"
}
trap finish EXIT
trap 'exit 130' INT TERM
start_desktop_session

# The whole run stays well under half an hour even if something hangs.
linux_rc=0
timeout --kill-after=30 1200 ctest --preset ci -j "$jobs" || linux_rc=$?

# The same core as a Windows program: cross-built with mingw-w64, its tests run under Wine on a
# display of their own; the Linux session stays until the end, unused.
windows_rc=0
env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS bash scripts/test-win32.sh || windows_rc=$?

[ "$linux_rc" -eq 0 ] && [ "$windows_rc" -eq 0 ]
