/*
 * Turns TMX XML text into a map object whose layers can be asked for tile numbers. createWithXML
 * leads to init and load, which parses the text, checks the map's attributes, records tilesets and
 * properties, and then reads the tile layers. For a layer, readLayerData picks the CSV, base64 or
 * XML reader, which must deliver exactly width x height GIDs, because TMXLayer's lookups index by
 * that size. The helpers report failure by returning false with a reason in `error`, and load puts
 * the tileset or layer concerned in front of it.
 */
#include "engine/tmx/TMXTiledMap.h"

#include <tinyxml2.h>

#define ZLIB_CONST
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include "engine/base/Base64.h"

namespace engine {

namespace {

using tinyxml2::XMLElement;

// Large enough for any level and for what Tiled users make, small enough that a hostile size
// cannot make us allocate more than 16 MB for one layer.
constexpr int kMaxSide = 10000;
// The product needs its own limit: 10000 x 10000 passes the side limit but is 100 million tiles.
// 2000 x 2000 is the largest square that fits.
constexpr int64_t kMaxTiles = 4'000'000;

// Horizontal, vertical and diagonal flip, and the hexagonal 120° rotation.
constexpr uint32_t kTileFlags = 0xF0000000u;

// Returns false so that a caller can set the reason and leave in one statement.
bool fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// Puts the place in front of a reason a helper has already set, so "width is missing" becomes
// "map: width is missing".
bool failIn(std::string& error, const std::string& context) {
  error = context + ": " + error;
  return false;
}

// Quotes text for an error message, shortened so that a broken map cannot make a huge one.
std::string inQuotes(std::string_view text) {
  // Counted in bytes, not characters.
  constexpr size_t kLimit = 32;
  std::string out = "\"";
  out.append(text.substr(0, kLimit));
  out.append(text.size() > kLimit ? "...\"" : "\"");
  return out;
}

// The result is a view into `text`, so it must not outlive it. Once the first search has found a
// character, the last one is sure to find one too.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  size_t begin = text.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(kSpace) - begin + 1);
}

// TMX numbers are plain decimal; unlike atoi, a trailing "px" or an overflow is an error, not a
// silently different number.
template <class T>
bool parseNumber(std::string_view text, T& value) {
  // from_chars takes no leading space or plus sign, and no minus sign for an unsigned type, so a
  // GID of "-1" is refused. For "32px" it stops at the "p", short of `end`, and the number is
  // refused as well.
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data(), end, value);
  return !text.empty() && status == std::errc() && stop == end;
}

// Reads an integer attribute; an absent optional one leaves `value` as it is.
bool readInt(const XMLElement* element, const char* name, bool required, int& value, std::string& error) {
  const char* text = element->Attribute(name);
  if (!text) {
    if (required) return fail(error, std::string(name) + " is missing");
    return true;
  }
  // An attribute that is present but empty fails here even when it is optional, since parseNumber
  // refuses empty text.
  if (!parseNumber(std::string_view(text), value)) {
    return fail(error, std::string(name) + " is not an integer: " + inQuotes(text));
  }
  return true;
}

// The sides are checked before the product, which is computed in 64 bits. Success also means both
// sides are at least 1, so the tile count handed to the layer readers is never 0.
bool checkGridSize(int width, int height, std::string& error) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
      int64_t{width} * height > kMaxTiles) {
    return fail(error, "size " + std::to_string(width) + "x" + std::to_string(height) +
                           " is out of range (1 to 10000 tiles a side, 4000000 in all)");
  }
  return true;
}

// Joins text only and adds a slash where one is needed: "maps" and "a.png" give "maps/a.png". A
// ".." in `file` stays as it is.
std::string resolvePath(const std::string& folder, const std::string& file) {
  if (folder.empty()) return file;
  if (folder.back() == '/') return folder + file;
  return folder + "/" + file;
}

