#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing the client
# needs. This list is the one place to extend: add a package here and both
# scripts/run.sh and scripts/test.sh pick it up. When everything is already
# installed the script does nothing but check, so a second run is quick.
set -euo pipefail

PACKAGES=(
  # Build
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libxcb1-dev
  qt6-base-dev qt6-webengine-dev qt6-multimedia-dev
  libgtest-dev libgmock-dev
  # Run: the X platform plugin, the web engine's helper process, fonts for
  # the Chinese texts in the windows and in the pages
  qt6-qpa-plugins libqt6webenginecore6-bin
  fonts-noto-cjk fonts-wqy-microhei fonts-dejavu-core
  # The virtual desktop of the headless run and the end-to-end tests:
  # X server, tray host, compositor, sound server with a null sink
  xvfb xauth trayer xcompmgr pulseaudio pulseaudio-utils
  # A session bus per test desktop, and the Xfce panel as a notification
  # area that shows status-notifier items; dbus-x11 for the bus the D-Bus
  # library starts for a display that has none; python3-gi for the main loop
  # of the tests' own stand-in panel on the bus
  dbus-daemon dbus-bin dbus-x11 xfce4-panel python3-dbus python3-gi
  # Other desktops of the end-to-end tests: a Wayland session (weston, with
  # Xwayland, and Qt's Wayland plugin for the client), an older window manager,
  # and Xfce's own (with its compositor; it reads its settings through xfconf)
  qt6-wayland weston xwayland twm xfwm4 xfconf
  # Driving and inspecting the X server from the tests
  xdotool x11-utils x11-apps python3 python3-xlib python3-pil imagemagick
  procps strace
  # Asset generation and checks: sounds, the Windows resource script
  espeak-ng sox binutils-mingw-w64-i686 gcc-mingw-w64-i686 python3-pefile
)

missing=()
for package in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#PACKAGES[@]} packages are installed"
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: run as root (or install them with apt-get) and try again" >&2
  exit 1
fi

echo "install-deps: installing ${#missing[@]} missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${PACKAGES[@]}"
