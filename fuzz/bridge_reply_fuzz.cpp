// libFuzzer: arbitrary bytes as a reply from the host must be dropped or delivered, never crash,
// and arbitrary bytes as a Java string must convert both ways.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/bridge/NDKHelper.h"
#include "engine/base/Director.h"
#include "engine/jni/JniHelper.h"

namespace {

class Receiver : public engine::Node {
 public:
  void onReply(engine::Node*, const BridgeValue* data) { sink += data ? data->text().size() : 0; }
  size_t sink = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Receiver* receiver = [] {
    auto* scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    auto* r = engine::makeAutoreleased<Receiver>();
    scene->addChild(r);
    NDKHelper::AddSelector("Fuzz", "x", &Receiver::onReply, r);
    return r;
  }();
  (void)receiver;
  std::string text(reinterpret_cast<const char*>(data), size);
  NDKHelper::receiveMessage(text);
  engine::Director::getInstance().drawFrame(1.0f / 60);
  std::u16string units = engine::JniHelper::utf8ToUtf16(text);
  std::string back = engine::JniHelper::utf16ToUtf8(units.data(), units.size());
  if (engine::JniHelper::utf8ToUtf16(back) != units) __builtin_trap();
  return 0;
}
