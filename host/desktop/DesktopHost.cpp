/*
 * Plays the Java side of the game on a desktop, in both directions. Handlers registered with
 * JniHelper answer the game's calls from the state kept here and log them as JSON text; the reply
 * and event methods go the other way, calling the exported native entry points with a local JNI
 * environment. One mutex guards the settings and the log, and it is released before JniHelper is
 * called or a log entry is written. Call reset before install, since install registers handlers
 * according to the current flags.
 */
#include "host/desktop/DesktopHost.h"

#include <cstdlib>

#include "Classes/bridge/HostActivity.h"
#include "engine/jni/JniHelper.h"
#include "host/desktop/LocalJni.h"
#include "jni/HostExports.h"

namespace host {
namespace {

using engine::JniHelper;
using engine::JniValue;

constexpr const char* kBridgeClass = "com/easyndk/classes/AndroidNDKHelper";

// Borrows the value. JSON_ENCODE_ANY lets a bare string through, which reply needs for a name. A
// value that cannot be encoded, a null pointer included, becomes the text null.
std::string dump(json_t* value) {
  char* text = json_dumps(value, JSON_COMPACT | JSON_ENCODE_ANY | JSON_ENSURE_ASCII);
  std::string out = text ? text : "null";
  std::free(text);
  return out;
}

}  // namespace

DesktopHost& DesktopHost::getInstance() {
  static DesktopHost* instance = new DesktopHost();  // lives for the process
  return *instance;
}

// Changes state only: handlers already registered or removed stay as they are until install or a
// setter runs again.
void DesktopHost::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  videoReady_ = false;
  videoStatus_ = 0;
  pricesAvailable_ = true;
  exchangeAdAvailable_ = false;
  prices_ = {{0, "$0.99"}, {1, "$2.99"}, {2, "$4.99"}, {3, "$9.99"}};
  listener_ = nullptr;
}

void DesktopHost::install() {
  JniHelper::setHostFunction(kHostActivityClass, "isRewardedVideoReady", "()Z", [this](const std::vector<JniValue>&) {
    bool ready;
    {
      // The lock covers just the copy, because recordCall locks the same mutex and would deadlock
      // if it were still held.
      std::lock_guard<std::mutex> lock(mutex_);
      ready = videoReady_;
    }
    recordCall("isRewardedVideoReady", json_array(), json_boolean(ready));
    return JniValue(ready);
  });
  JniHelper::setHostFunction(kHostActivityClass, "loadRewardedVideoAd", "()V", [this](const std::vector<JniValue>&) {
    recordCall("loadRewardedVideoAd", json_array(), json_null());
    return JniValue();
  });
  JniHelper::setHostFunction(kHostActivityClass, "getRewardedVideoLoadingStatus", "()I",
                             [this](const std::vector<JniValue>&) {
                               int status;
                               {
                                 std::lock_guard<std::mutex> lock(mutex_);
                                 status = videoStatus_;
                               }
                               recordCall("getRewardedVideoLoadingStatus", json_array(), json_integer(status));
                               return JniValue(status);
                             });
  // Passing the stored flags back through their setters registers or removes these two handlers to
  // match.
  setPricesAvailable(pricesAvailable_);
  setExchangeAdAvailable(exchangeAdAvailable_);
  JniHelper::setHostFunction(kBridgeClass, "RecieveCppMessage", "(Ljava/lang/String;)V",
                             [this](const std::vector<JniValue>& arguments) {
                               const std::string& text = std::get<std::string>(arguments.at(0));
                               // Logged verbatim before parsing, so text that is not JSON is kept
                               // too, though it never reaches the listener.
                               record(text);
                               if (listener_) {
                                 json_t* message = json_loads(text.c_str(), 0, nullptr);
                                 const char* name = json_string_value(json_object_get(message, "calling_method_name"));
                                 // Runs on the calling thread with no lock held, so the listener
                                 // may call back into this object. The parameters are borrowed
                                 // from the message, valid only during the call, and null if it
                                 // has none.
                                 if (name) listener_(name, json_object_get(message, "calling_method_params"));
                                 json_decref(message);
                               }
                               return JniValue();
                             });
}

// Flags, prices and log survive, so a later install gives the same answers again.
void DesktopHost::uninstall() { JniHelper::clearHostFunctions(); }

void DesktopHost::setVideo(bool ready, int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  videoReady_ = ready;
  videoStatus_ = status;
}

// Adds or replaces a price; the handler looks it up at each call, so no new registration is
// needed.
void DesktopHost::setPrice(int index, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  prices_[index] = text;
}

