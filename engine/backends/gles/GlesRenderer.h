// The engine's Renderer on OpenGL ES 2.0, for the phone (its GL view owns the context) and for the
// offscreen tests and screenshots (an EGL context of their own). Only what ES 2.0 guarantees is
// used: GLSL ES 1.00, textures of any size with clamp-to-edge and no mipmaps, an 8-bit stencil.
// The renderer never creates or owns a context: whoever hosts it makes one current before the
// first frame and tells it when the context went away.
//
// Every shape becomes triangles whose corners are transformed on the CPU into target pixels; a
// vertex is its position, texture coordinates and colour (the tint and opacity multiply the
// picture). Consecutive shapes that share a texture and a blend mode go out as one glDrawElements
// from one vertex buffer, allocated once and refilled for every batch; the vertex and index arrays
// on the CPU side keep their capacity from frame to frame.
//
// Blending is SDL's: pictures and shapes blend over what lies beneath, pictures drawn while
// additive add their light; the frame's alpha is 1 everywhere (the clear writes 1 and neither mode
// lowers it), as a phone's compositor expects of an opaque surface.
//
// Pictures are decoded (PngImage) from FileUtils' full paths on first use and kept until
// releaseTextures or contextLost; a missing or unreadable picture is logged once and not drawn.
// Texts are laid out with SystemFonts (the desktop's layout, so lines break where they do there)
// and drawn glyph by glyph from an atlas texture that FreeType rasterises into (GlyphAtlas).
//
// Clipping: a rectangular stencil that is not inverted (the scroll view) becomes a scissor box;
// any other stencil is drawn into the stencil buffer, one level per nested clip, and its geometry
// counts by its shape whatever its alpha.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/PixelPlacement.h"
#include "engine/platform/Renderer.h"

namespace engine {

class GlyphAtlas;
class SystemFonts;

class GlesRenderer : public Renderer {
 public:
  // The fonts are not owned and must outlive this.
  explicit GlesRenderer(SystemFonts& fonts);
  ~GlesRenderer() override;
  GlesRenderer(const GlesRenderer&) = delete;
  GlesRenderer& operator=(const GlesRenderer&) = delete;

  // The framebuffer's size in pixels and where the design area lies on it (pixels, origin at the
  // top-left, as a window's). Outside the area stays black.
  struct Area {
    int x = 0, y = 0, width = 320, height = 480;
  };
  void setTarget(int width, int height, Area area);

  // The context went away with every object in it (a phone's surface was destroyed): forget them
  // without deleting. Programs, buffers, pictures and glyphs are made again in the next frame.
  void contextLost();
  // Low memory: delete the pictures and glyphs (with the context current); they load again when
  // next shown.
  void releaseTextures();

  void beginFrame(Size designSize) override;
  void endFrame() override;
  void setBlendAdditive(bool additive) override;
  void drawTexture(const std::string& textureFile, const Rect& textureRect, bool rotated,
                   const AffineTransform& transform, Size quadSize, Color4B color) override;
  void drawSolidRect(const Rect& rect, const AffineTransform& transform, Color4B color) override;
  void drawPolygon(const Vec2* points, int count, const AffineTransform& transform, Color4F fill,
                   float borderWidth, Color4F border) override;
  void drawText(const std::string& text, const std::string& fontName, float fontSize, Size box,
                TextAlign align, TextVAlign valign, const AffineTransform& transform, Color4B color) override;
  void beginStencil() override;
  void beginClip(bool inverted) override;
  void endClip() override;

  // What the last finished frame drew.
  struct FrameStats {
    int drawCalls = 0;  // glDrawElements, stencil drawing included
    int batches = 0;    // runs of shapes the drawing order forces apart (texture, blend, clip)
    int pictures = 0, rectangles = 0, polygons = 0, textLines = 0, glyphs = 0;
    int additive = 0;   // pictures drawn adding their light
    int clips = 0, stencilClips = 0;  // clips begun; of them, drawn through the stencil buffer
    int culled = 0;     // shapes dropped outside the visible area
    // Boxes (target pixels, origin top-left) of the text lines drawn, and of the pictures drawn
    // turned (neither upright nor on whole pixels: their edges are sampled between pixels).
    struct Box {
      int x, y, width, height;
    };
    std::vector<Box> textBoxes, turnedBoxes;
  };
  const FrameStats& lastFrameStats() const { return lastStats_; }

