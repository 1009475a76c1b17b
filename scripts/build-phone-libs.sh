#!/usr/bin/env bash
# Builds the libraries that the phone's libbubblecore.so bundles (SQLite, OpenSSL's libcrypto,
# jansson, tinyxml2, zstd, libpng, FreeType, HarfBuzz without glib, minizip) from Debian's source packages
# with a cross toolchain, as static position-independent archives, into a cache folder:
#
#   TARGET=aarch64-linux-android CC=.../aarch64-linux-android21-clang CXX=...clang++ AR=.../llvm-ar \
#     scripts/build-phone-libs.sh [CACHE]
#   TARGET=aarch64-linux-gnu scripts/build-phone-libs.sh build/phone-libs/arm64   (Debian's GCC)
#
# TARGET is the toolchain's triple; CC, CXX and AR default to TARGET-gcc, TARGET-g++ and TARGET-ar.
# OPENSSL_TARGET overrides the OpenSSL configuration derived from TARGET (android-arm64, …; the
# Android ones need ANDROID_NDK_ROOT as OpenSSL documents). zlib is not built: the phone has it
# (the toolchain's sysroot provides zlib.h and libz).
#
# The result is CACHE/prefix/{include,lib} with pkg-config files (jansson, tinyxml2, libzstd,
# libpng, freetype2, harfbuzz, minizip): point PKG_CONFIG_LIBDIR at CACHE/prefix/lib/pkgconfig and
# CMAKE_FIND_ROOT_PATH at CACHE/prefix for the library-only build. A second run with the same
# sources and compiler does nothing.
#
# Sources: Debian bookworm (with its updates and security archives) through apt with a source list
# of our own under CACHE/apt (scripts/debian-sources.sh), so the machine's apt configuration is
# neither needed nor changed. Each library is pinned to its upstream release; the Debian revision
# is whichever the mirror has now for it (point releases replace revisions and drop the old ones).
# The version taken and the SHA-256 of every source file are written to CACHE/build.log; apt
# checks the files against the archive's signed index, and dpkg-source against the .dsc.
set -euo pipefail

cache=${1:-build/phone-libs}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
jobs=${JOBS:-$(nproc)}
target=${TARGET:?set TARGET to the toolchain triple, e.g. aarch64-linux-android or aarch64-linux-gnu}
export CC=${CC:-$target-gcc} CXX=${CXX:-$target-g++} AR=${AR:-$target-ar}

# Source package and the upstream release it must be (a prefix: openssl follows the 3.0 series,
# whose releases are security releases).
packages=(
  "sqlite3 3.40.1-"
  "openssl 3.0."
  "jansson 2.14-"
  "tinyxml2 9.0.0+"
  "libzstd 1.5.4+"
  "libpng1.6 1.6.39-"
  "freetype 2.12.1+"
  "harfbuzz 6.0.0+"
  "minizip 1.1-"
)

case ${OPENSSL_TARGET:-$target} in
  aarch64*-android*) openssl_target=android-arm64 ;;
  arm*-android*) openssl_target=android-arm ;;
  x86_64*-android*) openssl_target=android-x86_64 ;;
  aarch64*-linux-gnu*) openssl_target=linux-aarch64 ;;
  arm*-linux-gnueabi*) openssl_target=linux-armv4 ;;
  x86_64*-linux-gnu*) openssl_target=linux-x86_64 ;;
  *) openssl_target=${OPENSSL_TARGET:?no OpenSSL configuration known for $target: set OPENSSL_TARGET} ;;
esac

for tool in "$CC" "$CXX" "$AR" dpkg-source apt-get tclsh make cmake cc sha256sum; do
  command -v "$tool" >/dev/null || { echo "build-phone-libs: $tool is missing" >&2; exit 1; }
done

log=$cache/build.log
say() { echo "build-phone-libs: $*" | tee -a "$log"; }
: >>"$log"
say "$(date -u +%FT%TZ) target $target, CC $CC ($("$CC" --version | sed -n 1p))"

