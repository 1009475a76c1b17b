/*
 * Checks the TMX map parser through TMXTiledMap::createWithXML, with maps read from fixture files
 * and maps assembled as strings. A grid of 11 by 4 GIDs is the reference: six encodings of it must
 * load to the same cells, through both the integer and the Vec2 lookup. Small maps built by
 * mapWith and layerWith cover accepted variants, path joining and a table of malformed inputs,
 * each paired with part of its error message. The autorelease pool is shared by the whole process,
 * so the base fixture empties it after each test, and the malformed-map test counts on starting
 * with it empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/tmx/TMXTiledMap.h"

namespace {

using engine::AutoreleasePool;
using engine::Size;
using engine::TMXLayer;
using engine::TMXTiledMap;
using engine::Vec2;

// The fixtures' layer "bubble" with the flip and rotation flags already masked off
// (tests/tmx/fixtures/make_fixtures.py sets them on the cells marked here).
constexpr uint32_t kExpectedGrid[4][11] = {
    {1, 2, 3, 0, 8, 5 /*H*/, 15, 16, 0, 36, 7},
    {12 /*V*/, 19, 0, 22, 29, 39, 40, 41, 36 /*D*/, 48, 9},
    {64, 65, 41 /*HVD*/, 14 /*hex rotation*/, 50, 57, 0, 0, 42, 45, 100},
    {0, 0, 0, 4, 5, 6, 6 /*HD*/, 0, 0, 0, 1},
};

// A file that cannot be opened gives an empty string, not an exception; load() turns that into a
// test failure naming the fixture. Binary mode keeps the line ends as they are stored.
std::string readFixture(const std::string& name) {
  std::ifstream file(std::string(BUBBLE_SOURCE_DIR) + "/tests/tmx/fixtures/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class TMXTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so objects left in the pool by one test cannot upset the size
  // check in FailsWithAReason.
  void TearDown() override { AutoreleasePool::getInstance().clear(); }

  // Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
  // function that returns a pointer. A failed load therefore comes back as null, and callers must
  // ASSERT on the result before using it. The "share/map" passed here is the prefix that the
  // tileset checks expect on file names.
  TMXTiledMap* load(const std::string& fixture) {
    std::string xml = readFixture(fixture);
    EXPECT_FALSE(xml.empty()) << fixture;
    std::string error;
    TMXTiledMap* map = TMXTiledMap::createWithXML(xml, "share/map", &error);
    EXPECT_NE(map, nullptr) << fixture << ": " << error;
    return map;
  }
};

class EncodingTest : public TMXTest, public ::testing::WithParamInterface<const char*> {};

// The expected GIDs carry no flag bits. Tiled stores the flips in the high bits of a GID, so cell
// (5, 0), a 5 with the horizontal flip, would read 0x80000005 if the mask were missing in one of
// the decoding paths.
TEST_P(EncodingTest, GivesTheSameGrid) {
  TMXTiledMap* map = load(GetParam());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getMapSize(), Size(11, 4));
  EXPECT_EQ(map->getTileSize(), Size(32, 32));
  TMXLayer* layer = map->getLayer("bubble");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getLayerName(), "bubble");
  EXPECT_EQ(layer->getLayerSize(), Size(11, 4));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 11; ++x) {
      // The lookup takes x first, while the table is indexed by row first: (1, 2) is
      // kExpectedGrid[2][1], which is 65.
      EXPECT_EQ(layer->getTileGIDAt(x, y), kExpectedGrid[y][x]) << "at (" << x << ", " << y << ")";
      EXPECT_EQ(layer->getTileGIDAt(Vec2(static_cast<float>(x), static_cast<float>(y))), kExpectedGrid[y][x]) << "at (" << x << ", " << y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EncodingTest,
                         ::testing::Values("map_csv.tmx", "map_base64.tmx", "map_base64_zlib.tmx",
                                           "map_base64_gzip.tmx", "map_base64_zstd.tmx", "map_xml.tmx"),
                         [](const auto& test) {
                           std::string name = test.param;
                           // Drops the four characters of "map_" and the four of ".tmx":
                           // "map_base64_zlib.tmx" has 19 characters, so 11 are kept,
                           // "base64_zlib". The dot has to go because gtest accepts only letters,
                           // digits and underscores in a parameter's name, and the names must
                           // differ from one another.
                           return name.substr(4, name.size() - 8);  // "map_csv.tmx" -> "csv"
                         });

