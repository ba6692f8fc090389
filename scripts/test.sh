#!/usr/bin/env bash
# Builds the shell and runs every test: unit tests on the fake platform, backend tests and the
# end-to-end suite. Everything runs on a private X display, window manager, session bus and
# notification daemon brought up here; the end-to-end files bring up desktops of their own
# beside it so they can run in parallel. Nothing outlives the script.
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
  stop_desktop_session
  # Anything a test left behind is still our descendant: end it.
  local left
  left=$(_descendants $$)
  if [ -n "$left" ]; then
    echo "ending processes the tests left running: $left" >&2
    kill $left 2>/dev/null || true
    sleep 1
    kill -9 $left 2>/dev/null || true
  fi
  exit "$rc"
}
_descendants() {
  local child
  for child in $(pgrep -P "$1" 2>/dev/null); do
    [ "$child" = "$BASHPID" ] && continue
    _descendants "$child"
    echo -n "$child "
  done
}
trap finish EXIT
trap 'exit 130' INT TERM
start_desktop_session

# The whole run stays well under half an hour even if something hangs.
timeout --kill-after=30 1200 ctest --preset ci -j "$jobs"
