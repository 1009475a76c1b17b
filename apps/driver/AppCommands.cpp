/*
 * Registers the commands that act on the application as a whole. `start` creates the
 * GameApplication, launches it and runs frames until the title has given way to the next screen.
 * `background` and `foreground` pass the matching lifecycle call to that same object, so they
 * answer an error until `start` has filled the slot the three share. `swipe` stands apart: it
 * needs no started application and plays a drag through the event dispatcher, with frames running
 * in between.
 */
#include "apps/driver/AppCommands.h"

#include <cmath>
#include <memory>

#include "Classes/GameApplication.h"
#include "Classes/screens/MainScene.h"
#include "Classes/screens/ScreenRegistry.h"
#include "apps/driver/Driver.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"

namespace sim {
namespace {

using engine::Director;
using Phase = engine::EventDispatcher::TouchPhase;

// Bounds the wait in `start`, so a title that never hands over cannot hang the driver. At the 60
// frames a second that `wait` counts with, 120 frames are two seconds.
constexpr long kMaxStartFrames = 120;

// Looks at the scene's first child, because the scene only wraps the screen's layer. False when no
// scene runs or the scene is empty.
bool onTitle() {
  engine::Scene* scene = Director::getInstance().getRunningScene();
  return scene && scene->getChildrenCount() && dynamic_cast<MainScene*>(scene->getChildren().front());
}

}  // namespace

void addAppCommands(Driver& driver) {
  // The screens exist for every command, as they do in the game once it has launched.
  registerScreens();
  // The extra shared_ptr is needed because commands are stored as std::function, which must be
  // copyable, while a unique_ptr is not. Every copy of the three lambdas thus sees the same slot.
  auto application = std::make_shared<std::unique_ptr<GameApplication>>();

  driver.addCommand("start", [&driver, application](const auto& args, std::string* error) -> json_t* {
    if (!args.empty()) {
      *error = "usage: start";
      return nullptr;
    }
    if (*application || engine::Application::getInstance()) {  // the page launches its own
      *error = "the application is already started";
      return nullptr;
    }
    *application = std::make_unique<GameApplication>();
    if (!(*application)->applicationDidFinishLaunching()) {
      *error = "the application did not launch (see log)";
      return nullptr;
    }
    long frames = 0;
    Director& director = Director::getInstance();
    // A pending scene counts as not yet arrived, so the first command after `start` meets the new
    // screen and not a change half made. Reaching the limit is no error: the answer then reports
    // 120 frames.
    while ((onTitle() || director.hasPendingScene()) && frames < kMaxStartFrames) {
      driver.runFrames(1);
      ++frames;
    }
    json_t* result = json_object();
    json_object_set_new(result, "frames", json_integer(frames));
    return result;
  });
  auto lifecycle = [application](bool background) {
    return [application, background](const std::vector<std::string>& args, std::string* error) -> json_t* {
      if (!args.empty()) {
        *error = background ? "usage: background" : "usage: foreground";
        return nullptr;
      }
      if (!*application) {
        *error = "the application is not started (use start)";
        return nullptr;
      }
      if (background) {
        (*application)->applicationDidEnterBackground();
      } else {
        (*application)->applicationWillEnterForeground();
      }
      return okResult();
    };
  };
  driver.addCommand("background", lifecycle(true));
  driver.addCommand("foreground", lifecycle(false));

  driver.addCommand("swipe", [&driver](const auto& args, std::string* error) -> json_t* {
    double p[4] = {0, 0, 0, 0}, steps = 10;
    bool ok = args.size() == 4 || args.size() == 5;
    for (size_t i = 0; ok && i < 4; ++i) ok = parseNumber(args[i], &p[i]);
    if (ok && args.size() == 5) ok = parseNumber(args[4], &steps) && steps >= 1 && steps <= 600 && steps == std::floor(steps);
    if (!ok) {
      *error = "usage: swipe X1 Y1 X2 Y2 [FRAMES]  (FRAMES from 1 to 600, default 10)";
      return nullptr;
    }
    auto& dispatcher = Director::getInstance().getEventDispatcher();
    if (dispatcher.isTouchActive()) {
      *error = "a touch is already down";
      return nullptr;
    }
    auto at = [&p](double t) {
      return engine::Vec2(static_cast<float>(p[0] + (p[2] - p[0]) * t), static_cast<float>(p[1] + (p[3] - p[1]) * t));
    };
    dispatcher.dispatchTouch(Phase::Began, at(0));
    long count = static_cast<long>(steps);
    // A frame runs before each move, so the game sees the finger travel. From X 0 to 100 in 4
    // frames the moves land on 25, 50, 75 and 100. The touch is checked at every step because a
    // frame may end it, and then neither further moves nor the final Ended are sent.
    for (long i = 1; i <= count && dispatcher.isTouchActive(); ++i) {
      driver.runFrames(1);
      dispatcher.dispatchTouch(Phase::Moved, at(static_cast<double>(i) / static_cast<double>(count)));
    }
    if (dispatcher.isTouchActive()) dispatcher.dispatchTouch(Phase::Ended, at(1));
    return okResult();
  });
}

}  // namespace sim
