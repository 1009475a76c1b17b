// The glyphs of the OpenGL ES renderer's texts: lines shaped with HarfBuzz and rasterised with
// FreeType, as SDL_ttf does for the desktop's line pictures (the same face at a whole pixel size,
// the same hinting and load flags, glyphs at the pen's whole pixel, the line's picture as wide as
// the pixels of its glyphs and the pen's travel, as tall as the font), so that a label looks the
// same on both. The faces are SystemFonts' own, the ones that measured the texts. Each glyph is
// kept once, per font file, pixel size and glyph, in one alpha texture packed in shelves; when it
// is full it starts empty again (after the renderer has drawn what uses it). Shaped lines are kept
// too, so that a text drawn every frame is shaped once.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct FontFace;
class SystemFonts;

class GlyphAtlas {
 public:
  // A glyph of a line: where it lies in the line's picture (pixels from its top-left) and in the
  // atlas (texture coordinates).
  struct Glyph {
    float x, y, width, height;
    float u0, v0, u1, v1;
  };
  struct Line {
    int width = 0, height = 0;  // the line picture's pixels
    std::vector<Glyph> glyphs;
  };

  // `beforeClear` runs before the atlas starts empty again: whatever still draws from it goes first.
  // The fonts are not owned and must outlive this.
  GlyphAtlas(SystemFonts& fonts, std::function<void()> beforeClear);
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The line at a whole pixel size with its glyphs in the atlas; null when the font does not open.
  // The pointer holds until the next call.
  const Line* line(const std::string& fontFile, int pixelSize, const std::string& text);
  // The atlas texture (made on first use with the current context); 0 before any glyph.
  unsigned texture() const { return texture_; }

  // The context went away: forget the texture without deleting it.
  void contextLost();
  // Delete the texture and every kept glyph and line (they come again when next drawn).
  void release();

  static constexpr int kMaxSide = 1024;
  static constexpr size_t kMaxLines = 2048;

 private:
  struct Slot {
    float x = 0, y = 0, width = 0, height = 0;  // pixels in the line picture, from the pen
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  // An outline face of the file at the size; null (said once a file) when there is none.
  FontFace* face(const std::string& file, int pixelSize);
  bool ensureTexture();
  // The glyph's slot, rasterised into the atlas when new; false when the atlas is full. `faceKey`
  // names the face's file and pixel size in the slots' keys.
  bool slot(FontFace& face, uint64_t faceKey, unsigned glyph, Slot* out);
  bool shape(FontFace& face, uint64_t faceKey, const std::string& text, Line* out);
  void clear();

  SystemFonts& fonts_;
  std::function<void()> beforeClear_;
  std::set<std::string> bitmapFonts_;  // files refused (and said) already
  std::unordered_map<std::string, int> fileIds_;
  std::unordered_map<uint64_t, Slot> slots_;  // by file id, pixel size and glyph
  std::unordered_map<std::string, Line> lines_;
  std::vector<uint8_t> scratch_;

  unsigned texture_ = 0;
  int side_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace engine
