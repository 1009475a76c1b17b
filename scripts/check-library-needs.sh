#!/usr/bin/env bash
# Checks what the game's shared library needs of the system (readelf's NEEDED entries, the direct
# needs only): each must be a library that every phone provides or one that the APK bundles, built
# from source for the phone (scripts/build-phone-libs.sh). Anything else (SDL, glib, X11, a desktop
# font or image library) would not load on a phone, so it fails the check.
#
#   scripts/check-library-needs.sh LIBRARY.so
#
# Names are compared without their version suffix (libz.so.1 is libz). The C++ run-time is a class
# of its own: on a phone it is the NDK's libc++_shared, bundled with the APK; the desktop's GCC
# links libstdc++ and libgcc_s in its place, which therefore stand in for it here. So does glibc's
# dynamic loader (ld-linux-*), which the library needs for thread-local storage (__tls_get_addr):
# on a phone that is the system's own linker and libc.
set -euo pipefail

if [[ $# -ne 1 || ! -f $1 ]]; then
  echo "usage: scripts/check-library-needs.sh LIBRARY.so" >&2
  exit 2
fi
library=$1

# What Android puts on every device (the NDK's stable system libraries).
provided=(libc libm libdl liblog libandroid libEGL libGLESv2 libz libOpenSLES libaaudio libjnigraphics)
# What we build from source for the phone and ship in the APK.
bundled=(libsqlite3 libcrypto libjansson libtinyxml2 libzstd libpng16 libfreetype libharfbuzz libzip libminizip)
# The C++ run-time: libc++_shared on the phone; libstdc++ and libgcc_s when GCC links it here.
cxx_runtime=(libc++_shared libstdc++ libgcc_s)
# glibc's dynamic loaders of the processors we build for.
loaders=(ld-linux-x86-64 ld-linux-aarch64 ld-linux-armhf)

needs=$(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if [[ -z $needs ]]; then
  echo "check-library-needs: $library needs nothing, or readelf could not read it" >&2
  exit 1
fi

in_list() {
  local name=$1 item
  shift
  for item in "$@"; do [[ $item == "$name" ]] && return 0; done
  return 1
}

foreign=()
while read -r need; do
  name=${need%%.so*}
  if in_list "$name" "${provided[@]}"; then
    kind="provided by the phone"
  elif in_list "$name" "${bundled[@]}"; then
    kind="bundled, built from source"
  elif in_list "$name" "${cxx_runtime[@]}"; then
    kind="C++ run-time (libc++_shared on the phone)"
  elif in_list "$name" "${loaders[@]}"; then
    kind="dynamic loader (the system's linker on the phone)"
  else
    kind="NOT AVAILABLE ON A PHONE"
    foreign+=("$need")
  fi
  printf '  %-24s %s\n' "$need" "$kind"
done <<<"$needs"

if [[ ${#foreign[@]} -gt 0 ]]; then
  echo "check-library-needs: $(basename "$library") needs ${foreign[*]}, which a phone neither provides nor gets from us" >&2
  exit 1
fi
echo "check-library-needs: $(basename "$library") needs only what a phone provides or what we bundle"
