#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need; skips those present.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config ccache mold
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3
  qt6-base-dev libqt6opengl6-dev qt6-multimedia-dev
  duktape-dev libcurl4-openssl-dev libminizip-dev zlib1g-dev
  libjpeg-dev libpng-dev libboost-regex-dev libpugixml-dev libxlsxwriter-dev libfreexl-dev
  nlohmann-json3-dev fonts-noto-cjk fonts-wqy-microhei libsodium-dev
  python3-openpyxl python3-xlwt file qt6-translations-l10n poppler-utils unrtf
  xvfb xdotool x11-apps x11-xserver-utils openbox libxcb1-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
