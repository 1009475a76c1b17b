// What the draw benchmarks share: the full board they draw (150 rows of bubbles from the built
// sprite sheet, 11 and 10 to a row, over the sky's colour, each bubble pulsing in a scale action
// or standing still), where each bubble was placed (for the floors, which copy the same sheet
// parts to the same places), and the rounds in which the engine's frames and the floor's take
// turns, so that a change in the machine's load falls on both.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchEnvironment.h"
#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/node/LayerColor.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"

namespace bench {

constexpr int kBoardRows = 150;

struct PlacedBubble {
  engine::Rect source;  // sheet pixels
  float x, y;           // design units, the sprite's centre in the board
};

struct DrawnBoard {
  engine::Scene* scene = nullptr;
  engine::Layer* board = nullptr;  // the bubbles' parent, at the origin
  std::vector<PlacedBubble> bubbles;
};

// A fresh director and the built tree's bubble sheet; false (the benchmark skipped) without it.
inline bool loadBubbleSheet(benchmark::State& state) {
  engine::Director::getInstance().reset();
  engine::FileUtils::getInstance()->setAssetRoot(builtTree());
  engine::FileUtils::getInstance()->setSearchPaths({"./"});
  if (engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("bubbles.plist")) return true;
  state.SkipWithError("no bubbles.plist in the built asset tree (build the assets first)");
  return false;
}

// The board's scene, not yet running; false (the benchmark skipped) when the sheet lacks a bubble.
inline bool buildBoard(benchmark::State& state, bool pulsing, DrawnBoard* out) {
  using namespace engine;
  out->scene = Scene::create();
  out->scene->addChild(LayerColor::create(Color4B{150, 200, 240, 255}, 320, 569));
  out->board = Layer::create();
  out->scene->addChild(out->board);
  for (int row = 0; row < kBoardRows; ++row) {
    int columns = row % 2 ? 10 : 11;
    for (int column = 0; column < columns; ++column) {
      char name[40];
      std::snprintf(name, sizeof name, "bubbles/bubble_%d.png", (row * 3 + column) % 7);
      Sprite* bubble = Sprite::createWithSpriteFrameName(name);
      if (!bubble) {
        state.SkipWithError("bubbles.plist lacks the bubble frames");
        return false;
      }
      bubble->setPosition(14.5f + 29.0f * static_cast<float>(column) + (row % 2 ? 14.5f : 0),
                          25.0f * static_cast<float>(kBoardRows - row));
      out->bubbles.push_back({SpriteFrameCache::getInstance().findSpriteFrame(name)->getRect(),
                              bubble->getPositionX(), bubble->getPositionY()});
      if (pulsing) {
        bubble->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.4f, 1.1f), ScaleTo::create(0.4f, 1.0f))));
      }
      out->board->addChild(bubble);
    }
  }
  return true;
}

// Fifteen rounds of five frames of the engine (`frame` draws one), each followed by a round of the
// floor (`floor.round()`: seconds per frame) when it is ready: the engine's frame as a share of a
// frame's time, the floor's frame, and the median of the rounds' ratios.
template <class Frame, class Floor>
void reportAgainstFloor(benchmark::State& state, Frame frame, Floor& floor) {
  std::vector<double> engineRounds, floorRounds, ratios;
  for (int round = 0; round < 15; ++round) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) frame();
    engineRounds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           5);
    if (!floor.ready()) continue;
    floorRounds.push_back(floor.round());
    ratios.push_back(engineRounds.back() / floorRounds.back());
  }
  state.counters["frame_%"] = 100 * median(engineRounds) / kFrameSeconds;
  if (!ratios.empty()) {
    state.counters["floor_ms"] = median(floorRounds) * 1e3;
    state.counters["x_floor"] = median(ratios);
  }
}

}  // namespace bench
