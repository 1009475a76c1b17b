/*
 * Turns analytics calls into records on this machine: one object implements all three service
 * interfaces, and nearly every method reduces its arguments to text pairs and passes them to
 * record(). That builds one JSON line, keeps it in memory until takeCalls() drains it, and appends
 * it to a file in the writable folder. getConfigParam() and getDeviceId() only answer a value and
 * leave no record.
 */
#include "Classes/services/Analytics.h"

#include <jansson.h>

#include <cstdio>
#include <cstdlib>

#include "engine/platform/Device.h"
#include "engine/storage/FileUtils.h"

AnalyticsRecorder& AnalyticsRecorder::getInstance() {
  static AnalyticsRecorder recorder;
  return recorder;
}

// All three accessors return the same object through different bases, so calls made through any of
// them land in one list, in call order.
EventAnalytics& eventAnalytics() { return AnalyticsRecorder::getInstance(); }
OnlineConfig& onlineConfig() { return AnalyticsRecorder::getInstance(); }
GameAnalytics& gameAnalytics() { return AnalyticsRecorder::getInstance(); }

// Swapping with an empty vector hands over the lines and clears the list in one step. The file
// keeps its lines.
std::vector<std::string> AnalyticsRecorder::takeCalls() {
  std::vector<std::string> out;
  out.swap(calls_);
  return out;
}

void AnalyticsRecorder::record(const std::string& service, const std::string& call,
                               const std::vector<std::pair<std::string, std::string>>& fields) {
  json_t* object = json_object();
  // json_object_set_new takes over the new string's reference, so the single json_decref below
  // frees the whole tree.
  json_object_set_new(object, "service", json_string(service.c_str()));
  json_object_set_new(object, "call", json_string(call.c_str()));
  for (const auto& [key, value] : fields) json_object_set_new(object, key.c_str(), json_string(value.c_str()));
  // Sorted keys make the text independent of the order of the fields: stopSession gives
  // {"call":"stopSession","service":"events"}. The caller owns the returned buffer, hence the free
  // below.
  char* text = json_dumps(object, JSON_COMPACT | JSON_SORT_KEYS);
  json_decref(object);
  if (!text) return;
  std::string line = text;
  std::free(text);
  // The driver drains the list; without a reader it must not grow for ever.
  if (calls_.size() >= 10000) calls_.erase(calls_.begin(), calls_.begin() + 5000);
  calls_.push_back(line);
  std::string path = engine::FileUtils::getInstance()->getWritablePath() + "analytics.jsonl";
  // Append mode keeps the lines of earlier runs, and closing after each call flushes the line at
  // once. If the file cannot be opened, the line is still in memory.
  if (FILE* file = std::fopen(path.c_str(), "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

void AnalyticsRecorder::setDebugMode(bool on) { record("events", "setDebugMode", {{"on", on ? "true" : "false"}}); }
void AnalyticsRecorder::startSession(const std::string& appKey) { record("events", "startSession", {{"appKey", appKey}}); }
void AnalyticsRecorder::stopSession() { record("events", "stopSession", {}); }
void AnalyticsRecorder::setCaptureUncaughtException(bool on) {
  record("events", "setCaptureUncaughtException", {{"on", on ? "true" : "false"}});
}
void AnalyticsRecorder::setSessionContinueMillis(long millis) {
  record("events", "setSessionContinueMillis", {{"millis", std::to_string(millis)}});
}
void AnalyticsRecorder::callFunction(const std::string& name) { record("events", "callFunction", {{"name", name}}); }
void AnalyticsRecorder::logEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
  std::vector<std::pair<std::string, std::string>> fields{{"event", name}};
  // The prefix keeps a parameter named "event", "call" or "service" from replacing the record's
  // own field: "event" is written as "param.event".
  for (const auto& [key, value] : parameters) fields.emplace_back("param." + key, value);
  record("events", "logEvent", fields);
}
std::string AnalyticsRecorder::getConfigParam(const std::string& key) {
  // find() rather than [] so that asking for an unknown key does not add it to the map.
  auto it = online_.find(key);
  return it == online_.end() ? std::string() : it->second;
}
void AnalyticsRecorder::start(const std::string& appId, const std::string& channel) {
  record("game", "start", {{"appId", appId}, {"channel", channel}});
}
// The device as the host names it.
std::string AnalyticsRecorder::getDeviceId() { return engine::getDeviceId(); }
void AnalyticsRecorder::setVerboseLog(bool on) { record("game", "setVerboseLog", {{"on", on ? "true" : "false"}}); }
void AnalyticsRecorder::setAccount(const std::string& accountId) { record("game", "setAccount", {{"account", accountId}}); }
// Recorded under the call name "setAccountType", not this method's name, with the kind in the
// "type" field.
void AnalyticsRecorder::setAccountTypeAnonymous() { record("game", "setAccountType", {{"type", "anonymous"}}); }
void AnalyticsRecorder::setLevel(int level) { record("game", "setLevel", {{"level", std::to_string(level)}}); }
void AnalyticsRecorder::setGameServer(const std::string& server) { record("game", "setGameServer", {{"server", server}}); }
void AnalyticsRecorder::beginMission(const std::string& mission) { record("game", "beginMission", {{"mission", mission}}); }
void AnalyticsRecorder::completeMission(const std::string& mission) {
  record("game", "completeMission", {{"mission", mission}});
}
void AnalyticsRecorder::failMission(const std::string& mission, const std::string& reason) {
  record("game", "failMission", {{"mission", mission}, {"reason", reason}});
}
void AnalyticsRecorder::purchaseItem(const std::string& item, int quantity, int price) {
  // Numbers are written as JSON strings, so a quantity of 2 reads "2"; a reader of the lines has
  // to convert them.
  record("game", "purchaseItem", {{"item", item}, {"quantity", std::to_string(quantity)}, {"price", std::to_string(price)}});
}
void AnalyticsRecorder::useItem(const std::string& item, int quantity) {
  record("game", "useItem", {{"item", item}, {"quantity", std::to_string(quantity)}});
}
void AnalyticsRecorder::rewardCurrency(int amount, const std::string& reason) {
  record("game", "rewardCurrency", {{"amount", std::to_string(amount)}, {"reason", reason}});
}
