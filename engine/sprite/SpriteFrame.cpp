/*
 * Describes where a picture lies in a texture: the short create fills in no rotation, no offset
 * and the rect's own size as the original, and init stores what it is given without checking it or
 * opening the texture.
 */
#include "engine/sprite/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
  return makeAutoreleased<SpriteFrame>(textureFile, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
  return makeAutoreleased<SpriteFrame>(textureFile, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(const std::string& textureFile, const Rect& rect, bool rotated, Vec2 offset,
                       Size originalSize) {
  textureFile_ = textureFile;
  rect_ = rect;
  rotated_ = rotated;
  offset_ = offset;
  originalSize_ = originalSize;
  return true;
}

}  // namespace engine