bool readTileset(const XMLElement* element, const std::string& resourcePath, TMXTilesetInfo& info,
                 std::string& error) {
  int firstGid = 0;
  if (!readInt(element, "firstgid", true, firstGid, error)) return false;
  // GID 0 stands for an empty cell, so a tileset's numbering cannot begin there.
  if (firstGid < 1) return fail(error, "firstgid must be at least 1");
  info.firstGid = static_cast<uint32_t>(firstGid);
  // An external tileset keeps its name, sizes and picture in the .tsx file, so those fields stay
  // at their defaults and reading ends here.
  if (const char* source = element->Attribute("source")) {
    info.source = resolvePath(resourcePath, source);
    return true;
  }
  if (const char* name = element->Attribute("name")) info.name = name;
  int tileWidth = 0, tileHeight = 0;
  // The chain stops at the first bad attribute, so `error` names that one. Absent attributes leave
  // the zeros in place.
  if (!readInt(element, "tilewidth", false, tileWidth, error) ||
      !readInt(element, "tileheight", false, tileHeight, error) ||
      !readInt(element, "spacing", false, info.spacing, error) ||
      !readInt(element, "margin", false, info.margin, error)) {
    return false;
  }
  if (tileWidth < 0 || tileHeight < 0 || info.spacing < 0 || info.margin < 0) {
    return fail(error, "negative tile size, spacing or margin");
  }
  info.tileSize = Size(static_cast<float>(tileWidth), static_cast<float>(tileHeight));
  // Looks at direct children only: in a tileset made of separate pictures, the images sit inside
  // the tile elements, and imageSource stays empty.
  if (const XMLElement* image = element->FirstChildElement("image")) {
    if (const char* source = image->Attribute("source")) info.imageSource = resolvePath(resourcePath, source);
    int imageWidth = 0, imageHeight = 0;
    if (!readInt(image, "width", false, imageWidth, error) ||
        !readInt(image, "height", false, imageHeight, error)) {
      return false;
    }
    if (imageWidth < 0 || imageHeight < 0) return fail(error, "negative image size");
    info.imageSize = Size(static_cast<float>(imageWidth), static_cast<float>(imageHeight));
  }
  return true;
}

void readProperties(const XMLElement* properties, std::map<std::string, std::string>& out) {
  for (const XMLElement* property = properties->FirstChildElement("property"); property;
       property = property->NextSiblingElement("property")) {
    const char* name = property->Attribute("name");
    if (!name) continue;
    // Tiled writes a multi-line string as the element's text instead of a value attribute.
    const char* value = property->Attribute("value");
    if (!value) value = property->GetText();
    // Of two properties with the same name, the later one wins. A property with neither value nor
    // text is stored as empty, because a std::string must not be built from null.
    out.insert_or_assign(name, value ? value : "");
  }
}

