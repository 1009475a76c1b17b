/*
 * Carries named messages between the game and its host as JSON text. Outgoing ones are built by
 * bridgeMessageText and passed to a static JNI method. Incoming ones are parsed and converted in
 * receiveMessage, then queued for deliver, which picks the handler. The registration list has no
 * lock, so it is touched on the main thread alone; receiveMessage leaves it to the queued step.
 */
#include "Classes/bridge/NDKHelper.h"

#include <jansson.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

namespace {

constexpr const char* kHostClass = "com/easyndk/classes/AndroidNDKHelper";
constexpr const char* kHostMethod = "RecieveCppMessage";

struct Registration {
  std::string group;
  std::string name;
  NDKHelper::Handler handler;
  engine::WeakPtr<engine::Node> target;
};

// Main thread only.
std::vector<Registration>& registrations() {
  static std::vector<Registration> list;
  return list;
}

// Returns a new reference that the caller owns. The "_new" calls take over the reference of each
// nested value, so releasing the root frees the whole tree.
json_t* toJson(const BridgeValue& value) {
  switch (value.kind()) {
    case BridgeValue::Kind::Dictionary: {
      json_t* object = json_object();
      for (const auto& [key, member] : value.dictionary()) json_object_set_new(object, key.c_str(), toJson(member));
      return object;
    }
    case BridgeValue::Kind::List: {
      json_t* array = json_array();
      for (const auto& member : value.list()) json_array_append_new(array, toJson(member));
      return array;
    }
    case BridgeValue::Kind::Text:
      break;
  }
  // The explicit length keeps zero bytes inside the text. Jansson returns null for text that is
  // not valid UTF-8, and a null member is not added to its parent.
  return json_stringn(value.text().data(), value.text().size());
}

// The shortest decimal text that reads back as the same number.
std::string realText(double value) {
  char text[40];
  // 17 significant digits are enough for any finite double, so the loop ends with an exact text.
  // For 0.25, one digit does not read back equal but two do, giving "0.25"; 1500 stops at two
  // digits as "1.5e+03".
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

// Matches a parsed reply to the oldest registration of its name and runs the handler as an
// action of the target. Main thread.
void deliver(const std::string& name, std::shared_ptr<const std::optional<BridgeValue>> params) {
  for (const Registration& registration : registrations()) {
    // The first registration with the name settles the reply: if its target is gone, later ones of
    // that name are not tried.
    if (registration.name != name) continue;
    engine::Node* target = registration.target.get();
    if (!target || !target->isRunning()) {
      engine::logSystem("NDKHelper", "reply %s dropped: its receiver is gone", name.c_str());
      return;
    }
    // The action runs later, when the registration may already have been erased, so it holds its
    // own copy of the handler and shares the parameters.
    NDKHelper::Handler handler = registration.handler;
    target->runAction(engine::Sequence::create(engine::CallFuncN::create([handler, params](engine::Node* node) {
      handler(node, params->has_value() ? &**params : nullptr);
    })));
    return;
  }
}

}  // namespace

std::string bridgeMessageText(const std::string& name, const BridgeValue* params) {
  if (name.empty()) return "";
  json_t* message = json_object();
  json_object_set_new(message, "calling_method_name", json_stringn(name.data(), name.size()));
  if (params) json_object_set_new(message, "calling_method_params", toJson(*params));
  char* text = json_dumps(message, JSON_COMPACT | JSON_ENSURE_ASCII);
  json_decref(message);
  std::string out = text ? text : "";
  // The dumped text is a separate allocation from the message tree, so each is released on its
  // own. A failed dump gives an empty string, which the sender does not pass on.
  std::free(text);
  return out;
}

void SendMessageWithParams(const std::string& name, const BridgeValue* params) {
  if (name.empty()) return;
  std::string text = bridgeMessageText(name, params);
  if (!text.empty()) engine::JniHelper::callStaticVoidMethod(kHostClass, kHostMethod, text);
}

void SendMessageWithParams(const std::string& name, const BridgeValue::Dictionary& params) {
  BridgeValue value(params);
  SendMessageWithParams(name, &value);
}

void NDKHelper::addHandler(const std::string& group, const std::string& name, Handler handler, engine::Node* target) {
  registrations().push_back({group, name, std::move(handler), engine::WeakPtr<engine::Node>(target)});
}

void NDKHelper::RemoveSelectorsInGroup(const std::string& group) {
  std::erase_if(registrations(), [&](const Registration& r) { return r.group == group; });
}

void NDKHelper::RemoveSelectorsNamed(const std::string& name) {
  std::erase_if(registrations(), [&](const Registration& r) { return r.name == name; });
}

std::vector<std::pair<std::string, std::string>> NDKHelper::getSelectors() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Registration& r : registrations()) out.emplace_back(r.group, r.name);
  return out;
}

void NDKHelper::removeAllSelectors() { registrations().clear(); }

BridgeValue NDKHelper::fromJson(const json_t* value) {
  switch (json_typeof(value)) {
    case JSON_OBJECT: {
      BridgeValue::Dictionary dictionary;
      const char* key;
      json_t* member;
      json_object_foreach(const_cast<json_t*>(value), key, member) dictionary.emplace(key, fromJson(member));
      return BridgeValue(std::move(dictionary));
    }
    case JSON_ARRAY: {
      BridgeValue::List list;
      size_t index;
      json_t* member;
      json_array_foreach(value, index, member) list.push_back(fromJson(member));
      return BridgeValue(std::move(list));
    }
    case JSON_STRING:
      return BridgeValue(std::string(json_string_value(value), json_string_length(value)));
    case JSON_INTEGER:
      return BridgeValue(std::to_string(static_cast<long long>(json_integer_value(value))));
    case JSON_REAL:
      return BridgeValue(realText(json_real_value(value)));
    case JSON_TRUE:
      return BridgeValue("1");
    case JSON_FALSE:
      return BridgeValue("0");
    case JSON_NULL:
      // A JSON null becomes an empty text, so a handler can tell null parameters (a pointer to an
      // empty value) from absent ones (a null pointer).
      break;
  }
  return BridgeValue();
}

void NDKHelper::receiveMessage(const std::string& text) {
  json_error_t error;
  json_t* root = json_loadb(text.data(), text.size(), 0, &error);
  if (!root) {
    std::fprintf(stderr, "NDKHelper: invalid JSON at line %d: %s\n", error.line, error.text);
    return;
  }
  engine::logSystem("NDKHelper", "received %s", text.c_str());
  const json_t* name = json_object_get(root, "calling_method_name");
  // The lookup gives null when the root is not an object, so a reply such as a bare list ends here
  // as well.
  if (!json_is_string(name)) {
    json_decref(root);
    return;
  }
  std::string replyName(json_string_value(name), json_string_length(name));
  const json_t* params = json_object_get(root, "calling_method_params");
  // The name and parameters are copied out before the tree is released, because the lookups only
  // borrow from it and the queued function runs after this one has returned.
  auto converted = std::make_shared<const std::optional<BridgeValue>>(
      params ? std::optional<BridgeValue>(fromJson(params)) : std::nullopt);
  json_decref(root);
  engine::Director::getInstance().getScheduler().performFunctionInMainThread(
      [replyName, converted] { deliver(replyName, converted); });
}
