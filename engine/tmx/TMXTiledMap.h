// Tile maps in the TMX format of the Tiled editor, read from XML text already in memory.
// Kept: the map and tile sizes, every tile layer's GIDs, the tilesets' descriptions and the map's
// properties. Orthogonal, finite maps only; layer data may be CSV, base64 (uncompressed, zlib, gzip
// or zstd) or the XML <tile> form. Object groups and image layers are skipped; tile layers inside
// group layers are read. No file is ever opened: an external tileset (.tsx) is recorded by name.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

struct TMXTilesetInfo {
  std::string name;
  uint32_t firstGid = 0;
  Size tileSize;
  // The tileset picture, named relative to the map's resource path (resourcePath + "/" + the
  // image's source); empty for an external tileset or one without a single picture.
  std::string imageSource;
  Size imageSize;
  int spacing = 0, margin = 0;
  // An external tileset's .tsx file, resolved like imageSource; empty for an embedded tileset.
  std::string source;
};

// One tile layer. Owned by its map.
class TMXLayer : public Ref {
 public:
  const std::string& getLayerName() const { return name_; }
  Size getLayerSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }

  // The GID at a tile coordinate, with y = 0 the top row as in Tiled; the flip flags and the
  // hexagonal rotation flag are masked off. 0 outside the layer. A fractional coordinate names the
  // tile it falls in.
  uint32_t getTileGIDAt(Vec2 tileCoordinate) const;
  uint32_t getTileGIDAt(int x, int y) const;

 private:
  friend class TMXTiledMap;
  TMXLayer(std::string name, int width, int height, std::vector<uint32_t> gids);

  std::string name_;
  int width_, height_;
  std::vector<uint32_t> gids_;  // row-major from the top row, flags still set
};

class TMXTiledMap : public Ref {
 public:
  // Parses TMX XML text. resourcePath is the folder relative to which the map's files (tileset
  // pictures, external .tsx) are named. Returns an autoreleased map, or null on any error with the
  // reason in *error when given.
  static TMXTiledMap* createWithXML(const std::string& xml, const std::string& resourcePath,
                                    std::string* error = nullptr);

  Size getMapSize() const { return mapSize_; }    // in tiles
  Size getTileSize() const { return tileSize_; }  // in pixels
  // The first tile layer of that name, or null. Owned by the map.
  TMXLayer* getLayer(const std::string& name) const;
  const std::vector<TMXTilesetInfo>& getTilesets() const { return tilesets_; }
  const std::string& getResourcePath() const { return resourcePath_; }
  // A map property's value; empty if the map has no such property.
  const std::string& getProperty(const std::string& name) const;

 private:
  template <class T, class... Args>
  friend T* makeAutoreleased(Args&&... args);
  TMXTiledMap() = default;
  bool init(const std::string& xml, const std::string& resourcePath, std::string* error);
  bool load(const std::string& xml, std::string& error);

  Size mapSize_, tileSize_;
  std::vector<RefPtr<TMXLayer>> layers_;
  std::vector<TMXTilesetInfo> tilesets_;
  std::string resourcePath_;
  std::map<std::string, std::string> properties_;
};

}  // namespace engine
