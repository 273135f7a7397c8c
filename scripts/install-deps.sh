#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# A no-op when they are all present already.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libx264-dev libmp3lame-dev libass-dev
  libsdl2-dev libx11-dev libxext-dev libgtk-3-dev libfontconfig-dev
  libcairo2-dev libpango1.0-dev libgdk-pixbuf-2.0-dev
  libpugixml-dev libcurl4-openssl-dev libssl-dev
  fonts-liberation2 fonts-dejavu-core fonts-nanum fonts-ipafont-gothic fontconfig
  xvfb xauth xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
