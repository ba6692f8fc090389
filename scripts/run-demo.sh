#!/usr/bin/env bash
# Builds the shell and runs it on the bundled demo console.
#
# With a display, the window opens on the demo's sign-in page and stays until you quit it (tray
# menu Quit, or the console's "exit" command). Without one (a server, CI), the shell runs on a
# private display with a short unattended tour of the console; a screenshot of it is saved and
# its path printed. Either way nothing is left running afterwards.
#
# It installs only what the shell and the demo need (scripts/test.sh installs the test tools too)
# and builds only the shell and its remote-assistance stand-in, in build-demo/ (preset "demo"),
# beside the test builds.
#
#   CORVANE_DEMO_TOUR=1   take the tour even when a display is there
#   CORVANE_DEMO_SHOT     where the tour's screenshot goes (default build-demo/demo-tour.png)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
source scripts/lib.sh

# Building the shell (the libraries it links and the Wayland protocols it is built against), what
# its engine needs at run time (TLS, its sandbox), the demo's server and the display check.
shell_packages=(
  build-essential cmake ninja-build pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libglib2.0-dev libgdk-pixbuf-2.0-dev
  libx11-dev libxi-dev libxss-dev libwayland-dev wayland-protocols plasma-wayland-protocols
  glib-networking bubblewrap xdg-dbus-proxy
  python3 x11-utils
)
# The tour's private desktop (scripts/desktop-session.sh) and its screenshot; dbus-x11 is named
# so that dunst's session bus does not bring a whole systemd user session with it.
tour_packages=(xvfb xauth openbox dbus-daemon dbus-x11 dunst trayer xdotool imagemagick)

install_missing_packages --no-install-recommends "${shell_packages[@]}"
tour=1
if [ -n "${DISPLAY:-}" ] && [ -z "${CORVANE_DEMO_TOUR:-}" ] && xdpyinfo >/dev/null 2>&1; then
  tour=""
else
  install_missing_packages --no-install-recommends "${tour_packages[@]}"
fi

cmake --preset demo
cmake --build --preset demo -j "$(nproc)"

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-demo.XXXXXX")
server_pid=""
shell_pid=""
session=""
cleanup() {
  set +e
  stop_processes $shell_pid $server_pid
  [ -n "$session" ] && stop_desktop_session
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

/usr/bin/python3 demo/server.py --port-file "$work/port" 2>"$work/server.log" >/dev/null &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || { echo "the demo server did not start" >&2; exit 1; }
base="http://127.0.0.1:$(cat "$work/port")"

if [ -z "$tour" ]; then
  echo "Demo console at $base/login.php. To end the demo, close the window on the sign-in"
  echo "page, or choose Quit in the tray menu."
  build-demo/bin/corvane "$base/login.php" &
  shell_pid=$!
  wait "$shell_pid" || true
  shell_pid=""
  exit 0
fi

# No display: a private desktop with a tray, and the console's own tour of a few commands.
source scripts/desktop-session.sh
session=1
start_desktop_session --tray
shot=${CORVANE_DEMO_SHOT:-$repo/build-demo/demo-tour.png}
build-demo/bin/corvane "$base/console.html?tour=1" >"$work/shell.log" 2>&1 &
shell_pid=$!
for _ in $(seq 300); do  # the tour takes a few seconds; give up after 30
  grep -q "tour-done" "$work/server.log" && break
  kill -0 "$shell_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q "tour-done" "$work/server.log"; then
  echo "the demo tour did not finish; the shell said:" >&2
  tail -n 20 "$work/shell.log" >&2
  exit 1
fi
grep -q "captured=true" "$work/server.log" || echo "note: the tour's capture did not arrive" >&2
sleep 0.5  # let the last repaint land
mkdir -p "$(dirname "$shot")"
import -window root "$shot"
echo "window title: $(xdotool search --all --onlyvisible --pid "$shell_pid" --name '.' getwindowname 2>/dev/null | head -n1)"
echo "screenshot of the demo tour: $shot"