# --- sources ---------------------------------------------------------------------------------
source "$(dirname "${BASH_SOURCE[0]}")/debian-sources.sh"
debian_sources_update

prefix=$cache/prefix
stamps=$cache/stamps
src=$cache/src
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$stamps" "$src"
compiler=$("$CC" --version | sed -n 1p)
declare -A version
todo=()
for p in "${packages[@]}"; do
  name=${p%% *} release=${p#* }
  v=$(debian_version "$name" "$release")
  if [[ -z $v ]]; then
    say "no source of $name $release* on the mirror"
    exit 1
  fi
  version[$name]=$v
  [[ "$(cat "$stamps/$name" 2>/dev/null)" == "$v $compiler" ]] || todo+=("$name")
done
if [[ ${#todo[@]} -eq 0 ]]; then
  say "cached in $prefix"
  exit 0
fi

for name in "${todo[@]}"; do
  debian_unpack "$name" "${version[$name]}" "$src/$name"
done

cflags="-O2 -fPIC -ffp-contract=off"
pc() {  # name, description, version, libs
  cat >"$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$prefix
Name: $1
Description: $2 (built for $target)
Version: $3
Libs: -L\${prefix}/lib $4
Cflags: -I\${prefix}/include
PC
}
upstream() { local v=${version[$1]#*:}; echo "${v%%[-+]*}"; }

build_sqlite3() {
  cd "$src/sqlite3"
  mkdir -p native && cd native
  # The amalgamation is made by the source's own makefile on this machine, then cross-compiled.
  CC=cc CXX=c++ ../configure --disable-tcl --disable-readline >/dev/null
  make sqlite3.c sqlite3.h
  "$CC" $cflags -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED \
    -c sqlite3.c -o sqlite3.o
  rm -f "$prefix/lib/libsqlite3.a"
  "$AR" rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h "$prefix/include/"
}

build_openssl() {
  cd "$src/openssl"
  # The game needs AES, SHA-256, HMAC and random bytes; the assembly stays (ARM's AES and SHA
  # instructions).
  ./Configure "$openssl_target" no-shared no-tests no-engine no-dso no-legacy no-comp no-ui-console \
    --prefix=/system --openssldir=/system/etc/ssl
  make -j"$jobs" CROSS_COMPILE= build_generated
  make -j"$jobs" CROSS_COMPILE= libcrypto.a
  cp libcrypto.a "$prefix/lib/"
  rm -rf "$prefix/include/openssl"
  cp -r include/openssl "$prefix/include/"
}

# CMake projects, configured for the target with the same compilers.
cmake_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" \
    -DCMAKE_AR="$(command -v "$AR")" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$cflags" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
  cmake --build "$dir" -j"$jobs"
  cmake --install "$dir"
}

build_jansson() {
  cd "$src/jansson"
  cmake_build phone -DJANSSON_BUILD_DOCS=OFF -DJANSSON_EXAMPLES=OFF -DJANSSON_WITHOUT_TESTS=ON \
    -DJANSSON_BUILD_SHARED_LIBS=OFF
}

build_tinyxml2() {
  cd "$src/tinyxml2"
  "$CXX" $cflags -c tinyxml2.cpp -o tinyxml2.o
  rm -f "$prefix/lib/libtinyxml2.a"
  "$AR" rcs "$prefix/lib/libtinyxml2.a" tinyxml2.o
  cp tinyxml2.h "$prefix/include/"
  pc tinyxml2 "simple XML parser" "$(upstream tinyxml2)" -ltinyxml2
}

build_libzstd() {
  # The game only reads zstd data: the decoder alone.
  cd "$src/libzstd/lib"
  rm -rf phone && mkdir phone && cd phone
  "$CC" $cflags -DZSTD_LEGACY_SUPPORT=0 -DZSTD_MULTITHREAD=0 -c ../common/*.c ../decompress/*.c
  rm -f "$prefix/lib/libzstd.a"
  "$AR" rcs "$prefix/lib/libzstd.a" ./*.o
  cd ..
  cp zstd.h zstd_errors.h zdict.h "$prefix/include/"
  pc libzstd "zstd decoder" "$(upstream libzstd)" -lzstd
}

build_libpng1.6() {
  cd "$src/libpng1.6"
  cp scripts/pnglibconf.h.prebuilt pnglibconf.h
  local names=(png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio
               pngwrite pngwtran pngwutil)
  # Portable C only: the NEON filters would need libpng's arm/ sources and their own checks.
  "$CC" $cflags -DPNG_ARM_NEON_OPT=0 -I. -c "${names[@]/%/.c}"
  rm -f "$prefix/lib/libpng16.a"
  "$AR" rcs "$prefix/lib/libpng16.a" "${names[@]/%/.o}"
  mkdir -p "$prefix/include/libpng16"
  cp png.h pngconf.h pnglibconf.h "$prefix/include/libpng16/"
  cp png.h pngconf.h pnglibconf.h "$prefix/include/"
  pc libpng "PNG decoding" "$(upstream libpng1.6)" "-lpng16 -lz"
}

build_freetype() {
  cd "$src/freetype"
  # Only the fonts' own formats: no compressed, PNG-coloured or shaped fonts.
  cmake_build phone -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
}

build_harfbuzz() {
  cd "$src/harfbuzz"
  # The single-unit build of the library with its FreeType functions, and no glib, ICU or graphite.
  "$CXX" $cflags -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 -I"$prefix/include/freetype2" \
    -c src/harfbuzz.cc -o harfbuzz.o
  rm -f "$prefix/lib/libharfbuzz.a"
  "$AR" rcs "$prefix/lib/libharfbuzz.a" harfbuzz.o
  mkdir -p "$prefix/include/harfbuzz"
  cp src/hb*.h "$prefix/include/harfbuzz/"
  pc harfbuzz "text shaping, without glib" "$(upstream harfbuzz)" "-lharfbuzz -lfreetype"
  sed -i 's|^Cflags: .*|Cflags: -I${prefix}/include/harfbuzz|' "$prefix/lib/pkgconfig/harfbuzz.pc"
}

build_minizip() {
  # Reading the APK's assets: the unzip half and its file functions.
  cd "$src/minizip"
  "$CC" $cflags -c ioapi.c unzip.c
  rm -f "$prefix/lib/libminizip.a"
  "$AR" rcs "$prefix/lib/libminizip.a" ioapi.o unzip.o
  mkdir -p "$prefix/include/minizip"
  cp ioapi.h unzip.h "$prefix/include/minizip/"
  pc minizip "zip archives, reading" "$(upstream minizip)" "-lminizip -lz"
  sed -i 's|^Cflags: .*|Cflags: -I${prefix}/include/minizip|' "$prefix/lib/pkgconfig/minizip.pc"
}

# Side by side, each into its own log; HarfBuzz after FreeType, whose headers it compiles against.
run() {
  local name=$1
  if (set -e; "build_$name") >"$cache/build-$name.log" 2>&1; then
    echo "${version[$name]} $compiler" >"$stamps/$name"
    say "$name built"
  else
    say "$name failed; the last lines of $cache/build-$name.log:"
    tail -n 30 "$cache/build-$name.log" >&2
    return 1
  fi
}
pids=()
for name in "${todo[@]}"; do
  case $name in
    freetype | harfbuzz) ;;
    *) run "$name" & pids+=($!) ;;
  esac
done
fonts=()
for name in freetype harfbuzz; do [[ " ${todo[*]} " == *" $name "* ]] && fonts+=("$name"); done
(for name in "${fonts[@]}"; do run "$name" || exit 1; done) & pids+=($!)
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[[ $failed -eq 0 ]] || exit 1
say "done, in $prefix"
