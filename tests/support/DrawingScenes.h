// Scenes that the renderers' drawing tests share, so that the desktop and the OpenGL ES renderer
// are held to the same pictures: a quadrant picture for orientations, the clipping scenes and the
// fixed scene whose desktop picture was reviewed (tests/sdl/expected/fixed_scene.png).
#pragma once
#include "engine/node/ClippingNode.h"
#include "engine/node/DrawNode.h"
#include "engine/node/LayerColor.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"

namespace scenes {

using engine::Color4B;
using engine::Color4F;
using engine::Vec2;

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// A 32 × 16 picture in four quadrants: red, green above blue, yellow.
inline Color4B quadrant(int x, int y) { return y < 8 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kYellow); }

inline engine::Scene* sceneOn(Color4B background) {
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create(background, 320, 480));
  return scene;
}

// The quadrant picture shown four times its size at (160, 240), from "quad.png" or (a rotated
// frame) from "quad_rotated.png", the same picture stored turned a quarter clockwise as sheet
// packers store one; the colours expected round (128 and 192, 224 and 256).
struct Orientation {
  const char* name;
  const char* file;
  bool rotatedFrame, flipX, flipY;
  float rotation;
  Color4B topLeft, topRight, bottomLeft, bottomRight;
};
inline const Orientation kOrientations[] = {
    {"plain", "quad.png", false, false, false, 0, kRed, kGreen, kBlue, kYellow},
    {"flipped x", "quad.png", false, true, false, 0, kGreen, kRed, kYellow, kBlue},
    {"flipped y", "quad.png", false, false, true, 0, kBlue, kYellow, kRed, kGreen},
    {"turned 180", "quad.png", false, false, false, 180, kYellow, kBlue, kGreen, kRed},
    {"rotated frame", "quad_rotated.png", true, false, false, 0, kRed, kGreen, kBlue, kYellow},
    {"rotated frame flipped x", "quad_rotated.png", true, true, false, 0, kGreen, kRed, kYellow, kBlue},
};
inline Color4B quadrantRotated(int x, int y) { return quadrant(y, 15 - x); }

inline engine::Scene* oriented(const Orientation& c) {
  engine::Scene* scene = sceneOn(kBlack);
  auto* sprite = engine::Sprite::createWithSpriteFrame(engine::SpriteFrame::create(
      c.file, engine::Rect(0, 0, 32, 16), c.rotatedFrame, Vec2(), engine::Size(32, 16)));
  if (!sprite) return scene;
  sprite->setPosition(160, 240);
  sprite->setScale(4);
  sprite->setFlippedX(c.flipX);
  sprite->setFlippedY(c.flipY);
  sprite->setRotation(c.rotation);
  scene->addChild(sprite);
  return scene;
}

// On black, from "white.png": a red sprite at half opacity at (60, 60) and a green one at
// (140, 60), 64 units square; a blue layer at a quarter opacity over (200..240, 200..240); a green
// triangle (200,20) (300,20) (250,120) with a white border 4 wide.
inline engine::Scene* tintsAndShapes() {
  engine::Scene* scene = sceneOn(kBlack);
  auto* sprite = engine::Sprite::createWithSpriteFrame(engine::SpriteFrame::create("white.png", engine::Rect(0, 0, 8, 8)));
  sprite->setPosition(60, 60);
  sprite->setScale(8);
  sprite->setColor(engine::Color3B{255, 0, 0});
  sprite->setOpacity(128);
  scene->addChild(sprite);
  auto* green = engine::Sprite::createWithSpriteFrame(engine::SpriteFrame::create("white.png", engine::Rect(0, 0, 8, 8)));
  green->setPosition(140, 60);
  green->setScale(8);
  green->setColor(engine::Color3B{0, 255, 0});
  scene->addChild(green);
  auto* layer = engine::LayerColor::create(Color4B{0, 0, 255, 255}, 40, 40);
  layer->setPosition(200, 200);
  layer->setOpacity(64);
  scene->addChild(layer);
  auto* shapes = engine::DrawNode::create();
  const Vec2 triangle[3] = {{200, 20}, {300, 20}, {250, 120}};
  shapes->drawPolygon(triangle, 3, Color4F{0, 1, 0, 1}, 4, Color4F{1, 1, 1, 1});
  scene->addChild(shapes);
  return scene;
}

