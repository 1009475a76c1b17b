#!/usr/bin/env bash
# Builds the libraries the game links (OpenSSL's libcrypto, jansson, tinyxml2, SQLite, zlib, zstd) for
# WebAssembly with Debian's Emscripten, from Debian's own source packages, into a cache folder:
#
#   scripts/build-wasm-libs.sh [CACHE]      (default build/wasm-libs)
#
# The result is CACHE/prefix/{include,lib} (with pkg-config files for jansson, tinyxml2 and zstd).
# A second run does nothing, without asking the mirror, while every library's stamp names a
# version of its pinned release built by the same compiler.
#
# The sources come from Debian bookworm (with its updates and security archives) through apt with a
# source list of our own under CACHE/apt (scripts/debian-sources.sh), so the machine's apt
# configuration is neither needed nor changed. Each library is pinned to its upstream release; the Debian revision is whichever the
# mirror has for it when the library is built (a point release replaces a revision and the mirror
# drops the old one, so a pinned revision would stop a clean build). The version taken and the
# SHA-256 of every source file go to CACHE/build.log, and the stamps keep the version: the same
# version gives the same build.
set -euo pipefail

cache=${1:-build/wasm-libs}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
jobs=${JOBS:-$(nproc)}
# One run at a time in a cache: a second one (`make test` starts a run early, beside its other
# builds, and the page's build asks again) waits for the first, then finds its stamps.
exec 9>"$cache/.lock"
flock 9

# Source package and the upstream release it must be (a prefix of the version: openssl follows the
# 3.0 series, whose releases are security releases).
packages=(
  "openssl 3.0."
  "jansson 2.14-"
  "tinyxml2 9.0.0+"
  "sqlite3 3.40.1-"
  "zlib 1:1.2.13."
  "libzstd 1.5.4+"
)

# Debian's emcc runs its JavaScript parts with the system's Node, which finds Debian's node
# modules (acorn, terser, …) only here; its prebuilt system libraries are read-only.
export NODE_PATH=/usr/share/nodejs
export EM_FROZEN_CACHE=1

prefix=$cache/prefix
# Each library is built again only when its version or the compiler changes (or its stamp under
# CACHE/stamps is removed).
stamps=$cache/stamps
mkdir -p "$stamps"
# sed reads to the end: emcc fails on a pipe that head closed early, which stops this script.
compiler=$(emcc --version | sed -n 1p)
# A stamp reads "NAME=VERSION COMPILER": the version it was built from, within its pinned release.
stamped() {
  local name=$1 release=$2 line
  line=$(cat "$stamps/$name" 2>/dev/null) || return 1
  [[ $line == "$name=$release"*" $compiler" ]]
}
todo=()
for p in "${packages[@]}"; do
  stamped "${p%% *}" "${p#* }" || todo+=("$p")
