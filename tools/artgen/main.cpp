// bubble-artgen: generates the pictures, sprite sheets, glyph sheets, bitmap font, particles and
// sounds of the runtime asset tree.
//
//   bubble-artgen OUT_TREE [--lookup-source FILE]
//   bubble-artgen --app-icons OUT_FOLDER     (the page's icons and favicon, tools/artgen/AppIconArt.h)
//
// FILE is the hand-written file-name lookup of the asset sources; its entries are merged into the
// generated "fileLookup.plist". Output is deterministic: the same generator writes the same bytes.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "tools/artgen/AppIconArt.h"
#include "tools/artgen/AssetWriter.h"
#include "tools/artgen/BubbleArt.h"
#include "tools/artgen/FileLookup.h"
#include "tools/artgen/GlyphArt.h"
#include "tools/artgen/IconArt.h"
#include "tools/artgen/LadderArt.h"
#include "tools/artgen/ParticleArt.h"
#include "tools/artgen/SoundArt.h"
#include "tools/artgen/SpriteSheet.h"
#include "tools/artgen/TilesetArt.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: bubble-artgen OUT_TREE [--lookup-source FILE]\n       bubble-artgen --app-icons OUT_FOLDER\n");
  return 2;
}

// Answers the number of files and bytes written.
std::pair<int, uint64_t> generate(const std::string& root, const std::string& lookupSource) {
  using namespace artgen;
  // Read first: a broken source stops the run before anything is written.
  auto sourceLookup = readFileLookup(lookupSource);
  AssetWriter out(root);

  std::vector<Picture> bubbles = bubblePictures();
  std::vector<Picture> shared = sharedImagePictures();
  bubbles.insert(bubbles.end(), shared.begin(), shared.end());
  writeSpriteSheet(out, "bubbles.plist", "bubbles.png", bubbles);

  std::vector<Picture> level = levelMapPictures();
  level.insert(level.end(), shared.begin(), shared.end());
  writeSpriteSheet(out, "level.plist", "level.png", level);

  writeLoosePictures(out);
  writeLadderPictures(out);
  writeMapTileset(out);
  writeGlyphSheets(out);
  writeBitmapFont(out);
  writeParticles(out);
  writeFileLookup(out, writeSounds(out), sourceLookup);
  return {out.fileCount(), out.byteCount()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--app-icons") {
    try {
      artgen::AssetWriter out(argv[2]);
      artgen::writeAppIcons(out);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bubble-artgen: %s\n", e.what());
      return 1;
    }
    cairo_debug_reset_static_data();
    return 0;
  }
  if (argc != 2 && argc != 4) return usage();
  std::string lookupSource;
  if (argc == 4) {
    if (std::string(argv[2]) != "--lookup-source") return usage();
    lookupSource = argv[3];
  }
  auto start = std::chrono::steady_clock::now();
  std::pair<int, uint64_t> written;
  try {
    written = generate(argv[1], lookupSource);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bubble-artgen: %s\n", e.what());
    return 1;
  }
  // Cairo and fontconfig keep font caches for the process; release them so that leak checkers see
  // only our own allocations.
  cairo_debug_reset_static_data();
  FcFini();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("bubble-artgen: %d files, %.1f KiB in %s (%.2f s)\n", written.first, static_cast<double>(written.second) / 1024.0,
              argv[1], seconds);
  return 0;
}
