// The tileset picture of the level maps: tile n (n = 1 to 64) shows what the game builds for
// tile number n, with the number in a corner, so the map sources read well in Tiled.
#pragma once
#include "tools/artgen/AssetWriter.h"

namespace artgen {

constexpr int kTileSize = 32;
constexpr int kTilesetColumns = 8;

// Writes "share/map/bubble_tiles.png" (256 x 256, tile n at column (n-1) % 8, row (n-1) / 8).
void writeMapTileset(AssetWriter& out);

}  // namespace artgen
