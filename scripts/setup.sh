#!/usr/bin/env bash
# Installs every Debian package the project needs and puts the editor's
# fonts in place. Safe to run again: only missing packages are installed.
# Works as root or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  g++ cmake ninja-build pkg-config git
  libsdl2-dev libimgui-dev libspdlog-dev libfmt-dev rapidjson-dev libstb-dev
  libfreetype-dev libglm-dev python3-glad libsndfile1-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libbox2d-dev
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libx11-dev xvfb xauth fonts-dejavu-core
  fonts-urw-base35 fonts-font-awesome fonts-comic-neue
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

install_packages() {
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
}
[ ${#missing[@]} -eq 0 ] || install_packages

# The editor runs in Editor/ and loads its fonts from res/fonts and
# res/Fonts there. They are copies of Debian's fonts (not committed):
# URW Gothic stands in for Century Gothic, Font Awesome gives the icon
# glyphs (one font for both the regular and the solid set), Comic Neue Bold
# is the text renderer's display face.
copy_font() {
  local source="$1" target="$2"
  if [ ! -f "$source" ]; then
    echo "setup: missing font $source" >&2
    return 1
  fi
  mkdir -p "$(dirname "$target")"
  if ! cmp -s "$source" "$target"; then
    cp "$source" "$target.tmp.$$" && mv -f "$target.tmp.$$" "$target"
  fi
}
copy_font /usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf Editor/res/fonts/GOTHIC.ttf
copy_font /usr/share/fonts/opentype/urw-base35/URWGothic-Demi.otf Editor/res/fonts/GOTHICB.ttf
copy_font /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf Editor/res/fonts/fa-regular-400.ttf
copy_font /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf Editor/res/fonts/fa-solid-900.ttf
copy_font /usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf Editor/res/Fonts/Boogaloo.ttf
