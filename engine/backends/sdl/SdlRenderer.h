// The engine's Renderer on an SDL_Renderer (window or software surface).
//
// Everything becomes triangles for SDL_RenderGeometry: a picture is its transformed quad with the
// texture coordinates of its frame, so any affine transform, opacity and colour tint draw as they
// should. Consecutive calls that share a texture (or share having none) go out as one batch, and
// shapes that miss the visible area are dropped before they reach SDL.
//
// On SDL's software renderer, upright pictures and rectangles (the board, the layers, the texts)
// go as copies and fills instead: its triangles cost several times more per pixel than a copy, and
// a copy at the picture's own size costs least of all, so each picture also keeps a copy scaled to
// the window's scale (nearest pixel, as the triangles sample) for the pictures drawn at that scale.
// Small parts of a picture shown at other sizes (bubbles that pulse or grow) are kept stretched to
// each pixel size they were shown at in the last second, as SDL would stretch them for every copy
// (the same linear filter on the same pixels, so the picture is the same): a copy then only blends.
//
// Pictures are loaded with SDL_image from FileUtils' full paths on first use and kept until the
// renderer goes; a missing or unreadable picture is logged once and not drawn. Texts are drawn
// from pictures of their lines (SdlFonts) rendered at the pixel size they show at and kept in a
// least-recently-used cache of bounded size; they are white and take their colour from the vertex
// colour, so one picture serves every colour.
//
// Clipping: a rectangular stencil that is not inverted (the scroll view) becomes a clip rectangle.
// Any other stencil is recorded as geometry and applied by restoring pixels: the area it covers is
// read back before the children draw and, for an inverted clip, copied back over the children
// afterwards (the hole); for a plain clip, what the children drew is kept only inside the stencil.
// Stencil geometry counts by its shape, whatever its alpha, as ClippingNode::containsPoint does.
#pragma once
#include <SDL.h>

#include <list>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/PixelPlacement.h"
#include "engine/platform/Renderer.h"

namespace engine {

class SdlFonts;

class SdlRenderer : public Renderer {
 public:
  // Neither the SDL renderer nor the fonts are owned; both must outlive this.
  SdlRenderer(SDL_Renderer* target, SdlFonts& fonts);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Where the design area lies on the target, in target pixels; outside it stays black. The design
  // width given to beginFrame spans the viewport's width.
  void setViewport(const SDL_Rect& pixels) { viewport_ = pixels; }
  const SDL_Rect& getViewport() const { return viewport_; }
  // Whether drawText breaks lines that are wider than their box (on by default). Off suits boxes
  // that were sized by estimate rather than by these fonts.
  // Whether upright shapes go as copies and fills; on by default for the software renderer only.
  void setUprightCopies(bool copies) { uprightCopies_ = copies; }
  // Whether upright copies at other sizes come from kept stretched parts (on by default).
  void setSizedCopies(bool kept) { sizedCopies_ = kept; }
  // Stretched parts kept now, and their pixels' bytes.
  size_t sizedCopyCount() const { return sized_.size(); }
  size_t sizedCopyBytes() const { return sizedBytes_; }
  // The bounds of the kept parts: pixels shown (each side), frames unused before one goes, bytes.
  static constexpr int kSizedCopyMaxSide = 128;
  static constexpr unsigned long kSizedCopyFrames = 60;
  static constexpr size_t kSizedCopyBytes = 8u << 20;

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

  // What the last finished frame cost.
  struct FrameStats {
    int batches = 0;  // SDL_RenderGeometry calls
    int shapes = 0;   // pictures, rectangles, polygons and text lines sent
    int culled = 0;   // shapes dropped outside the visible area
  };
  const FrameStats& lastFrameStats() const { return lastStats_; }
  // Frames begun so far.
  unsigned long framesBegun() const { return framesBegun_; }

  // The text cache's bounds; it is trimmed to them at the end of every frame.
  static constexpr size_t kTextCacheEntries = 512;
  static constexpr size_t kTextCacheBytes = 16u << 20;
  size_t textCacheEntries() const { return texts_.size(); }
  size_t textCacheBytes() const { return textBytes_; }

