// A picture node: draws one sprite frame over its content size, anchored at its centre by default.
// The sprite retains its frame. A sprite asked for a picture or a frame that does not exist is
// still made, empty (zero size, nothing drawn), and the miss is logged: a missing asset never
// takes a screen down.
#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/sprite/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
 public:
  // An empty sprite.
  static Sprite* create();
  // The whole picture file.
  static Sprite* create(const std::string& imageFile);
  // A frame of the SpriteFrameCache.
  static Sprite* createWithSpriteFrameName(const std::string& frameName);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);

  Sprite();
  bool init() override;
  // These answer false (and leave the sprite empty) when the picture or frame is missing.
  bool initWithFile(const std::string& imageFile);
  bool initWithSpriteFrameName(const std::string& frameName);
  bool initWithSpriteFrame(SpriteFrame* frame);

  // Re-initialises the sprite from the frame: the content size becomes the frame's original size.
  // A missing frame is logged and leaves the sprite as it was.
  void setSpriteFrame(const std::string& frameName);
  void setSpriteFrame(SpriteFrame* frame);
  SpriteFrame* getSpriteFrame() const { return frame_.get(); }
  bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }

  // Mirrors the picture within the content size; the node's transform is unchanged.
  void setFlippedX(bool flipped) { flippedX_ = flipped; }
  void setFlippedY(bool flipped) { flippedY_ = flipped; }
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }

  void draw(Renderer& renderer, const AffineTransform& transform, float opacity) override;

 private:
  RefPtr<SpriteFrame> frame_;
  bool flippedX_ = false, flippedY_ = false;
};

}  // namespace engine
