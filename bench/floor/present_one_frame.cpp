// The yardstick of the desktop game's start-up: a program of ours on the same libraries and back
// end that opens the same window, presents one frame of an empty scene and ends. bubble-play's
// start-up is timed against it (bubble-bench, BM_PlayStartToFirstFrame).
#include <string>

#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/base/Director.h"
#include "engine/node/Node.h"

int main() {
  engine::Director& director = engine::Director::getInstance();
  director.setDesignResolution(320, 480);
  std::string error;
  auto platform = engine::SdlPlatform::openWindow({}, &error);
  if (!platform) return 1;
  engine::setPlatform(platform.get());
  director.runWithScene(engine::Scene::create());
  platform->run([&] { platform->quit(); });
  director.reset();
  engine::setPlatform(nullptr);
  return 0;
}
