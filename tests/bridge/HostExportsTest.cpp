// The exported functions and the JNI utility, called as Java calls them (through a JNI environment
// that knows strings), and the text conversions between Java and UTF-8.
#include <gtest/gtest.h>

#include "Classes/bridge/AdHelper.h"
#include "Classes/bridge/IapHelper.h"
#include "Classes/bridge/ShareCallback.h"
#include "Classes/dialogs/UpModeLockLayer.h"
#include "Classes/services/GameData.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/storage/UserDefault.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/LocalJni.h"
#include "jni/HostExports.h"
#include "tests/support/GameEnvironment.h"

using engine::JniHelper;
using host::DesktopHost;

namespace {

// The explicit lengths keep the embedded NUL, which would otherwise end the literal after "a". The
// same text is 15 bytes in UTF-8 but 10 units in UTF-16: é takes 2 bytes, the Chinese character 3
// and the balloon 4, while the balloon alone needs two units.
TEST(JavaText, SurrogatePairsNulAndMalformedInputConvertBothWays) {
  const std::string utf8("a\0b \xc3\xa9 \xe4\xb8\xad \xf0\x9f\x8e\x88", 15);
  const std::u16string utf16(u"a\0b \u00e9 \u4e2d \U0001F388", 10);
  EXPECT_EQ(JniHelper::utf8ToUtf16(utf8), utf16);
  EXPECT_EQ(JniHelper::utf16ToUtf8(utf16.data(), utf16.size()), utf8);
  // Java's modified UTF-8 (NUL as C0 80, a pair as two 3-byte surrogates) and other malformed
  // bytes are not UTF-8: each bad byte becomes U+FFFD.
  EXPECT_EQ(JniHelper::utf8ToUtf16("\xc0\x80"), u"\uFFFD\uFFFD");
  // This is the surrogate D83C written as three bytes. Replacement goes byte by byte, so it gives
  // three U+FFFD, and the sequence cut short below gives two after the intact "x".
  EXPECT_EQ(JniHelper::utf8ToUtf16("\xed\xa0\xbc"), u"\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(JniHelper::utf8ToUtf16("x\xe4\xb8"), u"x\uFFFD\uFFFD");
  // A high surrogate followed by something other than a low one is replaced alone; the "!" after
  // it must survive.
  const std::u16string lone = u"\xD83C!";
  EXPECT_EQ(JniHelper::utf16ToUtf8(lone.data(), lone.size()), "\xef\xbf\xbd!");

  JNIEnv* env = host::localJniEnv();
  host::LocalJString java(utf16);
  EXPECT_EQ(JniHelper::jstringToUtf8(env, java.get()), utf8);
  // A null string and an empty one both convert to "", so only this flag tells them apart.
  bool isNull = false;
  EXPECT_EQ(JniHelper::jstringToUtf8(env, nullptr, &isNull), "");
  EXPECT_TRUE(isNull);
  // The new string is a local reference owned by the caller, hence the DeleteLocalRef once its
  // units are compared.
  jstring made = JniHelper::newStringUtf8(env, utf8);
  EXPECT_EQ(host::localJStringUnits(made), utf16);
  env->DeleteLocalRef(made);
}

class HostExports : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layout has to be in place before a test opens the dialog. It holds just the named
    // members, with lbContent and layerButtons inside contentLayer.
    env.assets().write("layout/UpModeLockLayer.json",
                       R"({"kind": "UpModeLockLayer", "children": [
                            {"kind": "Layer", "member": "contentLayer", "children": [
                              {"kind": "Label", "member": "lbContent"},
                              {"kind": "Node", "member": "layerButtons"}]}]})");
    scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    // Drains what starting the scene logged, so a test that counts log lines sees only its own.
    engine::takeLogLines();
  }
  GameEnvironment env;
  engine::Scene* scene = nullptr;
};

// The running total shows which grants count: 50 + 30 = 80, the repeated key adds nothing, a new
// key makes 85, and "coins" makes 86 once.
TEST_F(HostExports, GrantsCreditOncePerKeyAndNeverTouchProgressKeys) {
  auto* data = GameData::getInstance();
  data->setCoinsCount(50);
  DesktopHost::awardCoins("apk_install", 30);
  DesktopHost::awardCoins("apk_install", 30);
  EXPECT_EQ(data->getCoinsCount(), 80);
  DesktopHost::awardCoins("apk_other", 5);
  EXPECT_EQ(data->getCoinsCount(), 85);
  // A host key equal to a progress key marks a grant, it does not overwrite the value.
  DesktopHost::awardCoins("coins", 1);
  EXPECT_EQ(data->getCoinsCount(), 86);
  DesktopHost::awardCoins("coins", 1);
  EXPECT_EQ(data->getCoinsCount(), 86);
  // Null key: nothing.
  Java_org_nestorly_game_MainActivity_awardApkCoins(host::localJniEnv(), nullptr, nullptr, 100);
  EXPECT_EQ(data->getCoinsCount(), 86);

  // This path takes no key, so nothing is remembered and the amount is simply added: 86 + 14 =
  // 100.
  DesktopHost::addCoins(14);
  EXPECT_EQ(data->getCoinsCount(), 100);
  data->setMaxLevel(37);
  data->setAdRemoved(true);
  EXPECT_EQ(Java_org_nestorly_game_MainActivity_getMaxLevel(host::localJniEnv(), nullptr), 37);
  EXPECT_EQ(Java_org_nestorly_game_MainActivity_isAdRemoved(host::localJniEnv(), nullptr), JNI_TRUE);
}

