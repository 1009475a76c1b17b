/*
 * Packs pictures into one power-of-two texture, draws them there and writes a plist that tells
 * where each one lies. writeSpriteSheet first checks the names and estimates a width, then calls
 * pack with growing widths until the layout fits. The final placements drive both the drawing and
 * the frame list, so the two agree. The texture is written before the plist, and a failure in
 * drawing leaves neither.
 */
#include "tools/artgen/SpriteSheet.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <sstream>
#include <stdexcept>

namespace artgen {
namespace {

// Empty pixels between frames, so that filtering at a frame's edge never picks up a neighbour.
constexpr int kPadding = 2;
constexpr int kMaxSide = 2048;

struct Placement {
  int x = 0, y = 0;
};

// Rounds up and keeps exact powers: 64 stays 64, 65 becomes 128, and anything up to 1 gives 1.
int nextPowerOfTwo(int n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

// Shelf packing of the pictures, tallest first, into rows of `width`; answers the used height.
int pack(const std::vector<Picture>& pictures, const std::vector<size_t>& order, int width,
         std::vector<Placement>* placements) {
  int x = kPadding, y = kPadding, shelf = 0;
  for (size_t index : order) {
    const Picture& p = pictures[index];
    // Starts a new shelf when the picture and its right padding don't fit. At width 64, a 40 x 30
    // picture goes to (2, 2) and moves x to 44; a 20 x 20 one needs 66, so it goes to (2, 34), and
    // the used height is 56. The caller must make the width hold the widest picture.
    if (x + p.width + kPadding > width) {
      x = kPadding;
      y += shelf + kPadding;
      shelf = 0;
    }
    (*placements)[index] = {x, y};
    x += p.width + kPadding;
    shelf = std::max(shelf, p.height);
  }
  return y + shelf + kPadding;
}

}  // namespace

// Works in a single pass, so the ampersands it adds are not escaped again: a<b&c becomes
// a&lt;b&amp;c.
std::string xmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The body is inserted as it is, so callers must escape their own text first.
std::string plistDocument(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n" +
         body + "</plist>\n";
}

void writeSpriteSheet(AssetWriter& out, const std::string& plistName, const std::string& textureName,
                      const std::vector<Picture>& pictures) {
  std::set<std::string> names;
  int area = 0, widest = 0;
  for (const Picture& p : pictures) {
    if (!names.insert(p.name).second) throw std::runtime_error(plistName + ": frame twice: " + p.name);
    area += (p.width + kPadding) * (p.height + kPadding);
    widest = std::max(widest, p.width + 2 * kPadding);
  }
  std::vector<size_t> order(pictures.size());
  std::iota(order.begin(), order.end(), 0);
  // A stable sort keeps pictures of equal height in the caller's order, which makes the layout
  // repeatable.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return pictures[a].height > pictures[b].height; });

  // The narrowest power-of-two square-ish texture that holds everything.
  std::vector<Placement> placements(pictures.size());
  int width = nextPowerOfTwo(std::max(widest, 64));
  while (width * width < area && width < kMaxSide) width *= 2;
  int height = 0;
  for (;; width *= 2) {
    // Each call overwrites all placements, so those of the last width tried remain. A used height
    // of 130 at width 128 rounds up to 256, which is taller than wide, so the loop packs again at
    // 256.
    height = nextPowerOfTwo(pack(pictures, order, width, &placements));
    if (height <= width || width >= kMaxSide) break;
  }
  if (width > kMaxSide || height > kMaxSide) throw std::runtime_error(plistName + ": pictures do not fit");

  cairo_surface_t* surface = newSurface(width, height);
  cairo_t* cr = cairo_create(surface);
  for (size_t i = 0; i < pictures.size(); ++i) {
    cairo_save(cr);
    cairo_translate(cr, placements[i].x, placements[i].y);
    // The clip keeps a picture that draws beyond its size out of its neighbours; cairo_restore
    // lifts it again.
    cairo_rectangle(cr, 0, 0, pictures[i].width, pictures[i].height);
    cairo_clip(cr);
    cairo_new_path(cr);
    pictures[i].draw(cr);
    cairo_restore(cr);
  }
  // A cairo context keeps its first error, so one check covers all pictures, but it must be read
  // before the context is destroyed.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  std::string folder = plistName.substr(0, plistName.find_last_of('/') + 1);
  try {
    if (status != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error(plistName + ": drawing failed: " + cairo_status_to_string(status));
    out.writeSurface(folder + textureName, surface);
  } catch (...) {
    cairo_surface_destroy(surface);
    throw;
  }
  cairo_surface_destroy(surface);

  std::ostringstream body;
  body << "<dict>\n  <key>frames</key>\n  <dict>\n";
  // Indices are sorted instead of pictures, so that placements[i] still belongs to pictures[i];
  // the frames come out by name, whatever the packing order.
  std::vector<size_t> byName(pictures.size());
  std::iota(byName.begin(), byName.end(), 0);
  std::sort(byName.begin(), byName.end(),
            [&](size_t a, size_t b) { return pictures[a].name < pictures[b].name; });
  for (size_t i : byName) {
    const Picture& p = pictures[i];
    body << "    <key>" << xmlEscape(p.name) << "</key>\n    <dict>\n"
         << "      <key>frame</key>\n      <string>{{" << placements[i].x << "," << placements[i].y << "},{"
         << p.width << "," << p.height << "}}</string>\n"
         << "      <key>offset</key>\n      <string>{0,0}</string>\n"
         << "      <key>rotated</key>\n      <false/>\n"
         << "      <key>sourceColorRect</key>\n      <string>{{0,0},{" << p.width << "," << p.height
         << "}}</string>\n"
         << "      <key>sourceSize</key>\n      <string>{" << p.width << "," << p.height << "}</string>\n"
         << "    </dict>\n";
  }
  body << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
       << "    <key>format</key>\n    <integer>2</integer>\n"
       << "    <key>size</key>\n    <string>{" << width << "," << height << "}</string>\n"
       << "    <key>textureFileName</key>\n    <string>" << xmlEscape(textureName) << "</string>\n"
       << "  </dict>\n</dict>\n";
  out.writeText(plistName, plistDocument(body.str()));
}

}  // namespace artgen