// The tutorial's overlay: a dark layer everywhere but a rectangle (100..200 both ways) and a dot
// (radius 40 round 160, 360), over white.
inline engine::Scene* holes() {
  engine::Scene* scene = sceneOn(kWhite);
  auto* stencil = engine::DrawNode::create();
  stencil->drawSolidRect(Vec2(100, 100), Vec2(200, 200), Color4F{1, 1, 1, 1});
  stencil->drawDot(Vec2(160, 360), 40, Color4F{1, 1, 1, 1});
  auto* clip = engine::ClippingNode::create(stencil);
  clip->setInverted(true);
  clip->addChild(engine::LayerColor::create(kBlack, 320, 480));
  scene->addChild(clip);
  return scene;
}

// Red kept inside the triangle (20,300) (140,300) (80,420); a 100 × 80 scroll view at (180, 40)
// whose blue content is larger than the view; white elsewhere.
inline engine::Scene* triangleAndScrollView() {
  engine::Scene* scene = sceneOn(kWhite);
  auto* stencil = engine::DrawNode::create();
  const Vec2 triangle[3] = {{20, 300}, {140, 300}, {80, 420}};
  stencil->drawPolygon(triangle, 3, Color4F{1, 1, 1, 1}, 0, Color4F{});
  auto* clip = engine::ClippingNode::create(stencil);
  clip->addChild(engine::LayerColor::create(kRed, 320, 480));
  scene->addChild(clip);
  auto* view = engine::ScrollView::create(engine::Size(100, 80), engine::LayerColor::create(kBlue, 300, 300));
  view->setPosition(180, 40);
  view->setClippingToBounds(true);
  scene->addChild(view);
  return scene;
}

// A 100 × 100 scroll view at (100, 100) whose black content has a hole at (20..60) of its own.
inline engine::Scene* holeInScrollView() {
  engine::Scene* scene = sceneOn(kWhite);
  auto* content = engine::Layer::create();
  content->setContentSize(engine::Size(300, 300));
  auto* stencil = engine::DrawNode::create();
  stencil->drawSolidRect(Vec2(20, 20), Vec2(60, 60), Color4F{1, 1, 1, 1});
  auto* clip = engine::ClippingNode::create(stencil);
  clip->setInverted(true);
  clip->addChild(engine::LayerColor::create(kBlack, 300, 300));
  content->addChild(clip);
  auto* view = engine::ScrollView::create(engine::Size(100, 100), content);
  view->setPosition(100, 100);
  view->setClippingToBounds(true);
  scene->addChild(view);
  return scene;
}

// A turned sprite of "quad.png" (the quadrant picture), a polygon with a border, a label, a
// translucent overlay with a hole and a scroll view.
inline engine::Scene* fixedScene() {
  engine::Scene* scene = sceneOn(Color4B{40, 60, 90, 255});
  auto* sprite = engine::Sprite::createWithSpriteFrame(engine::SpriteFrame::create("quad.png", engine::Rect(0, 0, 32, 16)));
  sprite->setPosition(90, 400);
  sprite->setScale(3);
  sprite->setRotation(20);
  scene->addChild(sprite);
  auto* shapes = engine::DrawNode::create();
  const Vec2 pentagon[5] = {{200, 300}, {260, 300}, {280, 360}, {230, 400}, {180, 360}};
  shapes->drawPolygon(pentagon, 5, Color4F{1, 0.6f, 0, 1}, 3, Color4F{1, 1, 1, 1});
  scene->addChild(shapes);
  auto* label = engine::Label::createWithSystemFont("Bubble 42", "Arial", 36);
  label->setPosition(160, 450);
  scene->addChild(label);
  auto* stencil = engine::DrawNode::create();
  stencil->drawSolidRect(Vec2(60, 120), Vec2(260, 220), Color4F{1, 1, 1, 1});
  auto* overlay = engine::ClippingNode::create(stencil);
  overlay->setInverted(true);
  overlay->addChild(engine::LayerColor::create(Color4B{0, 0, 0, 160}, 320, 480));
  scene->addChild(overlay);
  auto* view = engine::ScrollView::create(engine::Size(120, 60), engine::LayerColor::create(kRed, 300, 300));
  view->setPosition(100, 140);
  view->setClippingToBounds(true);
  scene->addChild(view);
  return scene;
}

}  // namespace scenes
