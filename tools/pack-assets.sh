#!/usr/bin/env bash
# Encrypts the level maps and the stage table into the runtime asset tree:
#   SRC_ASSETS/maps/m<N>.tmx  ->  OUT_TREE/share/map/m<N>
#   SRC_ASSETS/stage.xml      ->  OUT_TREE/share/stage   (when present)
# An output newer than its source is left as it is, so after changing the password remove the outputs.
# The password reaches BUBBLE_CRYPT through the environment only (BUBBLECORE_ASSET_PASSWORD, else the
# tool's default); it never appears on a command line.
set -euo pipefail

if [[ $# -ne 3 ]]; then
  echo "usage: tools/pack-assets.sh BUBBLE_CRYPT SRC_ASSETS OUT_TREE" >&2
  exit 2
fi
crypt=$1
src=$2
out=$3
if [[ ! -x $crypt ]]; then
  echo "pack-assets: $crypt is not an executable" >&2
  exit 1
fi
if [[ ! -d $src ]]; then
  echo "pack-assets: $src is not a folder" >&2
  exit 1
fi

encrypted=0
current=0
pack() {
  local source=$1 target=$2
  if [[ -e $target && $target -nt $source ]]; then
    current=$((current + 1))
    return
  fi
  mkdir -p "$(dirname "$target")"
  "$crypt" encrypt "$source" "$target"
  encrypted=$((encrypted + 1))
}

shopt -s nullglob
for map in "$src"/maps/m*.tmx; do
  name=$(basename "$map" .tmx)
  # The game asks for "m%d": a name with leading zeros or other text would never be loaded.
  if [[ ! $name =~ ^m(0|[1-9][0-9]*)$ ]]; then
    echo "pack-assets: skipping $map: not named m<N>.tmx" >&2
    continue
  fi
  pack "$map" "$out/share/map/$name"
done
if [[ -f $src/stage.xml ]]; then
  pack "$src/stage.xml" "$out/share/stage"
fi

echo "pack-assets: $encrypted encrypted, $current up to date"
