#!/usr/bin/env bash
# Installs, from Debian's packages, what building, running and testing the shell needs.
# Does nothing when everything is there already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libglib2.0-dev libgdk-pixbuf-2.0-dev
  libx11-dev libxi-dev libxss-dev
  xvfb xauth openbox dbus dbus-x11 dunst trayer xdotool x11-utils procps
  libgl1-mesa-dri glib-networking bubblewrap xdg-dbus-proxy
  python3 python3-gi gir1.2-glib-2.0 gir1.2-gtk-3.0 imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