  // Vertices and indices one batch holds at most (a fuller batch is drawn and a new one begun).
  static constexpr size_t kBatchVertices = 16384;
  static constexpr size_t kBatchIndices = kBatchVertices * 3;
  // Clips nested in the stencil buffer at most (one bit each); deeper ones draw unclipped.
  static constexpr int kMaxStencilClips = 8;

 private:
  struct Texture {
    unsigned id = 0;
    float width = 0, height = 0;
  };
  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
  };
  // What a batch is drawn with: a texture (0: plain colour), whether it adds, whether the texture
  // is the glyph atlas.
  struct BatchKey {
    unsigned texture = 0;
    bool additive = false;
    bool glyphs = false;
    bool operator==(const BatchKey&) const = default;
  };
  enum class ClipKind { Scissor, Stencil, Hidden, Unclipped };
  struct ClipFrame {
    ClipKind kind = ClipKind::Unclipped;
    Area scissorBefore{};
    size_t stencilStart = 0;  // where its geometry begins in stencilPoints_
    unsigned stencilRefBefore = 0, stencilMaskBefore = 0;
  };
  struct Point {
    float x, y;
  };

  Point toPixels(const AffineTransform& t, Vec2 p) const { return pixels_.toPixels<Point>(t, p); }
  std::array<Point, 4> toPixels(const AffineTransform& t, const Quad& quad) const {
    return pixels_.toPixels<Point>(t, quad);
  }
  bool ensureReady();
  const Texture* texture(const std::string& file);
  bool isVisible(const Point* points, int count);
  bool isUprightRectangle(size_t from, Area* out) const;
  static void snapToPixels(Point corners[4]);
  static FrameStats::Box boxOf(const Point* points, int count);
  // Geometry, corners in target pixels running round the quad.
  void addQuad(const BatchKey& key, const Point corners[4], const Point uv[4], Color4B color);
  void addFan(const Point* points, int count, Color4B color);
  void use(const BatchKey& key, size_t vertices, size_t indices);
  void flush();
  void clearIfPending();
  void applyScissor();
  void drawStencilGeometry(size_t from);

  SystemFonts& fonts_;
  std::unique_ptr<GlyphAtlas> glyphs_;
  int targetWidth_ = 320, targetHeight_ = 480;
  Area area_{};
  PixelMapping pixels_;
  bool additive_ = false;
  bool clearPending_ = false;    // the frame's black clear is still to come
  bool stencilCleared_ = false;  // in this frame

  bool ready_ = false;
  bool failed_ = false;  // the shaders did not build (said once)
  unsigned texturedProgram_ = 0, glyphProgram_ = 0, colourProgram_ = 0;
  unsigned vertexBuffer_ = 0, indexBuffer_ = 0;
  // GL state as last set in this frame.
  unsigned currentProgram_ = 0, boundTexture_ = 0;
  int blendAdditive_ = -1;

  std::unordered_map<std::string, Texture> textures_;  // by file name as asked; id 0 = unreadable
  std::string lastFile_;
  const Texture* lastTexture_ = nullptr;

  std::vector<Vertex> vertices_;
  std::vector<uint16_t> indices_;
  std::vector<Point> fan_;
  BatchKey batch_{};
  bool batchOpen_ = false;

  Area scissor_{};
  std::vector<ClipFrame> clips_;
  std::vector<Point> stencilPoints_;  // triangles of the stencils being recorded or applied
  bool recordingStencil_ = false;
  int ignoredClips_ = 0;  // clipping nodes inside a stencil: their drawing joins the stencil
  int hidden_ = 0;        // inside a clip that shows nothing
  int stencilDepth_ = 0;  // stencil bits in force
  unsigned stencilRef_ = 0, stencilMask_ = 0;  // what the children's pixels must have there
  bool warnedDepth_ = false;

  FrameStats stats_, lastStats_;
};

}  // namespace engine
