/*
 * Turns each message into compact JSON text, keeps it in an in-memory list, then hands the
 * original name and parameters to the sink if one is installed. Taking the calls swaps the list
 * for an empty one, so a message is returned at most once.
 */
#include "Classes/bridge/HostBridge.h"

#include <jansson.h>

#include <cstdlib>

namespace {

std::vector<std::string>& calls() {
  static std::vector<std::string> recorded;
  return recorded;
}

std::function<void(const std::string&, const HostParameters&)>& sink() {
  static std::function<void(const std::string&, const HostParameters&)> installed;
  return installed;
}

}  // namespace

void sendMessageToHost(const std::string& message, const HostParameters& parameters) {
  json_t* call = json_object();
  json_object_set_new(call, "message", json_string(message.c_str()));
  json_t* params = json_object();
  for (const auto& [key, value] : parameters) json_object_set_new(params, key.c_str(), json_string(value.c_str()));
  json_object_set_new(call, "parameters", params);
  if (char* text = json_dumps(call, JSON_COMPACT | JSON_SORT_KEYS)) {
    // At 10000 entries the oldest 5000 go first, which bounds the list when nobody takes the
    // calls.
    if (calls().size() >= 10000) calls().erase(calls().begin(), calls().begin() + 5000);
    calls().push_back(text);
    std::free(text);
  }
  json_decref(call);
  if (sink()) sink()(message, parameters);
}

void setHostMessageSink(std::function<void(const std::string&, const HostParameters&)> newSink) {
  sink() = std::move(newSink);
}

std::vector<std::string> takeHostCalls() {
  std::vector<std::string> out;
  out.swap(calls());
  return out;
}
