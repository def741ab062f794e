#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Zalindo need, when missing.
# Usage: scripts/deps.sh run|test|windows (windows: the cross build for Windows and Wine, with
# test's packages too; scripts/make_windows.sh)
set -euo pipefail

run_pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-wayland libgl-dev libjpeg62-turbo-dev
          libsodium-dev libfontconfig-dev fonts-liberation2)
test_pkgs=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth xdotool x11-utils
           imagemagick libjpeg-turbo-progs clang-format python3 desktop-file-utils dpkg-dev lintian
           appstream dbus-daemon dbus-session-bus-common openbox xfwm4 kwin-x11 mutter weston
           xwayland gnome-shell kwin-wayland plasma-wayland-protocols libwayland-dev
           libwayland-bin libglib2.0-bin dconf-gsettings-backend locales valgrind
           at-spi2-core python3-gi gir1.2-atspi-2.0)

windows_pkgs=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine wine64 nsis zip unzip
              nasm autoconf automake libtool dpkg-dev xz-utils qt6-base-dev-tools fonts-wine)

pkgs=("${run_pkgs[@]}")
case "${1:-run}" in
    test) pkgs+=("${test_pkgs[@]}") ;;
    windows) pkgs+=("${test_pkgs[@]}" "${windows_pkgs[@]}") ;;
esac

missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
