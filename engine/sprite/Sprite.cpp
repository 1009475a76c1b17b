/*
 * Turns a picture file, a cached frame name or a frame into a node that can be drawn. The
 * initialisers that take a name end in initWithSpriteFrame, which empties the sprite and then lets
 * setSpriteFrame take the frame and its original size. draw works from that frame, the content
 * size and the flip flags, and does nothing while no frame is held.
 */
#include "engine/sprite/Sprite.h"

#include "engine/base/Log.h"
#include "engine/platform/Renderer.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureCache.h"

namespace engine {

Sprite* Sprite::create() { return makeAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& imageFile) {
  Sprite* sprite = create();
  sprite->initWithFile(imageFile);
  return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
  Sprite* sprite = create();
  sprite->initWithSpriteFrameName(frameName);
  return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  Sprite* sprite = create();
  sprite->initWithSpriteFrame(frame);
  return sprite;
}

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

bool Sprite::init() {
  frame_.reset();
  setContentSize({});
  return true;
}

bool Sprite::initWithFile(const std::string& imageFile) {
  Size size = TextureCache::getInstance().getImageSize(imageFile);
  // getImageSize has already logged the miss, so this only empties the sprite.
  if (size.width <= 0 || size.height <= 0) {
    init();
    return false;
  }
  return initWithSpriteFrame(SpriteFrame::create(imageFile, Rect(0, 0, size.width, size.height)));
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
  return initWithSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  // Emptying first means a failed re-initialisation drops the old frame, whereas setSpriteFrame
  // alone would keep it.
  init();
  if (!frame) return false;
  setSpriteFrame(frame);
  return true;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  // The cache logs an unknown name itself; passing the null on would log it a second time.
  if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName))
    setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    logSystem("engine", "sprite given no frame");
    return;
  }
  frame_.reset(frame);
  setContentSize(frame->getOriginalSize());
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, float opacity) {
  if (!frame_) return;
  const Rect& rect = frame_->getRect();
  Size content = getContentSize();
  // A trimmed picture sits at its offset from the centre of the untrimmed one.
  Vec2 corner((content.width - rect.size.width) / 2 + frame_->getOffset().x,
              (content.height - rect.size.height) / 2 + frame_->getOffset().y);
  AffineTransform quad{1, 0, 0, 1, corner.x, corner.y};
  if (flippedX_ || flippedY_) {
    AffineTransform flip{
        flippedX_ ? -1.0f : 1.0f,      0, 0, flippedY_ ? -1.0f : 1.0f, flippedX_ ? content.width : 0,
        flippedY_ ? content.height : 0};
    // The mirror is about the content box, so a trimmed picture's offset flips too: 60 wide in 100
    // with offset 10 spans 30 to 90, and 10 to 70 once flipped.
    quad = flip.concat(quad);
  }
  Color3B color = getColor();
  // Adding 0.5 rounds to nearest, so 0.5 gives 128 and 1 gives 255; opacity has to lie within 0 to
  // 1 to fit the byte.
  Color4B tint{color.r, color.g, color.b, static_cast<uint8_t>(opacity * 255.0f + 0.5f)};
  renderer.drawTexture(frame_->getTextureFile(), rect, frame_->isRotated(), transform.concat(quad), rect.size,
                       tint);
}

}  // namespace engine
