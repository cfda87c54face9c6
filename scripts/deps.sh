#!/usr/bin/env bash
# Installs the Debian packages the build, the content tools and the tests need, when any is missing.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libopenal-dev libstb-dev nlohmann-json3-dev zlib1g-dev libsqlite3-dev libcurl4-openssl-dev
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  fonts-wqy-microhei librsvg2-bin
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format libclang-rt-14-dev python3
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
