#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: only
# missing packages are installed. Works as root or through sudo.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config git
  libsdl2-dev libimgui-dev libspdlog-dev libfmt-dev rapidjson-dev libstb-dev
  libfreetype-dev libglm-dev python3-glad libsndfile1-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  xvfb xauth fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e '^lock$' -e '^partial$' -e '^auxfiles$')" ]; then
  $SUDO apt-get update -q
fi
if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
  # Stale package lists: refresh once and try again.
  $SUDO apt-get update -q
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