// Unavailable means the method itself is absent, not that it answers with an empty text. While it
// is present, an index without a price gets an empty string.
void DesktopHost::setPricesAvailable(bool available) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pricesAvailable_ = available;
  }
  if (!available) {
    JniHelper::removeHostFunction(kHostActivityClass, "getIapLocalizedPrice", "(I)Ljava/lang/String;");
    return;
  }
  JniHelper::setHostFunction(kHostActivityClass, "getIapLocalizedPrice", "(I)Ljava/lang/String;",
                             [this](const std::vector<JniValue>& arguments) {
                               int index = std::get<int>(arguments.at(0));
                               std::string price;
                               {
                                 std::lock_guard<std::mutex> lock(mutex_);
                                 if (auto it = prices_.find(index); it != prices_.end()) price = it->second;
                               }
                               json_t* args = json_array();
                               json_array_append_new(args, json_integer(index));
                               recordCall("getIapLocalizedPrice", args, json_stringn(price.data(), price.size()));
                               return JniValue(price);
                             });
}

// The handler can only answer true; false is expressed by removing the method.
void DesktopHost::setExchangeAdAvailable(bool available) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    exchangeAdAvailable_ = available;
  }
  if (!available) {
    JniHelper::removeHostFunction(kHostActivityClass, "isExchangeAdAvailable", "()Z");
    return;
  }
  // Not recorded: the maps ask it as they are built, and the record is of what the game asks the
  // host to do.
  JniHelper::setHostFunction(kHostActivityClass, "isExchangeAdAvailable", "()Z",
                             [](const std::vector<JniValue>&) { return JniValue(true); });
}

// Hands over the entries oldest first and leaves the log empty, so each is returned once.
std::vector<std::string> DesktopHost::takeCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  out.swap(calls_);
  return out;
}

// At 10000 entries the oldest 5000 go and the new one makes 5001, so the costly shift happens once
// in 5000 calls. The caller must not hold the mutex.
void DesktopHost::record(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Without a reader (the desktop game) the record must not grow for ever.
  if (calls_.size() >= 10000) calls_.erase(calls_.begin(), calls_.begin() + 5000);
  calls_.push_back(std::move(text));
}

// Takes over the references to arguments and answer, which are released with the call object.
// Asking for price 1 after a reset logs the arguments [1] and the answer "$2.99".
void DesktopHost::recordCall(const char* method, json_t* arguments, json_t* answer) {
  json_t* call = json_object();
  json_object_set_new(call, "call", json_string(method));
  json_object_set_new(call, "arguments", arguments);
  json_object_set_new(call, "answer", answer);
  record(dump(call));
  json_decref(call);
}

void DesktopHost::replyText(const std::string& text) {
  LocalJString json(text);
  Java_com_easyndk_classes_AndroidNDKHelper_CPPNativeCallHandler(localJniEnv(), nullptr, json.get());
}

// The name is escaped, but paramsJson is inserted as it stands and must already be valid JSON.
// onShare with {"ok":1} gives {"calling_method_name":"onShare","calling_method_params":{"ok":1}};
// an empty paramsJson leaves the second key out.
void DesktopHost::reply(const std::string& name, const std::string& paramsJson) {
  json_t* nameJson = json_stringn(name.data(), name.size());
  std::string text = "{\"calling_method_name\":" + dump(nameJson);
  json_decref(nameJson);
  if (!paramsJson.empty()) text += ",\"calling_method_params\":" + paramsJson;
  replyText(text + "}");
}

void DesktopHost::addCoins(int coins) { Java_org_nestorly_game_MainActivity_addCoins(localJniEnv(), nullptr, coins); }

void DesktopHost::awardCoins(const std::string& key, int coins) {
  LocalJString text(key);
  Java_org_nestorly_game_MainActivity_awardApkCoins(localJniEnv(), nullptr, text.get(), coins);
}

void DesktopHost::shareComplete(int code, const std::string& message) {
  LocalJString text(message);
  Java_org_nestorly_game_MainActivity_onShareComplete(localJniEnv(), nullptr, nullptr, code, text.get());
}

void DesktopHost::showTopDialog(const std::optional<std::string>& text) {
  // An absent text uses the default-made string, which keeps it distinct from a text that is
  // present but empty.
  LocalJString string = text ? LocalJString(*text) : LocalJString();
  Java_org_nestorly_game_MainActivity_showTopDialog(localJniEnv(), nullptr, string.get());
}

}  // namespace host
