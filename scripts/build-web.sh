#!/usr/bin/env bash
# Builds the page (make web): scripts/build-web.sh ASSETS WASM_PREFIX BUILD_FOLDER OUT [JOBS [ARTGEN]]
# OUT gets index.html, the service worker and the manifest, the game's code, the asset packs, the
# fonts and the icons, laid out by scripts/pack-web.py (versioned names, gzip and brotli copies).
set -euo pipefail
assets=$1 prefix=$2 build=$3 out=$4 jobs=${5:-$(nproc)}
artgen=${6:-$(dirname "$assets")/bin/bubble-artgen}
export NODE_PATH=/usr/share/nodejs EM_FROZEN_CACHE=1

root=$(pwd)
# A new build folder is a Ninja one (as the Makefile makes them); one configured before keeps its generator.
generator=()
[[ -f $build/CMakeCache.txt ]] || generator=(-G Ninja)
emcmake cmake "${generator[@]}" -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUBBLE_WITH_SDL=OFF -DBUBBLE_WERROR="${BUBBLE_WERROR:-ON}" \
  -DWASM_LIBS="$(cd "$prefix" && pwd)" -DCMAKE_PROJECT_INCLUDE="$root/apps/bubble-web/WasmLibraries.cmake" >/dev/null
cmake --build "$build" -j"$jobs" --target bubble-web

"$artgen" --app-icons "$build/icons"
# Debian's Python: fontTools and brotli come as its packages.
/usr/bin/python3 scripts/pack-web.py "$assets" "$build/page" "$build/icons" "$out"
echo "build-web: the page is in $out"
