// One frame's update of 2,000 nodes, each running a sequence of actions.
#include <benchmark/benchmark.h>

#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/node/Node.h"

namespace {

using namespace engine;

void BM_FrameWith2000AnimatedNodes(benchmark::State& state) {
  Director& director = Director::getInstance();
  director.reset();
  Scene* scene = Scene::create();
  director.runWithScene(scene);
  for (int i = 0; i < 2000; ++i) {
    Node* node = Node::create();
    scene->addChild(node);
    // Long enough never to finish during the run: the cost measured is the steady state.
    node->runAction(RepeatForever::create(Sequence::create(
        MoveBy::create(0.5f, {10, 0}), ScaleTo::create(0.3f, 1.2f), FadeTo::create(0.2f, 128),
        DelayTime::create(0.1f), MoveBy::create(0.5f, {-10, 0}), ScaleTo::create(0.3f, 1.0f),
        FadeTo::create(0.2f, 255))));
  }
  director.drawFrame(1.0f / 60);
  for (auto _ : state) director.drawFrame(1.0f / 60);
  state.counters["nodes"] = 2000;
  director.reset();
}
BENCHMARK(BM_FrameWith2000AnimatedNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
