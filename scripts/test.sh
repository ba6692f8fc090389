#!/usr/bin/env bash
# Builds the shell and runs every test: unit tests on the fake platform, backend tests and the
# end-to-end suite of the Linux shell, then the Windows build's tests under Wine. Everything runs
# on a private X display, window manager, session bus and notification daemon brought up here;
# the end-to-end files bring up desktops of their own beside it so they can run in parallel.
# Nothing outlives the script.
set -euo pipefail
cd "$(dirname "$0")/.."

[ -n "${CORVANE_TEST_REAPER:-}" ] || bash scripts/install-deps.sh

# This shell adopts every orphan below it (a child subreaper), so what a test killed mid-run
# left running is still among its descendants for finish(), whatever it re-parented to. The
# flag lasts through exec; Python's ignored SIGPIPE and SIGXFSZ are put back first.
if [ -z "${CORVANE_TEST_REAPER:-}" ]; then
  CORVANE_TEST_REAPER=1 exec python3 -c '
import ctypes, os, signal, sys
if ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0) != 0:  # PR_SET_CHILD_SUBREAPER
    sys.exit("cannot adopt orphans: " + os.strerror(ctypes.get_errno()))
for s in (signal.SIGPIPE, signal.SIGXFSZ):
    signal.signal(s, signal.SIG_DFL)
os.execvp(sys.argv[1], sys.argv[1:])' bash "$PWD/scripts/test.sh" "$@"
fi

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --preset ci
cmake --build --preset ci -j "$jobs"

source scripts/desktop-session.sh
# Ends every live descendant of this shell but the PIDs given, then what ending them orphaned.
stop_descendants() {
  local pass pid left
  for pass in 1 2 3; do
    left=()
    for pid in $(descendants_of $$); do
      [[ " $* " == *" $pid "* ]] || ! kill -0 "$pid" 2>/dev/null || left+=("$pid")
    done
    [ ${#left[@]} -eq 0 ] && return 0
    stop_processes "${left[@]}"
  done
}
finish() {
  local rc=$?
  # What a test left behind, and services the session bus started, are our descendants still:
  # end them while the bus still holds them, then the session itself and anything it left.
  stop_descendants "${desktop_pids[@]}"
  stop_desktop_session
  stop_descendants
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
