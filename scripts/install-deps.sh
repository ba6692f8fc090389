#!/usr/bin/env bash
# Installs, from Debian's packages, what building, running and testing the shell needs.
# Does nothing when everything is there already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  lintian desktop-file-utils appstream dpkg-dev fakeroot man-db gzip nsis
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libglib2.0-dev libgdk-pixbuf-2.0-dev
  libx11-dev libxi-dev libxss-dev
  xvfb xauth openbox xfwm4 mutter dbus dbus-x11 dunst trayer xdotool x11-utils procps
  libgl1-mesa-dri glib-networking bubblewrap xdg-dbus-proxy
  python3 python3-gi gir1.2-glib-2.0 gir1.2-gtk-3.0 imagemagick
  libwayland-dev wayland-protocols plasma-wayland-protocols
  mutter sway kwin-wayland plasma-workspace xwayland wtype x11-xserver-utils
  xdg-desktop-portal xdg-desktop-portal-kde gir1.2-gdkpixbuf-2.0
  gnome-shell gnome-shell-extension-appindicator gnome-settings-daemon
  pulseaudio pulseaudio-utils gstreamer1.0-pulseaudio hunspell-en-us
)

source "$(dirname "$0")/lib.sh"
install_missing_packages --no-install-recommends "${packages[@]}"
