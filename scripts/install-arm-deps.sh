#!/usr/bin/env bash
# Installs what `make test-arm` needs on top of scripts/install-deps.sh: Debian's cross compilers
# for arm64 and armhf, qemu-user, and the game's libraries for both processors as multiarch
# packages (dpkg --add-architecture). Not part of the default install: the multiarch libraries
# are only for the ARM test run. Safe to run again: what is present is not installed again.
set -euo pipefail

arches=(arm64 armhf)
# The libraries of the library-only build and of the tests, built without SDL.
libraries=(libtinyxml2-dev libjansson-dev libsqlite3-dev libssl-dev zlib1g-dev libzstd-dev
           libfreetype-dev libharfbuzz-dev libpng-dev libegl-dev libgles-dev libminizip-dev libgtest-dev libgmock-dev)
tools=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

present=$(dpkg --print-foreign-architectures)
added=0
for arch in "${arches[@]}"; do
  if ! grep -qx "$arch" <<<"$present"; then
    $sudo dpkg --add-architecture "$arch"
    added=1
  fi
done

wanted=("${tools[@]}")
for arch in "${arches[@]}"; do
  for p in "${libraries[@]}"; do wanted+=("$p:$arch"); done
done
missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [ "$status" != "install ok installed" ]; then missing+=("$p"); fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-arm-deps: everything for make test-arm is present"
  exit 0
fi

echo "install-arm-deps: installing ${missing[*]}"
# Another apt run (the default install, another build) may hold the lock: wait for it.
apt_get() {
  local try
  for try in 1 2 3 4 5 6 7 8 9 10; do
    if $sudo apt-get -o DPkg::Lock::Timeout=120 "$@"; then return 0; fi
    echo "install-arm-deps: apt-get $1 failed (try $try); retrying in 30 s" >&2
    sleep 30
  done
  return 1
}
# The package lists know the other processors' packages only after an update that followed adding them.
if [ $added -eq 1 ] || ! apt-cache show "zlib1g-dev:${arches[0]}" >/dev/null 2>&1; then
  apt_get update -q
fi
apt_get install -y -q --no-install-recommends "${missing[@]}"
