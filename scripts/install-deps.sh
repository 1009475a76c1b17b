#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing.
# Safe to run again: when everything is present it installs nothing and says so.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config clang libclang-rt-14-dev
  libtinyxml2-dev libjansson-dev libsqlite3-dev libssl-dev zlib1g-dev libminizip-dev libzstd-dev openssl
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfreetype-dev libharfbuzz-dev
  libcairo2-dev
  libpng-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  default-jdk-headless
  fonts-dejavu-core fonts-wqy-microhei python3-fonttools
  emscripten chromium dpkg-dev tcl python3
  python3-brotli brotli
)

missing=()
native=$(dpkg --print-architecture)
for p in "${packages[@]}"; do
  # One line per installed architecture (a cross build adds arm64 and armhf copies of a library):
  # the machine's own, or a package for every architecture, is what the build needs.
  if ! dpkg-query -W -f='${Architecture} ${Status}\n' "$p" 2>/dev/null |
      grep -Eqx "($native|all) install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all build dependencies are present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