bool readCsv(std::string_view text, size_t count, std::vector<uint32_t>& gids, std::string& error) {
  if (trimmed(text).empty()) return fail(error, "no tile data");
  // A number takes at least one digit and, except for the last, a comma, so the text's length
  // bounds how many there can be: "1,2,3" is 5 bytes and gives 5 / 2 + 1 = 3. A short text in a
  // layer declared huge therefore reserves little.
  gids.reserve(std::min(count, text.size() / 2 + 1));
  for (size_t start = 0;;) {
    size_t comma = text.find(',', start);
    std::string_view field =
        trimmed(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    // Tested before parsing, so surplus data stops at the first extra field. With a count of 2,
    // the text "1,2," fails here because its trailing comma starts a third field.
    if (gids.size() == count) return fail(error, "more than " + std::to_string(count) + " tiles");
    uint32_t gid = 0;
    if (!parseNumber(field, gid)) {
      return fail(error,
                  "CSV value " + std::to_string(gids.size() + 1) + " is not a tile number: " + inQuotes(field));
    }
    gids.push_back(gid);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (gids.size() != count) {
    return fail(error, std::to_string(gids.size()) + " tiles, expected " + std::to_string(count));
  }
  return true;
}

// Inflates zlib or gzip data (zlib tells them apart by the header) into at most limit + 1 bytes:
// a stream that expands further is cut off there, so it costs no more memory than a valid one and
// is still recognised as too long.
bool inflateLimited(const std::vector<uint8_t>& input, size_t limit, std::vector<uint8_t>& output,
                    std::string& error) {
  // avail_in is a uInt; a larger size would be cut by the cast below and part of the input
  // ignored.
  if (input.size() > std::numeric_limits<uInt>::max()) return fail(error, "compressed data is too large");
  z_stream stream{};
  // 15 is the largest window, and adding 32 turns on the detection of a zlib or gzip header.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return fail(error, "cannot start decompression");
  output.resize(limit + 1);
  stream.next_in = input.data();
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = output.data();
  stream.avail_out = static_cast<uInt>(output.size());
  // One call is enough, since the whole input and all the room for output are there from the
  // start.
  int result = inflate(&stream, Z_FINISH);
  // avail_out is the room left unused, so this cuts the vector down to the bytes actually written.
  output.resize(output.size() - stream.avail_out);
  inflateEnd(&stream);
  // Z_BUF_ERROR with no room left means the stream is longer than `limit`. That counts as success
  // here, and readBase64's length check then reports it. With room left, the same code means the
  // input ran out.
  if (result == Z_STREAM_END || (result == Z_BUF_ERROR && stream.avail_out == 0)) return true;
  if (result == Z_BUF_ERROR) return fail(error, "compressed data is truncated");
  return fail(error, "compressed data is corrupt");
}

// Decompresses zstd frames into at most limit + 1 bytes, as inflateLimited does.
bool zstdLimited(const std::vector<uint8_t>& input, size_t limit, std::vector<uint8_t>& output, std::string& error) {
  // The unique_ptr frees the stream on every return below, including the error ones.
  std::unique_ptr<ZSTD_DStream, decltype(&ZSTD_freeDStream)> stream(ZSTD_createDStream(), &ZSTD_freeDStream);
  if (!stream) return fail(error, "cannot start decompression");
  output.resize(limit + 1);
  ZSTD_inBuffer in{input.data(), input.size(), 0};
  ZSTD_outBuffer out{output.data(), output.size(), 0};
  size_t result = 0;
  // The data may hold several frames one after another, so a finished frame (result 0) ends the
  // loop only when the input is used up too.
  while (in.pos < in.size && out.pos < out.size) {
    result = ZSTD_decompressStream(stream.get(), &out, &in);
    if (ZSTD_isError(result)) return fail(error, "compressed data is corrupt");
    if (result == 0 && in.pos == in.size) break;
  }
  output.resize(out.pos);
  // out.size is still the capacity of limit + 1, not the vector's new size.
  if (out.pos == out.size) return true;  // longer than expected: the length check says so
  // A result other than 0 means the last frame still expects data. Empty input never enters the
  // loop and leaves the result at 0, so it needs its own test.
  if (input.empty() || result != 0) return fail(error, "compressed data is truncated");
  return true;
}

bool readBase64(std::string_view text, const char* compression, size_t count, std::vector<uint32_t>& gids,
                std::string& error) {
  std::string_view method = compression ? compression : "";
  // The method is checked before decoding, so an unknown one is reported without any work on the
  // data. A missing attribute and an empty one both mean uncompressed.
  if (!method.empty() && method != "zlib" && method != "gzip" && method != "zstd") {
    return fail(error, "unsupported compression " + inQuotes(method));
  }
  std::optional<std::vector<uint8_t>> decoded = base64Decode(text);
  if (!decoded) return fail(error, "invalid base64 data");
  // At most 16,000,000, as checkGridSize has limited `count`.
  const size_t expected = count * 4;
  std::vector<uint8_t> inflated;
  if (method == "zstd") {
    if (!zstdLimited(*decoded, expected, inflated, error)) return false;
  } else if (!method.empty() && !inflateLimited(*decoded, expected, inflated, error)) {
    return false;
  }
  // Both operands are vectors of the same type, so this binds a reference to one of them and
  // copies nothing.
  const std::vector<uint8_t>& bytes = method.empty() ? *decoded : inflated;
  // This check and the next make the loop below stay within `bytes`. They also catch output that
  // the decompressors cut off at expected + 1 bytes.
  if (bytes.size() < expected) {
    return fail(error, "tile data has " + std::to_string(bytes.size()) + " bytes, expected " +
                           std::to_string(expected) + " (4 per tile)");
  }
  if (bytes.size() > expected) {
    return fail(error,
                "tile data is longer than the expected " + std::to_string(expected) + " bytes (4 per tile)");
  }
  gids.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* b = &bytes[i * 4];
    // GIDs are stored lowest byte first, and shifting gives the same number on any processor. The
    // bytes 1, 0, 0, 128 give 0x80000001: tile 1 with the top flag set. Widening to uint32_t first
    // keeps a high byte of 128 or more from overflowing an int.
    gids[i] = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  }
  return true;
}

bool readXmlTiles(const XMLElement* data, size_t count, std::vector<uint32_t>& gids, std::string& error) {
  for (const XMLElement* tile = data->FirstChildElement("tile"); tile;
       tile = tile->NextSiblingElement("tile")) {
    // Tiles have no coordinates and are placed by their order alone, so a surplus one is an error,
    // as a missing one is below.
    if (gids.size() == count) return fail(error, "more than " + std::to_string(count) + " tiles");
    // Tiled writes an empty cell as <tile/>.
    uint32_t gid = 0;
    const char* text = tile->Attribute("gid");
    if (text && !parseNumber(std::string_view(text), gid)) {
      return fail(error, "tile " + std::to_string(gids.size() + 1) +
                             " has a gid that is not a tile number: " + inQuotes(text));
    }
    gids.push_back(gid);
  }
  if (gids.size() != count) {
    return fail(error, std::to_string(gids.size()) + " tiles, expected " + std::to_string(count));
  }
  return true;
}

bool readLayerData(const XMLElement* data, size_t count, std::vector<uint32_t>& gids, std::string& error) {
  // Chunks hold pieces of an infinite map, so they are refused even if the map element does not
  // say it is infinite.
  if (data->FirstChildElement("chunk")) return fail(error, "infinite maps are not supported");
  const char* encoding = data->Attribute("encoding");
  if (!encoding) return readXmlTiles(data, count, gids, error);
  // GetText gives null for an element without text, which a string_view must not be built from.
  std::string_view text = data->GetText() ? data->GetText() : "";
  if (std::string_view(encoding) == "csv") return readCsv(text, count, gids, error);
  if (std::string_view(encoding) == "base64") {
    return readBase64(text, data->Attribute("compression"), count, gids, error);
  }
  return fail(error, "unsupported encoding " + inQuotes(encoding));
}

// Tile layers in document order, including those inside group layers (whose nesting tinyxml2
// already bounds).
void collectTileLayers(const XMLElement* parent, std::vector<const XMLElement*>& layers) {
  // A group is walked at the point where it stands: layer A, a group of B and C, then D gives A,
  // B, C, D. getLayer depends on this order when two layers share a name.
  for (const XMLElement* child = parent->FirstChildElement(); child; child = child->NextSiblingElement()) {
    std::string_view kind = child->Name();
    if (kind == "layer") layers.push_back(child);
    if (kind == "group") collectTileLayers(child, layers);
  }
}

}  // namespace