TEST_F(TMXTest, ReadsTilesetsAndPropertiesAndSkipsObjectGroups) {
  TMXTiledMap* map = load("map_csv.tmx");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getResourcePath(), "share/map");

  // Stops here on a wrong count, since the two lookups by index below would read past the end. The
  // GID ranges meet without a gap: a 256x256 image of 32-pixel tiles holds 8 x 8 = 64 tiles, GIDs
  // 1 to 64, so the second tileset starts at 65.
  ASSERT_EQ(map->getTilesets().size(), 2u);
  const engine::TMXTilesetInfo& embedded = map->getTilesets()[0];
  EXPECT_EQ(embedded.name, "bubbles");
  EXPECT_EQ(embedded.firstGid, 1u);
  EXPECT_EQ(embedded.tileSize, Size(32, 32));
  EXPECT_EQ(embedded.imageSource, "share/map/bubbles.png");
  EXPECT_EQ(embedded.imageSize, Size(256, 256));
  EXPECT_EQ(embedded.spacing, 0);
  EXPECT_EQ(embedded.margin, 0);
  EXPECT_EQ(embedded.source, "");
  // For a tileset kept in its own file the map records just the first GID and the resolved
  // reference; the image name stays empty.
  const engine::TMXTilesetInfo& external = map->getTilesets()[1];
  EXPECT_EQ(external.firstGid, 65u);
  EXPECT_EQ(external.source, "share/map/extra.tsx");
  EXPECT_EQ(external.imageSource, "");

  // Values come back as text, numbers included, and a line break inside a value survives. An
  // absent property gives an empty string, so the result alone does not tell it from one set to
  // nothing.
  EXPECT_EQ(map->getProperty("author"), "studio");
  EXPECT_EQ(map->getProperty("notes"), "first line\nsecond line");
  EXPECT_EQ(map->getProperty("par"), "12");
  EXPECT_EQ(map->getProperty("missing"), "");

  EXPECT_EQ(map->getLayer("notes"), nullptr);  // the object group
  EXPECT_EQ(map->getLayer("missing"), nullptr);
}

TEST_F(TMXTest, LookupsOutsideTheLayerGiveZero) {
  TMXTiledMap* map = load("map_csv.tmx");
  ASSERT_NE(map, nullptr);
  const TMXLayer* layer = map->getLayer("bubble");
  // Valid cells are x 0 to 10 and y 0 to 3, so 11 and 4 are the first values outside. Both
  // coordinates need their own check: with row-by-row storage, (11, 0) has the flat index 11,
  // which is inside the array and would wrongly give 12, the first tile of row 1.
  for (auto [x, y] : {std::pair(-1, 0), {0, -1}, {11, 0}, {0, 4}, {11, 4}, {INT32_MIN, INT32_MAX}}) {
    EXPECT_EQ(layer->getTileGIDAt(x, y), 0u) << x << ", " << y;
  }
  const float nan = std::nanf(""), inf = INFINITY;
  // Converting NaN, infinity or 1e30 to int is undefined in C++, so the range has to be tested
  // while the values are still floats. The -0.5 case catches a check made after the conversion: it
  // truncates to 0 and would give tile (0, 0), which holds 1.
  for (Vec2 p : {Vec2(-0.5f, 0), Vec2(0, 4), Vec2(11, 0), Vec2(nan, 0), Vec2(0, nan), Vec2(inf, 0),
                 Vec2(-inf, 0), Vec2(1e30f, 1e30f)}) {
    EXPECT_EQ(layer->getTileGIDAt(p), 0u) << p.x << ", " << p.y;
  }
  // Fractions are cut off, not rounded: rounding 5.7 would pick tile (6, 2), which is empty and
  // gives 0.
  EXPECT_EQ(layer->getTileGIDAt(Vec2(5.7f, 2.2f)), 57u);  // inside tile (5, 2)
}