done
if [ ${#todo[@]} -eq 0 ]; then
  echo "build-wasm-libs: cached in $prefix"
  exit 0
fi
declare -A version
finish() { echo "$1=${version[$1]} $compiler" >"$stamps/$1"; }

for tool in emcc emar emconfigure emcmake dpkg-source apt-get tclsh make cc sha256sum; do
  command -v "$tool" >/dev/null || { echo "build-wasm-libs: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

log=$cache/build.log
say() { echo "build-wasm-libs: $*" | tee -a "$log"; }
: >>"$log"
say "$(date -u +%FT%TZ) $compiler"

# --- sources ---------------------------------------------------------------------------------
source "$(dirname "${BASH_SOURCE[0]}")/debian-sources.sh"
debian_sources_update

src=$cache/src
mkdir -p "$src" "$prefix/include" "$prefix/lib/pkgconfig"
names=()
for p in "${todo[@]}"; do
  name=${p%% *} release=${p#* }
  v=$(debian_version "$name" "$release")
  if [[ -z $v ]]; then
    say "no source of $name $release* on the mirror"
    exit 1
  fi
  version[$name]=$v
  names+=("$name")
  debian_unpack "$name" "$v" "$src/$name"
done

cflags="-O2"
# The libraries build side by side, each into its own log: much of their time goes to configure
# scripts and to one-process compiler start-ups, which leave the other cores idle.

# --- zlib: its CMake project does not configure under emcmake; the sources compile as they are ---
build_zlib() {
  cd "$src/zlib"
  local names=(adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees
               trees uncompr zutil)
  emcc $cflags -DHAVE_UNISTD_H -c "${names[@]/%/.c}"
  rm -f "$prefix/lib/libz.a"
  emar rcs "$prefix/lib/libz.a" "${names[@]/%/.o}"
  cp zlib.h zconf.h "$prefix/include/"
}

# --- zstd: the game only reads zstd data, so the decoder alone, in portable C ---
build_libzstd() {
  cd "$src/libzstd/lib"
  rm -rf wasm && mkdir wasm && cd wasm
  # One compiler run for all of them: the file names are unique across the two folders.
  emcc $cflags -DZSTD_DISABLE_ASM -DZSTD_LEGACY_SUPPORT=0 -DZSTD_MULTITHREAD=0 -c ../common/*.c ../decompress/*.c
  rm -f "$prefix/lib/libzstd.a"
  emar rcs "$prefix/lib/libzstd.a" ./*.o
  cd ..
  cp zstd.h zstd_errors.h zdict.h "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/libzstd.pc" <<EOF
prefix=$prefix
Name: zstd
Description: fast lossless compression algorithm library, decoder (WebAssembly)
Version: 1.5.4
Libs: -L\${prefix}/lib -lzstd
Cflags: -I\${prefix}/include
EOF
}

# --- tinyxml2: one source file ---
build_tinyxml2() {
  cd "$src/tinyxml2"
  em++ $cflags -c tinyxml2.cpp -o tinyxml2.o
  rm -f "$prefix/lib/libtinyxml2.a"
  emar rcs "$prefix/lib/libtinyxml2.a" tinyxml2.o
  cp tinyxml2.h "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/tinyxml2.pc" <<EOF
prefix=$prefix
Name: tinyxml2
Description: simple XML parser (WebAssembly)
Version: 9.0.0
Libs: -L\${prefix}/lib -ltinyxml2
Cflags: -I\${prefix}/include
EOF
}

# --- jansson ---
build_jansson() {
  cd "$src/jansson"
  emcmake cmake -S . -B wasm -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DJANSSON_BUILD_DOCS=OFF -DJANSSON_EXAMPLES=OFF -DJANSSON_WITHOUT_TESTS=ON -DJANSSON_BUILD_SHARED_LIBS=OFF
  cmake --build wasm -j"$jobs"
  cmake --install wasm
}

# --- SQLite: the amalgamation, made from the full sources by their own makefile ---
build_sqlite3() {
  cd "$src/sqlite3"
  mkdir -p native && cd native
  ../configure --disable-tcl --disable-readline >/dev/null
  make sqlite3.c sqlite3.h
  emcc $cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -DSQLITE_OMIT_DEPRECATED -c sqlite3.c -o sqlite3.o
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h "$prefix/include/"
}

# emcc compiles a C unit by running clang with the flags `emcc --cflags` prints (the object comes
# out the same, byte for byte), after starting its own Python, which costs about as much as a small
# unit's compile. OpenSSL's 600 units go to that clang directly.
wasm_clang() {
  local probe clang
  probe=$(mktemp -d)
  echo 'int probe;' >"$probe/probe.c"
  clang=$(emcc -v -c "$probe/probe.c" -o "$probe/probe.o" 2>&1 | sed -n 's/^ *"\([^"]*\)" -target wasm32.*/\1/p')
  rm -rf "$probe"
  [[ -x $clang ]] || { echo "build-wasm-libs: cannot tell which clang emcc runs" >&2; return 1; }
  echo "$clang $(emcc --cflags)"
}

# --- OpenSSL's libcrypto: portable C only, nothing the page cannot have ---
build_openssl() {
  local cc
  cc=$(wasm_clang)
  cd "$src/openssl"
  # The game needs AES, SHA-256, HMAC and random bytes through the default provider; leaving out
  # the other algorithms halves the build and a quarter of the page's code.
  emconfigure ./Configure linux-generic32 no-asm no-threads no-sock no-engine no-dso no-shared \
    no-tests no-ui-console no-afalgeng no-async no-secure-memory no-legacy no-cms no-ct no-dh no-dsa no-ec \
    no-ocsp no-srp no-ts no-comp no-idea no-rc2 no-rc4 no-cast no-md4 no-mdc2 no-seed no-whirlpool no-sm2 \
    no-sm3 no-sm4 no-camellia no-aria no-bf no-des no-rmd160 no-siphash no-scrypt no-chacha no-poly1305 \
    no-blake2 no-ocb no-siv no-cmac no-gost no-srtp no-ssl3 no-tls no-dtls no-psk \
    --prefix=/wasm --openssldir=/ssl  # fixed: the paths are written into the library
  # emconfigure hands the compiler over already; a cross prefix would be put in front of it again.
  emmake make -j"$jobs" CROSS_COMPILE= CC="$cc" build_generated
  emmake make -j"$jobs" CROSS_COMPILE= CC="$cc" libcrypto.a
  cp libcrypto.a "$prefix/lib/"
  rm -rf "$prefix/include/openssl"
  cp -r include/openssl "$prefix/include/"
}

# Each build runs in a subshell that stops at its first failing command; a library's stamp is
# written only when its build succeeded, so a failed one is built again next time.
pids=()
for name in "${names[@]}"; do
  echo "build-wasm-libs: $name"
  (set -e; "build_$name") >"$cache/build-$name.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    finish "$name"
  else
    failed=1
    echo "build-wasm-libs: $name failed; the last lines of $cache/build-$name.log:" >&2
    tail -n 30 "$cache/build-$name.log" >&2
  fi
done
[ $failed -eq 0 ] || exit 1
echo "build-wasm-libs: done, in $prefix"
