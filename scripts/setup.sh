#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; a no-op when all
# are present. Used by both README commands.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libgl-dev
  libsqlite3-dev nlohmann-json3-dev libcpp-httplib-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xdotool imagemagick fonts-dejavu-core openssl
  libfmt-dev libfast-float-dev
  emscripten nodejs tcl dpkg-dev chromium
  libturbojpeg0-dev libnss-wrapper zlib1g-dev
  file lintian appstream desktop-file-utils x11-utils
  libxcb1-dev libxcb-damage0-dev
  at-spi2-core dbus-daemon python3 python3-gi gir1.2-atspi-2.0 python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm (for the web build's closure compiler) comes with some builds of nodejs and on its own with Debian's.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
