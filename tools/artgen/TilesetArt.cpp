/*
 * Draws a square sheet with the tiles for gids 1 to 64, each showing its bubble picture and its
 * number. For each gid, frameFor turns the bubble's kind into a frame name, which is looked up
 * among the pictures from bubblePictures.
 */
#include "tools/artgen/TilesetArt.h"

#include <cairo.h>

#include <cstdio>
#include <map>
#include <string>

#include "Classes/board/BoardRules.h"
#include "tools/artgen/BubbleArt.h"
#include "tools/artgen/Paint.h"

namespace artgen {
namespace {

// The frame the game shows for a tile (the same rule as the bubble's picture).
std::string frameFor(const GidBubble& kind) {
  int color = kind.randomShooterColor ? 0 : kind.color;  // drawn from the stage's list in play
  char name[64];
  if (kind.type == TYPE_NORMAL || kind.type == TYPE_BOX_OPEN) {
    std::snprintf(name, sizeof name, "bubbles/bubble_%d.png", color);
  } else if (kind.type == TYPE_BOX_CLOSED) {
    // A closed box uses one fixed picture, so its colour doesn't show.
    std::snprintf(name, sizeof name, "bubbles/bubble_%d.png", static_cast<int>(COLOR_BOX_PICTURE));
  } else {
    std::snprintf(name, sizeof name, "bubbles/bubble_%d_%d.png", color, static_cast<int>(kind.type));
  }
  return name;
}

}  // namespace

void writeMapTileset(AssetWriter& out) {
  std::map<std::string, Picture> byName;
  for (Picture& p : bubblePictures()) byName[p.name] = p;
  const int side = kTileSize * kTilesetColumns;
  cairo_surface_t* surface = newSurface(side, side);
  cairo_t* cr = cairo_create(surface);
  TextStyle label;
  label.size = 8;
  label.outline = rgb(0x000000);
  label.outlineWidth = 2;
  for (unsigned gid = 1; gid <= 64; ++gid) {
    // Gids start at 1, hence the - 1: gid 1 lands in the top left corner and gid kTilesetColumns +
    // 1 begins the second row.
    double x = ((gid - 1) % kTilesetColumns) * kTileSize, y = ((gid - 1) / kTilesetColumns) * kTileSize;
    auto it = byName.find(frameFor(bubbleForGid(gid)));
    // A gid without a matching picture still gets its number below.
    if (it != byName.end()) {
      cairo_save(cr);
      cairo_translate(cr, x + (kTileSize - it->second.width) / 2.0, y + (kTileSize - it->second.height) / 2.0);
      it->second.draw(cr);
      cairo_restore(cr);
    }
    drawCentredText(cr, std::to_string(gid), x + 7, y + 6, label);
  }
  cairo_destroy(cr);
  out.writeSurface("share/map/bubble_tiles.png", surface);
  cairo_surface_destroy(surface);
}

}  // namespace artgen
