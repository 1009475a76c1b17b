/*
 * Draws pictures, text, rectangles and polygons through an SDL_Renderer. Between beginFrame() and
 * endFrame() a shape is turned from design units into target pixels; it then joins a batch of
 * triangles sharing one texture or, when upright on a software renderer, is copied or filled at
 * once after a flush, so painting order holds. Clips nest as a stack: shapes after beginStencil()
 * are recorded, beginClip() turns them into a clip for the children, and endClip() restores the
 * previous one. Clips that are no plain rectangle save pixels and paint them back. Textures are
 * cached; endFrame() trims those of text and stretched copies.
 */
#include "engine/backends/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/SdlFonts.h"
#include "engine/base/Log.h"
#include "engine/platform/BorderBands.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

SDL_Color toSdl(Color4B c) { return {c.r, c.g, c.b, c.a}; }

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  // Areas that do not meet give zero width and height at a's corner, so isEmpty() holds for the
  // result whatever SDL wrote into out.
  if (!SDL_IntersectRect(&a, &b, &out)) return SDL_Rect{a.x, a.y, 0, 0};
  return out;
}

bool isEmpty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

// std::lround's result (halves away from zero) without its library call, which showed in the
// profile of every upright copy: the fraction of a float below 2^23 is exact.
int roundToInt(float v) {
  // The cast cuts towards zero, so the fraction has v's sign: 2.5 gives 2 + 1 = 3, -2.5 gives -2 -
  // 1 = -3, and 2.4 stays 2. v must fit in an int.
  int whole = static_cast<int>(v);
  float fraction = v - static_cast<float>(whole);
  return whole + (fraction >= 0.5f) - (fraction <= -0.5f);
}