// `gids` must hold exactly width x height entries, as getTileGIDAt checks the coordinates but not
// the vector's size. load gets this from readLayerData.
TMXLayer::TMXLayer(std::string name, int width, int height, std::vector<uint32_t> gids)
    : name_(std::move(name)), width_(width), height_(height), gids_(std::move(gids)) {}

uint32_t TMXLayer::getTileGIDAt(Vec2 tileCoordinate) const {
  // Written so that NaN fails too; only then is the conversion to int defined.
  if (!(tileCoordinate.x >= 0 && tileCoordinate.y >= 0 && tileCoordinate.x < static_cast<float>(width_) &&
        tileCoordinate.y < static_cast<float>(height_))) {
    return 0;
  }
  // The values are not negative here, so the cast rounds down: (2.9, 0.5) is tile (2, 0). A
  // coordinate of -0.5 was turned away above instead of being cut to 0.
  return getTileGIDAt(static_cast<int>(tileCoordinate.x), static_cast<int>(tileCoordinate.y));
}

uint32_t TMXLayer::getTileGIDAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // In a layer 10 tiles wide, x = 2 and y = 1 give index 12. The flags are removed from the
  // returned copy only.
  return gids_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] & ~kTileFlags;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& xml, const std::string& resourcePath,
                                        std::string* error) {
  return makeAutoreleased<TMXTiledMap>(xml, resourcePath, error);
}

// Gives load a string of its own, so `error` may be null and is written only on failure.
bool TMXTiledMap::init(const std::string& xml, const std::string& resourcePath, std::string* error) {
  resourcePath_ = resourcePath;
  std::string reason;
  if (load(xml, reason)) return true;
  if (error) *error = std::move(reason);
  return false;
}

