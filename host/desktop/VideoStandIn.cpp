/*
 * Reacts to the game's "startRewardVideo" message by laying a countdown over the running scene.
 * The overlay adds up frame times, and once kVideoSeconds have passed it credits coins if asked
 * to, sends the reward reply and removes itself.
 */
#include "host/desktop/VideoStandIn.h"

#include <jansson.h>

#include <cmath>
#include <string>
#include <thread>

#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/node/LayerColor.h"
#include "engine/ui/Label.h"
#include "host/desktop/DesktopHost.h"

namespace host {
namespace {

// A dark screen with a countdown that takes every touch until the video is over.
class VideoOverlay : public engine::LayerColor {
 public:
  static VideoOverlay* create(bool creditsCoins, VideoReplies replies) {
    auto* overlay = engine::makeAutoreleased<VideoOverlay>();
    overlay->creditsCoins_ = creditsCoins;
    overlay->replies_ = replies;
    return overlay;
  }
  bool init() override {
    engine::Size win = engine::Director::getInstance().getWinSize();
    if (!engine::LayerColor::init(engine::Color4B{10, 10, 30, 235}, win.width, win.height)) return false;
    label_ = engine::Label::createWithSystemFont("", "Helvetica", 18, engine::Size(), engine::TextAlign::Center);
    label_->setPosition(win.width / 2, win.height / 2);
    addChild(label_);
    auto* swallow = engine::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Returning true claims the touch, and swallowing then keeps it from the listeners behind.
    swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(swallow, -1000, this);
    show();
    schedule([this](float dt) { tick(dt); }, 0, "video");
    return true;
  }

 private:
  void show() {
    // Rounds up so the count starts at 3 and shows 1 during the last second: 0.4 s elapsed gives
    // 3, 2.5 s gives 1.
    int left = static_cast<int>(std::ceil(kVideoSeconds - elapsed_));
    label_->setString("Stand-in video\n" + std::to_string(left > 0 ? left : 0));
  }
  void tick(float dt) {
    elapsed_ += dt;
    if (elapsed_ < kVideoSeconds) {
      show();
      return;
    }
    // Stopped first, so the reward is given once.
    unschedule("video");
    // Credited before the reply, so whoever handles the reply finds the coins already added.
    if (creditsCoins_) DesktopHost::addCoins(kCoinsPerVideo);
    // The ad service reports the reward on its own thread; the bridge brings it to the main thread.
    if (replies_ == VideoReplies::FromOwnThread) {
      // The join blocks the main thread until the reply is handed over, so the receiving side must
      // not wait for the main thread.
      std::thread([] { DesktopHost::reply("onAdVideoRewarded", ""); }).join();
    } else {
      DesktopHost::reply("onAdVideoRewarded", "");
    }
    // Comes last because it may destroy this overlay.
    removeFromParent();
  }

  engine::Label* label_ = nullptr;
  float elapsed_ = 0;
  bool creditsCoins_ = false;
  VideoReplies replies_ = VideoReplies::FromOwnThread;
};

}  // namespace

void startDesktopVideos(VideoReplies replies) {
  DesktopHost& desktop = DesktopHost::getInstance();
  desktop.install();
  desktop.setVideo(true, 0);
  desktop.setMessageListener([replies](const std::string& name, const json_t* params) {
    if (name != "startRewardVideo") return;
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    // Without a scene the request is dropped and no reply follows.
    if (!scene) return;
    // Missing parameters or a type that is not a string give null, and the video then credits
    // nothing; the number 1 does not count as "1".
    const char* type = json_string_value(json_object_get(params, "type"));
    scene->addChild(VideoOverlay::create(type && std::string(type) == "1", replies), 5000);
  });
}

}  // namespace host
