// libFuzzer: a reply text from the host, as receiveMessage gets it on any thread. It is parsed,
// queued, matched on the main thread at the next frame and handed to the handlers registered for
// its name: one of ours that reads every value it is given, and the rewarded-video dialog's, which
// opens its confirmation. Anything may come; nothing may crash, leak or reach a handler whose
// target has gone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Classes/bridge/NDKHelper.h"
#include "Classes/dialogs/RewardCoinsLayer.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "fuzz/FuzzSupport.h"

namespace {

size_t walk(const BridgeValue& value) {
  size_t count = 1 + value.text().size();
  for (const auto& [key, item] : value.dictionary()) count += key.size() + walk(item);
  for (const BridgeValue& item : value.list()) count += walk(item);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpHeadlessGame();

  auto& director = engine::Director::getInstance();
  engine::Scene* scene = engine::Scene::create();
  director.runWithScene(scene);
  engine::Node* target = engine::Node::create();
  scene->addChild(target);
  if (RewardCoinsLayer* dialog = RewardCoinsLayer::getLayer()) scene->addChild(dialog, 50);
  director.drawFrame(1.0f / 60);
  for (const char* name : {"onAdVideoRewarded", "onShare", ""}) {
    NDKHelper::addHandler("fuzz", name, [](engine::Node*, const BridgeValue* value) {
      if (value && walk(*value) == 0) std::abort();
    }, target);
  }
  NDKHelper::receiveMessage(fuzz::text(data, size));
  director.drawFrame(1.0f / 60);
  director.drawFrame(1.0f / 60);
  // A reply for a target that has gone is dropped.
  target->removeFromParent();
  NDKHelper::receiveMessage(fuzz::text(data, size));
  director.drawFrame(1.0f / 60);
  director.drawFrame(1.0f / 60);
  NDKHelper::removeAllSelectors();
  director.reset();
  engine::takeLogLines();

  // The same bytes as a Java string: UTF-8 to UTF-16 and back keeps every unit.
  std::string text = fuzz::text(data, size);
  std::u16string units = engine::JniHelper::utf8ToUtf16(text);
  std::string back = engine::JniHelper::utf16ToUtf8(units.data(), units.size());
  if (engine::JniHelper::utf8ToUtf16(back) != units) std::abort();
  return 0;
}