// Members are filled as the checks pass, so after a false return the map may be partly filled. The
// elements belong to `document` and end with it; whatever is kept must be copied out.
bool TMXTiledMap::load(const std::string& xml, std::string& error) {
  tinyxml2::XMLDocument document;
  if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
    return fail(error, std::string("not well-formed XML: ") + document.ErrorStr());
  }
  const XMLElement* map = document.RootElement();
  if (!map || std::string_view(map->Name()) != "map") return fail(error, "the root element is not <map>");
  // A map that names no orientation is taken as orthogonal.
  if (const char* orientation = map->Attribute("orientation");
      orientation && std::string_view(orientation) != "orthogonal") {
    return fail(error, "unsupported orientation " + inQuotes(orientation));
  }
  int infinite = 0, width = 0, height = 0, tileWidth = 0, tileHeight = 0;
  if (!readInt(map, "infinite", false, infinite, error) || !readInt(map, "width", true, width, error) ||
      !readInt(map, "height", true, height, error) || !readInt(map, "tilewidth", true, tileWidth, error) ||
      !readInt(map, "tileheight", true, tileHeight, error)) {
    return failIn(error, "map");
  }
  if (infinite != 0) return fail(error, "infinite maps are not supported");
  if (!checkGridSize(width, height, error)) return failIn(error, "map");
  if (tileWidth < 1 || tileHeight < 1) return fail(error, "map: the tile size must be positive");
  mapSize_ = Size(static_cast<float>(width), static_cast<float>(height));
  tileSize_ = Size(static_cast<float>(tileWidth), static_cast<float>(tileHeight));

  // Looks at the map's direct children only, so properties belonging to a layer or an object do
  // not mix with the map's own.
  for (const XMLElement* child = map->FirstChildElement(); child; child = child->NextSiblingElement()) {
    std::string_view kind = child->Name();
    if (kind == "properties") readProperties(child, properties_);
    if (kind == "tileset") {
      TMXTilesetInfo info;
      if (!readTileset(child, resourcePath_, info, error)) {
        // The failing tileset has not been added yet, so size + 1 is its number counted from 1.
        return failIn(error, "tileset " + std::to_string(tilesets_.size() + 1));
      }
      tilesets_.push_back(std::move(info));
    }
  }

  std::vector<const XMLElement*> layerElements;
  collectTileLayers(map, layerElements);
  for (const XMLElement* element : layerElements) {
    const char* nameText = element->Attribute("name");
    std::string name = nameText ? nameText : "";
    const std::string context = "layer " + inQuotes(name);
    int layerWidth = 0, layerHeight = 0;
    // A layer has its own size, which is not compared with the map's. It has to pass checkGridSize
    // before the two sides are multiplied below.
    if (!readInt(element, "width", true, layerWidth, error) ||
        !readInt(element, "height", true, layerHeight, error) ||
        !checkGridSize(layerWidth, layerHeight, error)) {
      return failIn(error, context);
    }
    const XMLElement* data = element->FirstChildElement("data");
    if (!data) return fail(error, context + ": no <data> element");
    std::vector<uint32_t> gids;
    if (!readLayerData(data, static_cast<size_t>(layerWidth) * static_cast<size_t>(layerHeight), gids, error)) {
      return failIn(error, context);
    }
    // `name` is moved away here; the error messages above use `context`, which holds its own copy
    // of the text.
    auto* layer = new TMXLayer(std::move(name), layerWidth, layerHeight, std::move(gids));
    layers_.emplace_back(layer);
    layer->release();  // the map's reference is now the only one
  }
  return true;
}

// Compares names exactly, in document order. The pointer carries no reference of its own, so a
// caller that keeps it beyond the map's life must retain it.
TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
  for (const RefPtr<TMXLayer>& layer : layers_) {
    if (layer->getLayerName() == name) return layer.get();
  }
  return nullptr;
}

const std::string& TMXTiledMap::getProperty(const std::string& name) const {
  // Static because a reference to it is returned. A reference to a found value stays good only as
  // long as the map.
  static const std::string kAbsent;
  auto found = properties_.find(name);
  return found == properties_.end() ? kAbsent : found->second;
}

}  // namespace engine
