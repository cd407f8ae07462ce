#!/usr/bin/env bash
# Installs the Debian packages the game, its asset pipeline and its tests need.
# Runs as root or through sudo; does nothing for packages already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  clang libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev rapidjson-dev libsqlite3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  librsvg2-bin python3 python3-pil python3-numpy sox libsox-fmt-all vorbis-tools
  fonts-lobster fonts-comfortaa fonts-dejavu-core
  xvfb xdotool imagemagick
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
