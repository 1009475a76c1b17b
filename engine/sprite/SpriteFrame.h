// One picture inside a texture: the texture's asset name and where the picture lies in it.
// `rect` is in texture pixels with its origin at the texture's top-left corner and the picture's
// size as it is shown; a rotated frame is stored turned 90° clockwise, so it covers rect.size with
// width and height swapped in the texture. `offset` moves the trimmed picture from the centre of
// its untrimmed `originalSize`, y up, as sprite-sheet packers write it.
#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class SpriteFrame : public Ref {
 public:
  // A whole picture or a part of it, untrimmed and not rotated.
  static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
  static SpriteFrame* create(const std::string& textureFile, const Rect& rect, bool rotated, Vec2 offset,
                             Size originalSize);
  bool init(const std::string& textureFile, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

  const std::string& getTextureFile() const { return textureFile_; }
  const Rect& getRect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  Vec2 getOffset() const { return offset_; }
  Size getOriginalSize() const { return originalSize_; }

 private:
  std::string textureFile_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
};

}  // namespace engine