TEST_F(HostExports, ShareResultsReachEveryListenerInOrder) {
  // Both listeners write to one shared list, which makes the order between them visible. The
  // pointer has no default and must be set before a result arrives.
  struct Listener : ShareCallback {
    std::vector<std::string>* heard;
    std::string name;
    void onUmShared(int code, const char* message) override {
      heard->push_back(name + ":" + std::to_string(code) + ":" + message);
    }
  };
  std::vector<std::string> heard;
  DesktopHost::shareComplete(200, "nobody listens");  // changes nothing
  Listener a, b;
  a.heard = b.heard = &heard;
  a.name = "a", b.name = "b";
  addShareCallback(&a);
  addShareCallback(&b);
  DesktopHost::shareComplete(200, "\xe5\x88\x86\xe4\xba\xab");
  // Listeners are registered by address and live on this stack frame, so they must be removed
  // before the test returns.
  removeShareCallback(&a);
  removeShareCallback(&b);
  EXPECT_EQ(heard, (std::vector<std::string>{"a:200:\xe5\x88\x86\xe4\xba\xab", "b:200:\xe5\x88\x86\xe4\xba\xab"}));
}

TEST_F(HostExports, TopDialogShowsATextAndNothingForNull) {
  DesktopHost::showTopDialog(std::nullopt);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  DesktopHost::showTopDialog(std::string("Hello \xf0\x9f\x8e\x88"));
  // Stops the test here on failure, because the next line indexes the first child.
  ASSERT_EQ(scene->getChildrenCount(), 1u);
  auto* dialog = dynamic_cast<UpModeLockLayer*>(scene->getChildren()[0]);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getLocalZOrder(), 1000);
  // The test owns both the JSON object and the dumped text: json_dumps allocates the string, which
  // needs free, while the object needs json_decref. Without an ASCII flag the dump leaves UTF-8 as
  // it is, so the emoji can be searched for by its bytes.
  json_t* state = json_object();
  dialog->inspect(state);
  char* text = json_dumps(state, JSON_COMPACT);
  EXPECT_NE(std::string(text).find("Hello \xf0\x9f\x8e\x88"), std::string::npos) << text;
  free(text);
  json_decref(state);
}

TEST_F(HostExports, StaticCallsAnswerTheHostOrFalseZeroAndEmptyWhenItLacksThem) {
  auto& desktop = DesktopHost::getInstance();
  desktop.setVideo(true, 3);
  // The literal is split because a hex escape takes every hex digit that follows; unsplit, the "4"
  // would join \xac.
  desktop.setPrice(2, "\xe2\x82\xac" "4,99");
  EXPECT_TRUE(AdHelper::isRewardedVideoReady());
  EXPECT_EQ(AdHelper::getRewardedVideoLoadingStatus(), 3);
  AdHelper::loadRewardedVideoAd();
  EXPECT_EQ(IapHelper::getIapLocalizedPrice(2), "\xe2\x82\xac" "4,99");
  EXPECT_EQ(desktop.takeCalls(), (std::vector<std::string>{
                                     R"({"call":"isRewardedVideoReady","arguments":[],"answer":true})",
                                     R"({"call":"getRewardedVideoLoadingStatus","arguments":[],"answer":3})",
                                     R"({"call":"loadRewardedVideoAd","arguments":[],"answer":null})",
                                     R"({"call":"getIapLocalizedPrice","arguments":[2],"answer":"\u20AC4,99"})",
                                 }));
  // With the host still installed, this makes the price lookup itself fail, which is why the first
  // log line below names getIapLocalizedPrice.
  desktop.setPricesAvailable(false);
  EXPECT_EQ(IapHelper::getIapLocalizedPrice(0), "");
  desktop.uninstall();
  EXPECT_FALSE(AdHelper::isRewardedVideoReady());
  EXPECT_EQ(AdHelper::getRewardedVideoLoadingStatus(), 0);
  auto log = engine::takeLogLines();
  // One line for each failed lookup: the price, then the two video queries made after uninstall.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "JniHelper: Failed to find static method org/nestorly/game/MainActivity."
                    "getIapLocalizedPrice(I)Ljava/lang/String;");
}

}  // namespace