 private:
  struct Picture {
    std::string path;
    SDL_Texture* texture = nullptr;
    float width = 0, height = 0;
    SDL_Texture* scaled = nullptr;  // at scaledFor pixels per texture pixel
    float scaledFor = 0;
    SDL_Surface* pixels = nullptr;  // in the texture's format, read again once a part is stretched
  };
  struct SizedKey {
    SDL_Texture* texture;
    int x, y, w, h;                 // the part, texture pixels
    int shownWidth, shownHeight;    // pixels
    bool operator==(const SizedKey&) const = default;
  };
  struct SizedKeyHash {
    size_t operator()(const SizedKey& k) const {
      size_t h = reinterpret_cast<size_t>(k.texture);
      for (int v : {k.x, k.y, k.w, k.h, k.shownWidth, k.shownHeight}) h = h * 1000003u ^ static_cast<size_t>(v);
      return h;
    }
  };
  struct SizedCopy {
    SDL_Texture* texture = nullptr;
    unsigned long lastFrame = 0;
    size_t bytes = 0;
  };
  struct TextLine {
    SDL_Texture* texture = nullptr;  // null for an empty line
    float width = 0;                 // design units
  };
  struct TextEntry {
    std::vector<TextLine> lines;
    float lineHeight = 0, quadHeight = 0;  // design units
    size_t bytes = 0;
    std::list<std::string>::iterator recent;
  };
  enum class ClipKind { Rectangle, Hole, Keep, Hidden };
  struct ClipFrame {
    ClipKind kind = ClipKind::Rectangle;
    SDL_Rect clipBefore{};
    SDL_Rect region{};  // pixels read back (Hole, Keep)
    SDL_Texture* saved = nullptr;
    std::vector<SDL_FPoint> stencil;  // triangles, target pixels
  };

  SDL_FPoint toPixels(const AffineTransform& t, Vec2 p) const { return pixels_.toPixels<SDL_FPoint>(t, p); }
  std::array<SDL_FPoint, 4> toPixels(const AffineTransform& t, const Quad& quad) const {
    return pixels_.toPixels<SDL_FPoint>(t, quad);
  }
  Picture* picture(const std::string& file);
  TextEntry* textEntry(const std::string& text, const std::string& fontName, float fontSize, float wrapWidth,
                       int pixelSize);
  void trimTextCache();
  void destroyText(const std::string& key);

  // Geometry. `corners` and `uv` run round the quad; a fan quad goes through its centre, so SDL's
  // software renderer cannot mistake it for an upright copy (which would lose a mirror or a
  // rotation of the texture coordinates).
  void addQuad(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4], SDL_Color color,
               bool throughCentre = false);
  void addFan(const SDL_FPoint* points, int count, SDL_Color color);
  // Upright shapes on the software renderer (corners as for addQuad).
  static bool isUpright(const SDL_FPoint corners[4]) {
    return corners[0].y == corners[1].y && corners[1].x == corners[2].x && corners[0].x == corners[3].x;
  }
  void copyUpright(SDL_Texture* texture, const SDL_Rect& source, const SDL_FPoint corners[4],
                   SDL_Color color, Picture* picture = nullptr);
  void fillUpright(const SDL_FPoint corners[4], SDL_Color color);
  SDL_Texture* scaledCopy(Picture& picture);
  // The part stretched to `shown` pixels, or null when it is not worth keeping (or fails).
  SDL_Texture* sizedCopy(Picture& picture, const SDL_Rect& part, int shownWidth, int shownHeight);
  void trimSizedCopies();
  // Whether a copy to `target` lies whole inside the clip and the target (SDL samples a cut copy
  // differently).
  bool isInsideClip(const SDL_Rect& target) const;
  bool isVisible(const SDL_FPoint* points, int count);
  void useTexture(SDL_Texture* texture);
  void flush();
  void clearIfPending();
  template <typename Draw>
  void withBlend(SDL_Texture* texture, Draw&& draw);
  void applyClip();

  SDL_Texture* readBack(const SDL_Rect& region);
  void drawStencilFrom(SDL_Texture* source, const SDL_Rect& region, const std::vector<SDL_FPoint>& stencil);
  static SDL_Rect wholePixels(const PixelBox& box);

  SDL_Renderer* target_;
  SdlFonts& fonts_;
  SDL_Rect viewport_{0, 0, 320, 480};
  bool additive_ = false;  // pictures add their light (particles)
  bool uprightCopies_ = false;
  bool sizedCopies_ = true;
  PixelMapping pixels_;
  int targetWidth_ = 0, targetHeight_ = 0;  // pixels
  bool clearPending_ = false;              // the frame's black clear is still to come

  std::unordered_map<std::string, Picture> pictures_;  // by full path
  std::set<std::string> missing_;                      // names that found no readable picture
  std::string lastFile_;
  Picture* lastPicture_ = nullptr;

  std::unordered_map<SizedKey, SizedCopy, SizedKeyHash> sized_;
  size_t sizedBytes_ = 0;

  std::unordered_map<std::string, TextEntry> texts_;
  std::list<std::string> textRecent_;  // most recent first
  size_t textBytes_ = 0;

  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<SDL_FPoint> fan_;  // a polygon's pixels, kept for its capacity
  SDL_Texture* batchTexture_ = nullptr;

  SDL_Rect clip_{};
  std::vector<ClipFrame> clips_;
  bool recordingStencil_ = false;
  int ignoredClips_ = 0;  // clipping nodes inside a stencil: their drawing joins the stencil
  int hidden_ = 0;        // inside a clip that shows nothing

  FrameStats stats_, lastStats_;
  unsigned long framesBegun_ = 0;
};

}  // namespace engine