// Neither argument is escaped or checked, which lets callers write broken maps on purpose. Passing
// `mapAttributes` replaces the whole default set, so a caller has to repeat the attributes it
// wants to keep.
std::string mapWith(std::string_view body,
                    std::string_view mapAttributes = R"(orientation="orthogonal" width="2" height="2" )"
                                                     R"(tilewidth="32" tileheight="32")") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map " + std::string(mapAttributes) + ">\n" +
         std::string(body) + "\n</map>\n";
}

// A 2x2 layer named "bubble" with the given <data> attributes and content.
std::string layerWith(std::string_view dataAttributes, std::string_view data,
                      std::string_view size = R"(width="2" height="2")") {
  // `size` changes the layer alone; the map around it stays 2x2. Empty `dataAttributes` leave
  // <data> without an encoding, the form that lists its tiles as <tile> elements.
  return mapWith("<layer name=\"bubble\" " + std::string(size) + ">\n<data " + std::string(dataAttributes) +
                 ">" + std::string(data) + "</data>\n</layer>");
}

TEST_F(TMXTest, AcceptsWhatTiledAndOtherToolsMayWrite) {
  const std::pair<const char*, std::string> cases[] = {
      {"no orientation",
       mapWith(R"(<layer name="bubble" width="2" height="2"><data encoding="csv">1,2,3,4</data></layer>)",
               R"(width="2" height="2" tilewidth="32" tileheight="32")")},
      {"CRLF line ends", layerWith(R"(encoding="csv")", "\r\n1,2,\r\n3,4\r\n")},
      {"explicit no compression",
       layerWith(R"(encoding="base64" compression="")", "AQAAAAIAAAADAAAABAAAAA==")},
      {"layer inside a group layer",
       mapWith(R"(<group id="3" name="g"><layer name="bubble" width="2" height="2">)"
               R"(<data encoding="csv">1,2,3,4</data></layer></group>)")},
      {"comment before the first tile",
       layerWith("", "<!-- x --><tile gid=\"1\"/><tile gid=\"2\"/><tile/><tile/>")},
  };
  for (const auto& [label, xml] : cases) {
    std::string error;
    TMXTiledMap* map = TMXTiledMap::createWithXML(xml, "", &error);
    ASSERT_NE(map, nullptr) << label << ": " << error;
    ASSERT_NE(map->getLayer("bubble"), nullptr) << label;
    // The cases share GID 2 at (1, 0). It differs both from its left neighbour, 1, and from the 0
    // of a lookup outside the layer, so a shifted or missing grid shows up.
    EXPECT_EQ(map->getLayer("bubble")->getTileGIDAt(1, 0), 2u) << label;
  }
}

TEST_F(TMXTest, ResolvesFilesAgainstTheResourcePath) {
  const std::string xml = mapWith(R"(<tileset firstgid="1" name="t"><image source="pic.png"/></tileset>)");
  // Exactly one slash joins the parts, whether or not the path ends in one, and an empty path adds
  // none, which would otherwise turn "pic.png" into "/pic.png".
  for (auto [path, expected] :
       {std::pair("share/map", "share/map/pic.png"), {"share/map/", "share/map/pic.png"}, {"", "pic.png"}}) {
    TMXTiledMap* map = TMXTiledMap::createWithXML(xml, path);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getTilesets().at(0).imageSource, expected) << '"' << path << '"';
  }
}

// The label doubles as the gtest name, so it must be unique and made of letters, digits or
// underscores.
struct BadMap {
  const char* label;
  std::string xml;
  const char* expectedError;  // a part of the message
};

