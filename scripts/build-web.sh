#!/usr/bin/env bash
# Builds the page (make web): scripts/build-web.sh ASSETS WASM_PREFIX BUILD_FOLDER OUT [JOBS]
# OUT gets index.html, bubblecore.js and .wasm, the packed assets (assets.js, assets.data) and the
# fonts the desktop uses.
set -euo pipefail
assets=$1 prefix=$2 build=$3 out=$4 jobs=${5:-$(nproc)}
export NODE_PATH=/usr/share/nodejs EM_FROZEN_CACHE=1

root=$(pwd)
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUBBLE_WITH_SDL=OFF -DBUBBLE_WERROR="${BUBBLE_WERROR:-ON}" \
  -DWASM_LIBS="$(cd "$prefix" && pwd)" -DCMAKE_PROJECT_INCLUDE="$root/apps/bubble-web/WasmLibraries.cmake" >/dev/null
cmake --build "$build" -j"$jobs" --target bubble-web

mkdir -p "$out/fonts"
cp "$build/page/bubblecore.js" "$build/page/bubblecore.wasm" apps/bubble-web/index.html "$out/"
# Pack again only when the asset tree changed.
if [ ! -f "$out/assets.data" ] || [ -n "$(find "$assets" -newer "$out/assets.data" -print -quit)" ]; then
  python3 /usr/share/emscripten/tools/file_packager.py "$out/assets.data" --preload "$assets@/assets" \
    --js-output="$out/assets.js" --no-heap-copy >/dev/null
fi
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$out/fonts/"
echo "build-web: the page is in $out"
