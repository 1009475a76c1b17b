#!/usr/bin/env bash
# The phone's processors with Debian's cross compilers: for arm64 and 32-bit armhf, builds the
# library-only configuration (and checks what it needs of the system) and the tests without the
# desktop back end, then runs every test and every golden replay under qemu-user
# (scripts/with-qemu.sh). The asset tree comes from a native build, whose generators the ARM
# builds cannot run.
#
#   scripts/test-arm.sh ASSET_TREE [ARCH...]      (ARCH: arm64, armhf; default both)
#
# JOBS sets the parallel compiles and tests (default: every core). Build folders: build-ARCH-lib and
# build-ARCH. What this proves is 32-bit and ARM behaviour with GCC and glibc; the phone's own
# compiler (the NDK's clang), C library (bionic) and maths library are not the ones tested here.
set -euo pipefail

if [[ $# -lt 1 || ! -d $1 ]]; then
  echo "usage: scripts/test-arm.sh ASSET_TREE [arm64|armhf ...]" >&2
  exit 2
fi
assets=$(cd "$1" && pwd)
shift
arches=("$@")
[[ ${#arches[@]} -gt 0 ]] || arches=(arm64 armhf)
jobs=${JOBS:-$(nproc)}
werror=${BUBBLE_WERROR:-OFF}  # the Makefile exports ON
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

summary=()
step() {
  local label=$1 start=$SECONDS
  shift
  echo "test-arm: $label"
  "$@"
  summary+=("$(printf '%-40s %4d s' "$label" $((SECONDS - start)))")
}

for arch in "${arches[@]}"; do
  case $arch in
    arm64) triple=aarch64-linux-gnu ;;
    armhf) triple=arm-linux-gnueabihf ;;
    *) echo "test-arm: unknown processor $arch (arm64 or armhf)" >&2; exit 2 ;;
  esac
  toolchain=$root/cmake/toolchains/$triple.cmake
  lib=build-$arch-lib tests=build-$arch
  step "$arch: library-only build" bash -c "
    cmake -S . -B $lib -DCMAKE_TOOLCHAIN_FILE=$toolchain -DCMAKE_BUILD_TYPE=Release -DBUBBLE_LIBRARY_ONLY=ON \
      -DBUBBLE_WERROR=$werror >/dev/null &&
    cmake --build $lib -j$jobs && cmake --build $lib --target check-library-needs"
  # Google Test's discovery runs the test programs at build time, so the build runs under qemu too;
  # a test may take ten times as long as on this machine's own processor.
  step "$arch: tests build" scripts/with-qemu.sh bash -c "
    cmake -S . -B $tests -DCMAKE_TOOLCHAIN_FILE=$toolchain -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBUBBLE_WITH_SDL=OFF -DBUBBLE_ASSET_TREE=$assets -DBUBBLE_WERROR=$werror \
      -DBUBBLE_TEST_TIMEOUT=1800 >/dev/null &&
    cmake --build $tests -j$jobs"
  step "$arch: tests and golden replays" scripts/with-qemu.sh bash -c "cd $tests && ctest --output-on-failure -j$jobs"
done

echo "test-arm: passed on ${arches[*]} (JOBS=$jobs)"
printf '  %s\n' "${summary[@]}"