// Positions in the messages count from 1: "1,2,x,4" fails at value 3. Binary data is measured in
// bytes, four per tile, hence "expected 16" for a 2x2 layer. A trailing comma counts as opening a
// fifth value, 4294967296 is one above the largest 32-bit GID, and a 5000x5000 layer, 25 million
// tiles, is refused although both sides are below the map width of 10001 that fails.
std::vector<BadMap> badMaps() {
  const std::string csv = R"(encoding="csv")";
  const std::string zlib = R"(encoding="base64" compression="zlib")";
  const std::string zstd = R"(encoding="base64" compression="zstd")";
  return {
      {"Empty", "", "XML"},
      {"NotWellFormed", "<map width=\"2\"", "XML"},
      {"RootIsNotMap", "<tileset firstgid=\"1\"/>", "root element"},
      {"Isometric",
       mapWith("", R"(orientation="isometric" width="2" height="2" tilewidth="32" tileheight="32")"),
       "unsupported orientation \"isometric\""},
      {"Infinite",
       mapWith(
           R"(<layer name="bubble" width="2" height="2"><data encoding="csv">)"
           R"(<chunk x="0" y="0" width="16" height="16">1</chunk></data></layer>)",
           R"(orientation="orthogonal" width="2" height="2" tilewidth="32" tileheight="32" infinite="1")"),
       "infinite maps are not supported"},
      {"ChunkInFiniteMap", layerWith(csv, R"(<chunk x="0" y="0" width="2" height="2">1,2,3,4</chunk>)"),
       "infinite maps are not supported"},
      {"MapWidthMissing", mapWith("", R"(height="2" tilewidth="32" tileheight="32")"), "width is missing"},
      {"MapWidthWithUnit", mapWith("", R"(width="2px" height="2" tilewidth="32" tileheight="32")"),
       "not an integer"},
      {"MapWidthOverflows", mapWith("", R"(width="99999999999" height="2" tilewidth="32" tileheight="32")"),
       "not an integer"},
      {"MapHeightNegative", mapWith("", R"(width="2" height="-3" tilewidth="32" tileheight="32")"),
       "out of range"},
      {"MapTooWide", mapWith("", R"(width="10001" height="2" tilewidth="32" tileheight="32")"),
       "out of range"},
      {"MapTileSizeZero", mapWith("", R"(width="2" height="2" tilewidth="0" tileheight="32")"), "tile size"},
      {"LayerWidthMissing", layerWith(csv, "1,2,3,4", R"(height="2")"), "layer \"bubble\": width is missing"},
      {"LayerHeightZero", layerWith(csv, "", R"(width="2" height="0")"), "out of range"},
      {"LayerTooManyTilesInAll", layerWith(csv, "1", R"(width="5000" height="5000")"), "out of range"},
      {"LayerWithoutData", mapWith(R"(<layer name="bubble" width="2" height="2"/>)"), "no <data>"},
      {"CsvEmpty", layerWith(csv, "\n"), "no tile data"},
      {"CsvTooFew", layerWith(csv, "1,2,3"), "3 tiles, expected 4"},
      {"CsvTooMany", layerWith(csv, "1,2,3,4,5"), "more than 4 tiles"},
      {"CsvTrailingComma", layerWith(csv, "1,2,3,4,"), "more than 4 tiles"},
      {"CsvNotANumber", layerWith(csv, "1,2,x,4"), "CSV value 3 is not a tile number: \"x\""},
      {"CsvEmptyValue", layerWith(csv, "1,,3,4"), "CSV value 2 is not a tile number"},
      {"CsvNegative", layerWith(csv, "1,-2,3,4"), "not a tile number"},
      {"CsvAbove32Bits", layerWith(csv, "1,2,3,4294967296"), "not a tile number"},
      {"CsvHex", layerWith(csv, "1,2,3,0x4"), "not a tile number"},
      {"Base64BadCharacter", layerWith(R"(encoding="base64")", "AAAA*AAAAAAAAAAAAAAAAA=="), "invalid base64"},
      {"Base64TooShort", layerWith(R"(encoding="base64")", "AAAAAAAAAAAAAAAA"), "12 bytes, expected 16"},
      {"Base64TooLong", layerWith(R"(encoding="base64")", "AAAAAAAAAAAAAAAAAAAAAAAA"), "longer than"},
      {"ZlibTooShort", layerWith(zlib, "eJxjYEAAAAAMAAE="), "12 bytes, expected 16"},  // 12 zero bytes
      {"ZlibTooLong", layerWith(zlib, "eJxjYMAEAAAUAAE="), "longer than"},             // 20 zero bytes
      {"ZlibTruncated", layerWith(zlib, "eJxjYEA="), "truncated"},                     // 16 zero bytes, cut
      {"ZlibNotCompressed", layerWith(zlib, "aGVsbG8sIG5vdCB6bGliIQ=="), "corrupt"},   // "hello, not zlib!"
      {"GzipBadBase64", layerWith(R"(encoding="base64" compression="gzip")", "H4sI!"), "invalid base64"},
      {"ZstdTooShort", layerWith(zstd, "KLUv/QRYRQAAEAAAAQAbwAL6F3oY"), "12 bytes, expected 16"},  // 12 zero bytes
      {"ZstdTooLong", layerWith(zstd, "KLUv/QRYRQAAEAAAAQAewAJBsvbo"), "longer than"},             // 20 zero bytes
      {"ZstdTruncated", layerWith(zstd, "KLUv/Q=="), "truncated"},
      {"ZstdNotCompressed", layerWith(zstd, "aGVsbG8sIG5vdCB6bGliIQ=="), "corrupt"},
      {"UnknownCompression", layerWith(R"(encoding="base64" compression="lzma")", ""),
       "unsupported compression"},
      {"UnknownEncoding", layerWith(R"(encoding="hex")", "01020304"), "unsupported encoding \"hex\""},
      {"XmlTooFew", layerWith("", R"(<tile gid="1"/><tile/><tile/>)"), "3 tiles, expected 4"},
      {"XmlTooMany", layerWith("", R"(<tile/><tile/><tile/><tile/><tile/>)"), "more than 4 tiles"},
      {"XmlBadGid", layerWith("", R"(<tile gid="1"/><tile gid="-1"/><tile/><tile/>)"), "tile 2 has a gid"},
      {"TilesetWithoutFirstGid", mapWith(R"(<tileset name="t" tilewidth="32" tileheight="32"/>)"),
       "tileset 1: firstgid is missing"},
      {"TilesetFirstGidZero", mapWith(R"(<tileset firstgid="0" source="t.tsx"/>)"), "at least 1"},
      {"TilesetNegativeSpacing", mapWith(R"(<tileset firstgid="1" name="t" spacing="-1"/>)"), "negative"},
  };
}

class BadMapTest : public TMXTest, public ::testing::WithParamInterface<BadMap> {};

TEST_P(BadMapTest, FailsWithAReason) {
  const BadMap& bad = GetParam();
  std::string error;
  // `error` starts empty, so the search below also fails when a map is refused without a message.
  EXPECT_EQ(TMXTiledMap::createWithXML(bad.xml, "share/map", &error), nullptr);
  EXPECT_NE(error.find(bad.expectedError), std::string::npos) << "error: " << error;
  // Parses the same text again without an error pointer, so the failure paths must cope with
  // having nowhere to write the message.
  EXPECT_EQ(TMXTiledMap::createWithXML(bad.xml, "share/map"), nullptr);  // no error wanted
  EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);                  // nothing half-built kept
}

// ValuesIn copies the vector, so the reference from GetParam() stays valid after the temporary
// returned by badMaps() is gone.
INSTANTIATE_TEST_SUITE_P(Cases, BadMapTest, ::testing::ValuesIn(badMaps()),
                         [](const auto& test) { return std::string(test.param.label); });

}  // namespace
