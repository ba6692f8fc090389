#!/usr/bin/env bash
# Builds the shell and runs every test: unit tests on the fake platform, backend tests and the
# end-to-end suite under a private X display, window manager and D-Bus session.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset ci
cmake --build --preset ci -j "$(nproc)"

# Every display, bus and daemon the tests need comes up here and goes away with this script.
source scripts/desktop-session.sh
start_desktop_session
trap stop_desktop_session EXIT

ctest --preset ci -j "$(nproc)"