// Six points without indices, the same form as a recorded stencil, so endClip() can hand a whole
// region to drawStencilFrom().
std::vector<SDL_FPoint> rectangleTriangles(const SDL_Rect& r) {
  float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
  float x1 = static_cast<float>(r.x + r.w), y1 = static_cast<float>(r.y + r.h);
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* target, SdlFonts& fonts) : target_(target), fonts_(fonts) {
  SDL_RendererInfo info{};
  // When the query fails the flag stays off and everything is drawn as triangles, which works on
  // any renderer.
  uprightCopies_ = SDL_GetRendererInfo(target_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Textures belong to target_, and SDL_DestroyRenderer frees a renderer's textures itself, so this
// must run before target_ is destroyed.
SdlRenderer::~SdlRenderer() {
  for (auto& frame : clips_) {
    if (frame.saved) SDL_DestroyTexture(frame.saved);
  }
  for (auto& [key, copy] : sized_) SDL_DestroyTexture(copy.texture);
  for (auto& [path, p] : pictures_) {
    if (p.texture) SDL_DestroyTexture(p.texture);
    if (p.scaled) SDL_DestroyTexture(p.scaled);
    // Null unless a stretched copy was once made from this picture; SDL_FreeSurface accepts null.
    SDL_FreeSurface(p.pixels);
  }
  for (auto& [key, entry] : texts_) {
    for (auto& line : entry.lines) {
      if (line.texture) SDL_DestroyTexture(line.texture);
    }
  }
}

// --- frame ---

void SdlRenderer::beginFrame(Size designSize) {
  // Clips that the last frame left open are dropped here with their saved pixels, so every frame
  // starts with an empty stack.
  for (auto& frame : clips_) {
    if (frame.saved) SDL_DestroyTexture(frame.saved);
  }
  clips_.clear();
  recordingStencil_ = false;
  ignoredClips_ = hidden_ = 0;
  vertices_.clear();
  indices_.clear();
  stats_ = FrameStats();
  ++framesBegun_;

  // A viewport 640 pixels wide for a design width of 320 gives 2 pixels per unit. A width of zero
  // falls back to 1 instead of dividing by it.
  pixels_.scale = designSize.width > 0 ? static_cast<float>(viewport_.w) / designSize.width : 1.0f;
  pixels_.originX = static_cast<float>(viewport_.x);
  // The origin is the viewport's lower edge, because design y runs up while pixel y runs down.
  pixels_.originY = static_cast<float>(viewport_.y + viewport_.h);
  SDL_RenderSetClipRect(target_, nullptr);
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
  SDL_GetRendererOutputSize(target_, &targetWidth_, &targetHeight_);
  // The clear is only noted here. Whatever draws or reads first must settle it, through
  // clearIfPending() or the full-target fill in fillUpright(), or the late clear would wipe that
  // drawing.
  clearPending_ = true;
  clip_ = viewport_;
  applyClip();
}

// The frame starts black, unless its first shape is an opaque fill of the whole target (a scene's
// background colour): that fill then clears it, and the target is written once instead of twice.
void SdlRenderer::clearIfPending() {
  if (!clearPending_) return;
  clearPending_ = false;
  SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
  SDL_RenderClear(target_);
}

void SdlRenderer::endFrame() {
  // A frame without any shape still has to come out black.
  clearIfPending();
  flush();
  // Trimming comes after the flush: the batch refers to its texture by pointer, so a cached text
  // texture must not be destroyed while its triangles are waiting.
  trimTextCache();
  trimSizedCopies();
  lastStats_ = stats_;
}

// --- geometry and batches ---

void SdlRenderer::applyClip() { SDL_RenderSetClipRect(target_, &clip_); }

// One SDL_RenderGeometry call takes one texture, so a change sends off what has gathered. Null
// stands for plain coloured triangles and is a batch of its own.
void SdlRenderer::useTexture(SDL_Texture* texture) {
  if (texture != batchTexture_) {
    flush();
    batchTexture_ = texture;
  }
}

void SdlRenderer::setBlendAdditive(bool additive) {
  if (additive == additive_) return;
  // The mode is read when the batch is drawn, not when a shape is added, so waiting shapes must go
  // out under the old one.
  flush();
  additive_ = additive;
}

// Textures are shared by every node that shows them, so an additive draw sets the blend mode for
// its own call only.
template <typename Draw>
void SdlRenderer::withBlend(SDL_Texture* texture, Draw&& draw) {
  // Cached textures rest in SDL_BLENDMODE_BLEND, which is why that is the mode put back after the
  // call.
  if (additive_ && texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
  draw();
  if (additive_ && texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

// Sends the waiting triangles to SDL. It has to run before anything that changes the clip or the
// blending or draws outside the batch; otherwise earlier shapes would land late or under the wrong
// state.
void SdlRenderer::flush() {
  if (!indices_.empty()) {
    clearIfPending();
    withBlend(batchTexture_, [this] {
      SDL_RenderGeometry(target_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                         indices_.data(), static_cast<int>(indices_.size()));
    });
    ++stats_.batches;
  }
  vertices_.clear();
  indices_.clear();
}

bool SdlRenderer::isVisible(const SDL_FPoint* points, int count) {
  // Tests the bounding box, so a turned shape may pass with no pixel inside the clip; SDL's clip
  // rectangle still cuts it. Each miss is counted, so a shape should be tested once on its way.
  bool visible =
      PixelBox::around(points, static_cast<size_t>(count)).meets(clip_.x, clip_.y, clip_.w, clip_.h);
  if (!visible) ++stats_.culled;
  return visible;
}

// Corners go round the quad, 0 and 2 being opposite. With throughCentre it becomes four triangles
// meeting in the middle, no two of which make up the whole rectangle, so a mirrored or turned
// picture really goes as triangles.
void SdlRenderer::addQuad(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4],
                          SDL_Color color, bool throughCentre) {
  if (recordingStencil_) {
    // Whole pixels, so that a rectangle read back and written again lands exactly where it was.
    auto snap = [](SDL_FPoint p) { return SDL_FPoint{std::round(p.x), std::round(p.y)}; };
    // Recording comes before the hidden and visibility tests: the stencil must be complete, since
    // beginClip() works out its box and region from all the points.
    for (int k : {0, 1, 2, 0, 2, 3}) clips_.back().stencil.push_back(snap(corners[k]));
    return;
  }
  if (hidden_ > 0 || !isVisible(corners, 4)) return;
  useTexture(texture);
  ++stats_.shapes;
  // Indices count through the whole batch: the second plain quad starts at 4 and refers to
  // vertices 4 to 7.
  int base = static_cast<int>(vertices_.size());
  for (int k = 0; k < 4; ++k) vertices_.push_back(SDL_Vertex{corners[k], color, uv[k]});
  if (!throughCentre) {
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    return;
  }
  // The midpoint of opposite corners is the centre of the parallelogram, and the same holds for
  // its texture coordinates, so the split does not shift the picture.
  SDL_FPoint centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  SDL_FPoint centreUv{(uv[0].x + uv[2].x) / 2, (uv[0].y + uv[2].y) / 2};
  vertices_.push_back(SDL_Vertex{centre, color, centreUv});
  for (int k = 0; k < 4; ++k) {
    indices_.push_back(base + 4);
    indices_.push_back(base + k);
    indices_.push_back(base + (k + 1) % 4);
  }
}

// The points must go round a convex shape, as every triangle starts at point 0: five points give
// (0,1,2), (0,2,3) and (0,3,4). Fewer than three cover nothing.
void SdlRenderer::addFan(const SDL_FPoint* points, int count, SDL_Color color) {
  if (count < 3) return;
  if (recordingStencil_) {
    auto& stencil = clips_.back().stencil;
    for (int i = 1; i + 1 < count; ++i) {
      for (int k : {0, i, i + 1})
        stencil.push_back(SDL_FPoint{std::round(points[k].x), std::round(points[k].y)});
    }
    return;
  }
  if (hidden_ > 0 || !isVisible(points, count)) return;
  useTexture(nullptr);
  ++stats_.shapes;
  int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < count; ++i) vertices_.push_back(SDL_Vertex{points[i], color, SDL_FPoint{0, 0}});
  for (int i = 1; i + 1 < count; ++i) {
    indices_.push_back(base);
    indices_.push_back(base + i);
    indices_.push_back(base + i + 1);
  }
}

// The quad's own x may run left and its y down on the screen: those are the mirrored copies.
void SdlRenderer::copyUpright(SDL_Texture* texture, const SDL_Rect& source, const SDL_FPoint corners[4],
                              SDL_Color color, Picture* picture) {
  // The copy reaches the target at once, so triangles added earlier must be drawn first. The
  // callers have already tested hidden_ and the visibility.
  flush();
  ++stats_.shapes;
  int flip = SDL_FLIP_NONE;
  // Unmirrored, corner 1 lies right of corner 0 and corner 3 above it, which on the screen means a
  // smaller y.
  if (corners[1].x < corners[0].x) flip |= SDL_FLIP_HORIZONTAL;
  if (corners[3].y > corners[0].y) flip |= SDL_FLIP_VERTICAL;
  float x0 = std::min(corners[0].x, corners[2].x), y0 = std::min(corners[0].y, corners[2].y);
  float x1 = std::max(corners[0].x, corners[2].x), y1 = std::max(corners[0].y, corners[2].y);
  // Whole pixels, with the size kept equal to the source's when it is shown at its own size.
  SDL_Rect target{roundToInt(x0), roundToInt(y0), roundToInt(x1) - roundToInt(x0), roundToInt(y1) - roundToInt(y0)};
  // A source 41 wide shown from 10.4 to 51.6 rounds to 10 and 52, which is 42 pixels. If the
  // height is also within one pixel, the target becomes 41 wide and nothing is stretched.
  if (std::abs(target.w - source.w) <= 1 && std::abs(target.h - source.h) <= 1)
    target.w = source.w, target.h = source.h;
  const SDL_Rect* part = &source;
  // The cache serves stretched, unmirrored pictures lying wholly inside the clip and the target.
  // Text and window-scale copies pass no picture. If sizedCopy() gives null, SDL stretches the
  // source itself.
  if (picture && flip == SDL_FLIP_NONE && (target.w != source.w || target.h != source.h) && isInsideClip(target)) {
    if (SDL_Texture* stretched = sizedCopy(*picture, source, target.w, target.h)) {
      texture = stretched;
      // The stretched texture holds just the wanted part, so all of it is copied.
      part = nullptr;
    }
  }
  bool tinted = color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255;
  clearIfPending();
  if (tinted) {
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
  }
  withBlend(texture, [&] {
    SDL_RenderCopyEx(target_, texture, part, &target, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  });
  if (tinted) {
    // Triangles take their tint from the vertices alone.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
}

void SdlRenderer::fillUpright(const SDL_FPoint corners[4], SDL_Color color) {
  if (hidden_ > 0 || color.a == 0 || !isVisible(corners, 4)) return;
  flush();
  ++stats_.shapes;
  float x0 = std::min(corners[0].x, corners[2].x), y0 = std::min(corners[0].y, corners[2].y);
  float x1 = std::max(corners[0].x, corners[2].x), y1 = std::max(corners[0].y, corners[2].y);
  SDL_FRect area{x0, y0, x1 - x0, y1 - y0};
  // SDL_RenderClear ignores the clip rectangle, so the clip must cover the target as well as the
  // fill. With an 800 pixel wide target and a viewport starting at x = 240 the test fails, and the
  // bars beside the design area stay black.
  if (clearPending_ && color.a == 255 && x0 <= 0 && y0 <= 0 && x1 >= static_cast<float>(targetWidth_) &&
      y1 >= static_cast<float>(targetHeight_) && clip_.x <= 0 && clip_.y <= 0 &&
      clip_.x + clip_.w >= targetWidth_ && clip_.y + clip_.h >= targetHeight_) {
    clearPending_ = false;
    SDL_SetRenderDrawColor(target_, color.r, color.g, color.b, 255);
    SDL_RenderClear(target_);
    return;
  }
  clearIfPending();
  // An opaque fill replaces what is below: no need to blend every pixel.
  SDL_SetRenderDrawBlendMode(target_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(target_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(target_, &area);
  // Triangles without a texture are blended by this draw mode too, so it must not stay at NONE.
  SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
}

// Keeps one enlarged version of each picture, for the current scale. These textures are drawn by
// copyUpright() at once and never wait in a batch, so the old one can be destroyed in the middle
// of a frame.
SDL_Texture* SdlRenderer::scaledCopy(Picture& p) {
  float scale = pixels_.scale;
  if (p.scaledFor == scale) return p.scaled;
  if (p.scaled) SDL_DestroyTexture(p.scaled);
  p.scaled = nullptr;
  // Set before the attempt, so a failure is remembered as well: null comes back without loading
  // again until the scale changes.
  p.scaledFor = scale;
  if (scale > 4) return nullptr;  // too much memory for what it saves
  SDL_Surface* loaded = IMG_Load(p.path.c_str());
  SDL_Surface* original = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  SDL_Surface* big = original
                         ? SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(std::lround(p.width * scale)),
                                                          static_cast<int>(std::lround(p.height * scale)), 32,
                                                          SDL_PIXELFORMAT_ARGB8888)
                         : nullptr;
  // SDL_SoftStretchLinear takes two 32-bit surfaces of the same format, hence the conversion
  // above.
  if (big && SDL_SoftStretchLinear(original, nullptr, big, nullptr) == 0) {
    p.scaled = SDL_CreateTextureFromSurface(target_, big);
    if (p.scaled) {
      SDL_SetTextureBlendMode(p.scaled, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(p.scaled, SDL_ScaleModeLinear);
    }
  }
  // Every outcome passes here; SDL_FreeSurface accepts the null surfaces of steps that failed.
  SDL_FreeSurface(big);
  SDL_FreeSurface(original);
  SDL_FreeSurface(loaded);
  return p.scaled;
}

bool SdlRenderer::isInsideClip(const SDL_Rect& target) const {
  return target.x >= clip_.x && target.y >= clip_.y && target.x + target.w <= clip_.x + clip_.w &&
         target.y + target.h <= clip_.y + clip_.h && target.x >= 0 && target.y >= 0 &&
         target.x + target.w <= targetWidth_ && target.y + target.h <= targetHeight_;
}

// Returns a texture of `part` already stretched to the shown size, so repeated draws need only the
// blend. Null means no such copy is to be had, and the caller draws from the original.
SDL_Texture* SdlRenderer::sizedCopy(Picture& p, const SDL_Rect& part, int shownWidth, int shownHeight) {
  if (!sizedCopies_ || shownWidth <= 0 || shownHeight <= 0 || shownWidth > kSizedCopyMaxSide ||
      shownHeight > kSizedCopyMaxSide || part.w <= 0 || part.h <= 0) {
    return nullptr;
  }
  // The same picture shown in two sizes makes two entries. The texture pointer can identify it
  // because picture textures live until the destructor.
  SizedKey key{p.texture, part.x, part.y, part.w, part.h, shownWidth, shownHeight};
  if (auto it = sized_.find(key); it != sized_.end()) {
    // The stamp is what trimSizedCopies() goes by; a copy drawn in this frame counts as newest.
    it->second.lastFrame = framesBegun_;
    return it->second.texture;
  }
  Uint32 format = 0;
  // In the texture's own format: the blend from another one rounds differently.
  if (SDL_QueryTexture(p.texture, &format, nullptr, nullptr, nullptr) != 0 || SDL_BYTESPERPIXEL(format) != 4) {
    return nullptr;
  }
  // The decoded pixels stay with the picture, so further sizes or parts of it need no second load.
  if (!p.pixels) {
    SDL_Surface* loaded = IMG_Load(p.path.c_str());
    p.pixels = loaded ? SDL_ConvertSurfaceFormat(loaded, format, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (!p.pixels) return nullptr;
  }
  if (part.x < 0 || part.y < 0 || part.x + part.w > p.pixels->w || part.y + part.h > p.pixels->h) return nullptr;
  // What SDL's scaled copy does on every call: the linear stretch into a surface of the shown size,
  // which the copy then blends.
  SDL_Surface* stretched = SDL_CreateRGBSurfaceWithFormat(0, shownWidth, shownHeight, 32, format);
  SDL_Texture* texture = nullptr;
  if (stretched && SDL_SoftStretchLinear(p.pixels, &part, stretched, nullptr) == 0) {
    texture = SDL_CreateTextureFromSurface(target_, stretched);
  }
  SDL_FreeSurface(stretched);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Four bytes a pixel: a copy of 60 × 40 counts 9600 bytes towards the bound.
  SizedCopy copy{texture, framesBegun_, static_cast<size_t>(shownWidth) * static_cast<size_t>(shownHeight) * 4};
  sizedBytes_ += copy.bytes;
  sized_.emplace(key, copy);
  return texture;
}

void SdlRenderer::trimSizedCopies() {
  if (sized_.empty()) return;
  // Unused for a while, or over the bytes' bound: the oldest go first.
  unsigned long oldest = framesBegun_ > kSizedCopyFrames ? framesBegun_ - kSizedCopyFrames : 0;
  // The first pass drops copies last used before `oldest`. While the bytes exceed the bound, each
  // pass also drops those stamped `oldest` and the next moves one frame on. From 90 at frame 100
  // it can go 90, 91 and so on to 100, where even copies used in this frame go, so the loop ends.
  while (true) {
    bool over = sizedBytes_ > kSizedCopyBytes;
    for (auto it = sized_.begin(); it != sized_.end();) {
      if (it->second.lastFrame < oldest || (over && it->second.lastFrame <= oldest)) {
        SDL_DestroyTexture(it->second.texture);
        sizedBytes_ -= it->second.bytes;
        it = sized_.erase(it);
      } else {
        ++it;
      }
    }
    if (sizedBytes_ <= kSizedCopyBytes || oldest >= framesBegun_) break;
    ++oldest;
  }
}

// --- pictures ---

SdlRenderer::Picture* SdlRenderer::picture(const std::string& file) {
  // Runs of draws from one file skip the path search. The kept pointer relies on elements of
  // pictures_ staying in place when others are added.
  if (lastPicture_ && file == lastFile_) return lastPicture_;
  // A name that failed once is not searched or logged again, even if the file turns up later.
  if (missing_.count(file)) return nullptr;
  std::string path = FileUtils::getInstance()->fullPathForFilename(file);
  if (path.empty()) {
    logSystem("sdl", "picture not found: %s", file.c_str());
    missing_.insert(file);
    return nullptr;
  }
  // Keyed by the full path, so two names that lead to one file share a texture.
  auto it = pictures_.find(path);
  if (it == pictures_.end()) {
    Picture loaded;
    loaded.path = path;
    if (SDL_Surface* surface = IMG_Load(path.c_str())) {
      loaded.texture = SDL_CreateTextureFromSurface(target_, surface);
      loaded.width = static_cast<float>(surface->w);
      loaded.height = static_cast<float>(surface->h);
      SDL_FreeSurface(surface);
      if (loaded.texture) {
        SDL_SetTextureBlendMode(loaded.texture, SDL_BLENDMODE_BLEND);
        // Rotated and scaled pictures (the shooter, the flying star) sample between pixels
        // instead of showing stair-stepped edges.
        SDL_SetTextureScaleMode(loaded.texture, SDL_ScaleModeLinear);
      } else {
        logSystem("sdl", "picture %s: %s", file.c_str(), SDL_GetError());
      }
    } else {
      logSystem("sdl", "picture %s unreadable: %s", file.c_str(), IMG_GetError());
    }
    // A failed load is stored too, without a texture, so another name for the same path does not
    // try it again.
    it = pictures_.emplace(path, loaded).first;
  }
  if (!it->second.texture) {
    missing_.insert(file);
    return nullptr;
  }
  lastFile_ = file;
  lastPicture_ = &it->second;
  return lastPicture_;
}

void SdlRenderer::drawTexture(const std::string& textureFile, const Rect& textureRect, bool rotated,
                              const AffineTransform& transform, Size quadSize, Color4B color) {
  // A transparent picture draws nothing, yet as a stencil its quad still counts.
  if (!recordingStencil_ && color.a == 0) return;
  std::array<SDL_FPoint, 4> corners = toPixels(transform, quadOf(quadSize));
  if (recordingStencil_) {
    // A stencil takes the quad's outline, not the picture's transparent pixels, so no file is
    // loaded. The corners passed as texture coordinates go unused.
    addQuad(nullptr, corners.data(), corners.data(), SDL_Color{});
    return;
  }
  Picture* p = picture(textureFile);
  if (!p || quadSize.width <= 0 || quadSize.height <= 0) return;
  float scale = pixels_.scale;
  if (uprightCopies_ && !rotated && isUpright(corners.data())) {
    if (hidden_ > 0 || !isVisible(corners.data(), 4)) return;
    // At the window's scale the copy comes from the picture's scaled copy, pixel for pixel.
    float shownWidth = std::fabs(corners[1].x - corners[0].x),
          shownHeight = std::fabs(corners[3].y - corners[0].y);
    // At scale 2 a 50 × 30 part shown at 100.3 × 60 is within half a pixel of 100 × 60 and
    // qualifies. At scale 1 the picture itself already fits.
    bool atWindowScale = scale != 1 && std::fabs(shownWidth - textureRect.size.width * scale) < 0.5f &&
                         std::fabs(shownHeight - textureRect.size.height * scale) < 0.5f;
    SDL_Texture* scaled = atWindowScale ? scaledCopy(*p) : nullptr;
    float s = scaled ? scale : 1.0f;
    // Edges are rounded rather than sizes, so neighbouring parts still meet: at scale 1.5 a part
    // from 3 to 8 covers pixels 5 to 12, and the next one starts at 12.
    auto edge = [s](float v) { return roundToInt(v * s); };
    SDL_Rect source{edge(textureRect.minX()), edge(textureRect.minY()),
                    edge(textureRect.maxX()) - edge(textureRect.minX()),
                    edge(textureRect.maxY()) - edge(textureRect.minY())};
    // With a scaled copy the source is in scaled pixels, which would not match the original that
    // sizedCopy() cuts from, so no picture is passed.
    copyUpright(scaled ? scaled : p->texture, source, corners.data(), toSdl(color), scaled ? nullptr : p);
    return;
  }
  std::array<SDL_FPoint, 4> uv =
      frameCoordinates<SDL_FPoint>(textureRect, rotated, quadSize, Size(p->width, p->height));
  // Upright copies keep the texture's orientation; anything mirrored or rotated goes as triangles.
  bool upright = corners[0].y == corners[1].y && corners[1].x == corners[2].x;
  // A positive product means screen and texture run the same way. Screen x from 10 to 50 with u
  // from 0.5 to 0.25 gives 40 × -0.25 = -10: mirrored.
  bool sameOrientation = (corners[2].x - corners[0].x) * (uv[2].x - uv[0].x) > 0 &&
                         (corners[2].y - corners[0].y) * (uv[2].y - uv[0].y) > 0;
  addQuad(p->texture, corners.data(), uv.data(), toSdl(color), upright && (rotated || !sameOrientation));
}

void SdlRenderer::drawSolidRect(const Rect& rect, const AffineTransform& transform, Color4B color) {
  if (!recordingStencil_ && color.a == 0) return;
  std::array<SDL_FPoint, 4> corners = toPixels(transform, quadOf(rect));
  if (uprightCopies_ && !recordingStencil_ && isUpright(corners.data())) {
    fillUpright(corners.data(), toSdl(color));
    return;
  }
  addFan(corners.data(), 4, toSdl(color));
}

void SdlRenderer::drawPolygon(const Vec2* points, int count, const AffineTransform& transform, Color4F fill,
                              float borderWidth, Color4F border) {
  if (!points || count < 3) return;
  forEachPolygonShape(points, count, fill, borderWidth, border, recordingStencil_,
                      [&](const Vec2* shape, int n, Color4F colour) {
                        // fan_ is reused for each shape, which works because addFan() copies the
                        // points before the next shape overwrites them.
                        pixels_.toPixels(transform, shape, n, &fan_);
                        addFan(fan_.data(), n, toSdl(colorBytes(colour)));
                      });
}

// --- text ---

SdlRenderer::TextEntry* SdlRenderer::textEntry(const std::string& text, const std::string& fontName,
                                               float fontSize, float wrapWidth, int pixelSize) {
  // The key holds everything the lines' pixels and widths depend on. The separator keeps fields
  // apart: without it, text "ab" with font "c" would equal "a" with "bc".
  std::string key = text;
  key += '\x1f';
  key += fontName;
  key += '\x1f' + std::to_string(fontSize) + '\x1f' + std::to_string(wrapWidth) + '\x1f' +
         std::to_string(pixelSize);
  if (auto it = texts_.find(key); it != texts_.end()) {
    // splice moves the list node itself, so the iterator stored in the entry stays valid.
    textRecent_.splice(textRecent_.begin(), textRecent_, it->second.recent);
    return &it->second;
  }
  SdlFonts::Layout layout;
  if (!fonts_.layout(text, fontName, fontSize, wrapWidth, &layout)) return nullptr;
  TextEntry entry;
  entry.lineHeight = layout.lineHeight;
  // Pixels per design unit of the pictures, from the font sizes.
  float pixelsPerUnit = static_cast<float>(pixelSize) / fontSize;
  // For font size 20 drawn at 40 pixels there are 2 pixels per unit, so a font 46 pixels high
  // gives a quad of 23 units.
  entry.quadHeight = static_cast<float>(fonts_.pixelHeight(layout.fontFile, pixelSize)) / pixelsPerUnit;
  for (const auto& line : layout.lines) {
    TextLine made;
    made.width = line.width;
    if (SDL_Surface* surface = fonts_.renderLine(layout.fontFile, pixelSize, line.text)) {
      made.texture = SDL_CreateTextureFromSurface(target_, surface);
      if (made.texture) {
        SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
        entry.bytes += static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
      }
      SDL_FreeSurface(surface);
    }
    // A line without a picture is kept as well, so the line count and the positions of the lines
    // below it stay right.
    entry.lines.push_back(made);
  }
  textRecent_.push_front(key);
  // The list keeps its own copy of the key, through which trimTextCache() finds the entry; the
  // entry points back to its node. Both must be added and removed together.
  entry.recent = textRecent_.begin();
  textBytes_ += entry.bytes;
  return &texts_.emplace(std::move(key), std::move(entry)).first->second;
}

void SdlRenderer::destroyText(const std::string& key) {
  auto it = texts_.find(key);
  if (it == texts_.end()) return;
  for (auto& line : it->second.lines) {
    if (line.texture) SDL_DestroyTexture(line.texture);
  }
  textBytes_ -= it->second.bytes;
  textRecent_.erase(it->second.recent);
  texts_.erase(it);
}

void SdlRenderer::trimTextCache() {
  while (!textRecent_.empty() && (texts_.size() > kTextCacheEntries || textBytes_ > kTextCacheBytes)) {
    // A copy, not a reference: destroyText() erases this list node and must not be left holding a
    // key that went with it.
    std::string oldest = textRecent_.back();
    destroyText(oldest);
  }
}

void SdlRenderer::drawText(const std::string& text, const std::string& fontName, float fontSize, Size box,
                           TextAlign align, TextVAlign valign, const AffineTransform& transform,
                           Color4B color) {
  if (text.empty() || fontSize <= 0 || (!recordingStencil_ && color.a == 0)) return;
  // Glyphs are made in the size they will be shown at, so a changed scale or transform can lead to
  // another cache entry.
  int pixelSize = textPixelSize(fontSize, pixels_.scale, transform);
  if (pixelSize < 1) return;
  TextEntry* entry = textEntry(text, fontName, fontSize, box.width, pixelSize);
  if (!entry) return;
  float top = firstLineTop(valign, box.height, entry->lineHeight * static_cast<float>(entry->lines.size()));
  SDL_Color tint = toSdl(color);
  // Corner 0 is the quad's lower left while v runs down the texture, so the lower corners take v =
  // 1.
  const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (const TextLine& line : entry->lines) {
    float x = lineLeft(align, box.width, line.width);
    if (line.texture) {
      std::array<SDL_FPoint, 4> corners =
          toPixels(transform, quadBetween({x, top - entry->quadHeight}, {x + line.width, top}));
      // While a stencil is recorded the line goes to addQuad() instead, which notes its whole
      // rectangle rather than the glyphs' shapes.
      if (uprightCopies_ && !recordingStencil_ && isUpright(corners.data())) {
        if (hidden_ == 0 && isVisible(corners.data(), 4)) {
          int w = 0, h = 0;
          SDL_QueryTexture(line.texture, nullptr, nullptr, &w, &h);
          copyUpright(line.texture, SDL_Rect{0, 0, w, h}, corners.data(), tint);
        }
      } else {
        addQuad(line.texture, corners.data(), uv, tint);
      }
    }
    // Design y runs up, so lines go down by subtracting: from a top of 60 with line height 25 they
    // start at 60, 35 and 10. It applies to lines without a picture too.
    top -= entry->lineHeight;
  }
}

// --- clipping ---

void SdlRenderer::beginStencil() {
  // A clip begun inside a stencil is counted but not set up, and its beginClip() and endClip() are
  // skipped in step. Its shapes still join the outer stencil.
  if (recordingStencil_) {
    ++ignoredClips_;
    return;
  }
  // Shapes drawn so far belong to the clip that was in force before.
  flush();
  ClipFrame frame;
  frame.clipBefore = clip_;
  clips_.push_back(std::move(frame));
  recordingStencil_ = true;
}

// The stencil's points are on whole pixels (addQuad, addFan).
SDL_Rect SdlRenderer::wholePixels(const PixelBox& b) {
  return SDL_Rect{static_cast<int>(b.x0), static_cast<int>(b.y0), static_cast<int>(b.x1 - b.x0),
                  static_cast<int>(b.y1 - b.y0)};
}

SDL_Texture* SdlRenderer::readBack(const SDL_Rect& region) {
  // Everything drawn so far has to be on the target before it is read, the black background
  // included.
  clearIfPending();
  flush();
  std::vector<Uint32> pixels(static_cast<size_t>(region.w) * static_cast<size_t>(region.h));
  if (SDL_RenderReadPixels(target_, &region, SDL_PIXELFORMAT_ARGB8888, pixels.data(), region.w * 4) != 0) {
    logSystem("sdl", "clipping: cannot read pixels back: %s", SDL_GetError());
    return nullptr;
  }
  SDL_Texture* texture =
      SDL_CreateTexture(target_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, region.w, region.h);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, pixels.data(), region.w * 4);
  // The saved pixels are meant to replace, not to mix; nearest sampling with whole-pixel corners
  // keeps each one on its place.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return texture;
}

// Paints `source`, a picture of `region`, in place through the stencil's triangles: with the
// region at x = 100 and 50 wide, point 125 gets u = 0.5. The region must not be empty. Stencil
// points outside it lie outside the clip in force, so nothing is drawn there.
void SdlRenderer::drawStencilFrom(SDL_Texture* source, const SDL_Rect& region,
                                  const std::vector<SDL_FPoint>& stencil) {
  flush();
  batchTexture_ = source;
  auto uvOf = [&](SDL_FPoint p) {
    return SDL_FPoint{(p.x - static_cast<float>(region.x)) / static_cast<float>(region.w),
                      (p.y - static_cast<float>(region.y)) / static_cast<float>(region.h)};
  };
  for (const auto& p : stencil) {
    indices_.push_back(static_cast<int>(vertices_.size()));
    vertices_.push_back(SDL_Vertex{p, SDL_Color{255, 255, 255, 255}, uvOf(p)});
  }
  // Drawn now because endClip() destroys the source soon after.
  flush();
}

void SdlRenderer::beginClip(bool inverted) {
  if (ignoredClips_ > 0) return;
  if (!recordingStencil_ || clips_.empty()) return;
  recordingStencil_ = false;
  ClipFrame& frame = clips_.back();
  // Below a hidden clip nothing can show, so this one only adds to the count, which endClip()
  // takes off again.
  if (hidden_ > 0) {
    frame.kind = ClipKind::Hidden;
    ++hidden_;
    return;
  }
  PixelBox bounds;
  // When the triangles fill their bounding box exactly, SDL's own clip rectangle does the job and
  // no pixels are read back.
  if (!inverted && coverTheirBox(frame.stencil.data(), frame.stencil.size(), &bounds)) {
    frame.kind = ClipKind::Rectangle;
    clip_ = intersection(clip_, wholePixels(bounds));
    if (isEmpty(clip_)) {
      frame.kind = ClipKind::Hidden;
      ++hidden_;
    }
    applyClip();
    return;
  }
  if (frame.stencil.empty()) {
    // No ink: an inverted clip shows everything, a plain one nothing.
    frame.kind = inverted ? ClipKind::Rectangle : ClipKind::Hidden;
    if (!inverted) ++hidden_;
    return;
  }
  frame.region =
      intersection(clip_, wholePixels(PixelBox::around(frame.stencil.data(), frame.stencil.size())));
  if (isEmpty(frame.region)) {
    // The stencil lies outside the current clip: an inverted one then takes nothing away, a plain
    // one leaves nothing to see.
    frame.kind = inverted ? ClipKind::Rectangle : ClipKind::Hidden;
    if (!inverted) ++hidden_;
    return;
  }
  // Both kinds save the region as it is before the children draw. Hole paints it back over the
  // stencil's shape; Keep restores all of it and then puts the children back inside the shape.
  frame.kind = inverted ? ClipKind::Hole : ClipKind::Keep;
  frame.saved = readBack(frame.region);
  if (!frame.saved) {
    // Without a read-back the children draw unclipped rather than vanish.
    frame.kind = ClipKind::Rectangle;
    return;
  }
  if (!inverted) {
    // Only the stencil's box can change.
    clip_ = frame.region;
    applyClip();
  }
}

void SdlRenderer::endClip() {
  if (ignoredClips_ > 0) {
    --ignoredClips_;
    return;
  }
  if (clips_.empty()) return;
  recordingStencil_ = false;  // a stencil that never began its clip leaves the children as they are
  // The children must reach the target while their clip still applies and before any pixels are
  // read or painted back.
  flush();
  ClipFrame frame = std::move(clips_.back());
  clips_.pop_back();
  switch (frame.kind) {
    case ClipKind::Rectangle:
      break;
    case ClipKind::Hidden:
      --hidden_;
      break;
    case ClipKind::Hole:
      // The old pixels cover whatever the children drew inside the shape, leaving the children
      // visible around it.
      drawStencilFrom(frame.saved, frame.region, frame.stencil);
      break;
    case ClipKind::Keep:
      // The order matters: read the region with the children, restore the saved background over
      // all of it, then paint the read pixels through the stencil. If the read fails, the children
      // stay, cut to the stencil's box.
      if (SDL_Texture* drawn = readBack(frame.region)) {
        drawStencilFrom(frame.saved, frame.region, rectangleTriangles(frame.region));
        drawStencilFrom(drawn, frame.region, frame.stencil);
        SDL_DestroyTexture(drawn);
      }
      break;
  }
  if (frame.saved) SDL_DestroyTexture(frame.saved);
  // The batch may still name a texture just destroyed; the next shape must not be compared with
  // that pointer.
  batchTexture_ = nullptr;
  clip_ = frame.clipBefore;
  applyClip();
}

}  // namespace engine
