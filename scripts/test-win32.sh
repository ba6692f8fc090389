#!/usr/bin/env bash
# Builds the Windows shell with mingw-w64 and runs its tests under Wine on a private display:
# the core's unit tests compiled for Windows and the backend tests against the real system.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686 wine wine32:i386
          xvfb xauth cmake ninja-build nsis wixl msitools)
source scripts/lib.sh
install_missing_packages "${packages[@]}"

# No Mono or HTML engine downloads; the shell runs without a page under Wine.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A Wine prefix of the tests' own, so a user's prefix is never touched.
export WINEPREFIX="${CORVANE_WINEPREFIX:-$PWD/build-win32/wineprefix}"
mkdir -p "$WINEPREFIX"

# Ends this prefix's Wine server (and every program it still runs) whatever happens.
cleanup() { timeout 20 wineserver -k 2>/dev/null || true; timeout 20 wineserver -w 2>/dev/null || true; }
trap cleanup EXIT

cmake --preset win32
cmake --build --preset win32 -j8
# Listing the tests during the build started Wine without a display; its desktop would stay
# without one, so the tests get a Wine server started inside their own display.
cleanup

export CORVANE_CTEST_ARGS="$*"
timeout 900 xvfb-run -a bash -c \
  'timeout 120 wineboot -i >/dev/null 2>&1; ctest --preset win32 -j4 $CORVANE_CTEST_ARGS'
