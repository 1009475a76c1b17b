// The host application's stand-in on the desktop and in tests. It answers the host's static methods
// through the JNI utility's table of C++ host functions (rewarded videos, store prices), receives the
// bridge's messages, and keeps every message and static call for the driver's `host calls`. It calls
// the game back the way Java does: through the exported native functions, with a JNI environment of
// its own.
//
// Main thread, apart from reply texts, which may be sent from any thread.
#pragma once
#include <jansson.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace host {

class DesktopHost {
 public:
  static DesktopHost& getInstance();

  // Puts the host's methods into the JNI utility's table / takes them out again.
  void install();
  void uninstall();
  // The default answers, no records, no listener.
  void reset();

  // Answers of the video service.
  void setVideo(bool ready, int status);
  // A store price (by default "$0.99", "$2.99", "$4.99" and "$9.99" for indexes 0 to 3, empty for others).
  void setPrice(int index, const std::string& text);
  // Without prices the host lacks the price method altogether, as an older host does.
  void setPricesAvailable(bool available);
  // The exchange-ad service ("startExchangeAd"), which the desktop and the page lack: off by
  // default, when the host lacks its capability method as they do; on, for tests of a host that
  // has it.
  void setExchangeAdAvailable(bool available);

  // Every message (its JSON text, as sent) and every static call ({"call": method, "arguments": [...],
  // "answer": ...}) since the last take, in order.
  std::vector<std::string> takeCalls();

  // Called for every message the game sends, with its name and parameters (null when none).
  using MessageListener = std::function<void(const std::string& name, const json_t* params)>;
  void setMessageListener(MessageListener listener) { listener_ = std::move(listener); }

  // Through the exported functions, as the host calls them.
  static void replyText(const std::string& text);
  // A reply of that name; `paramsJson` (JSON text, or empty for none) becomes its parameters.
  static void reply(const std::string& name, const std::string& paramsJson);
  static void addCoins(int coins);
  static void awardCoins(const std::string& key, int coins);
  static void shareComplete(int code, const std::string& message);
  // No text: the host passes null.
  static void showTopDialog(const std::optional<std::string>& text);

 private:
  DesktopHost() { reset(); }
  void record(std::string text);
  void recordCall(const char* method, json_t* arguments, json_t* answer);

  std::mutex mutex_;
  std::vector<std::string> calls_;
  bool videoReady_ = false;
  int videoStatus_ = 0;
  bool pricesAvailable_ = true;
  bool exchangeAdAvailable_ = false;
  std::map<int, std::string> prices_;
  MessageListener listener_;
};

}  // namespace host
