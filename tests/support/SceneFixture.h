// A clean director running an empty scene, and frames of 1/60 s: the bench of the engine's tests.
#pragma once
#include <gtest/gtest.h>

#include "engine/base/Director.h"
#include "engine/node/Node.h"

class SceneFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;
  void SetUp() override {
    engine::Director::getInstance().reset();
    scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
  }
  void TearDown() override { engine::Director::getInstance().reset(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance().drawFrame(kFrame);
  }
  engine::Scene* scene = nullptr;
};
