#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libfontconfig-dev libfreetype-dev fonts-dejavu-core fonts-liberation2
  clang libclang-rt-14-dev
  libx11-dev libxext-dev libxrandr-dev libxtst-dev xvfb xdotool x11-apps x11-utils xauth
  jwm
  libvterm-dev
  libtomlplusplus-dev
  libatspi2.0-dev at-spi2-core dbus libglib2.0-bin zenity python3-pyqt5
  man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
