#!/usr/bin/env bash
# The shell side by side with a bare WebKitGTK window (with and without compositing) and
# Chromium in --app mode, interleaved on one page of our own (still, live and busy, in the
# shell's first window size and at 1280 x 900), on a private desktop. With --shift: memory of
# the shell and Chromium over --minutes on the busy page.
# Needs a build (cmake --preset default && cmake --build --preset default), and for the
# Chromium rows the Debian package chromium (apt-get install chromium; this script installs
# nothing, and the tests do not need it).
#
#   bash bench/side-by-side.sh [--rounds N] [--scenes first-window,still,live,busy]
#                              [--idle S] [--settle S] [--only a,b] [--verbose]
#                              [--screenshot FILE] [--json FILE]
#   bash bench/side-by-side.sh --shift [--minutes N] [--json FILE]
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-side-by-side.XXXXXX")
cleanup() {
  set +e
  stop_desktop_session
  rm -rf "$work"
}
source scripts/desktop-session.sh
trap cleanup EXIT

# The floor is built here, from its one file, exactly as a WebKitGTK program starts out.
# shellcheck disable=SC2046
cc -O2 -o "$work/floor" bench/floor.c $(pkg-config --cflags --libs webkit2gtk-4.1)

start_desktop_session
python3 bench/side_by_side.py --floor "$work/floor" "$@"
