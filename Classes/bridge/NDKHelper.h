// The message bridge to the host application: named messages with text parameters go out as one
// JSON object ({"calling_method_name": …, "calling_method_params": {…}}, compact, every character
// outside ASCII escaped) through the host's static method
// com.easyndk.classes.AndroidNDKHelper.RecieveCppMessage(String); replies come back as the same
// kind of text through receiveMessage and reach a handler registered for their name.
//
// Threads: sending and the registrations belong to the main thread. receiveMessage may be called
// on any thread: it parses the text there and queues the reply; the reply is matched on the main
// thread (at the start of the next frame's update), and its handler then runs as an action of its
// target at the next action update. Handlers therefore never run beside the game.
//
// Targets are held weakly: a registration stays in the list until its group is removed, but a
// reply picked for a target that has been destroyed or is no longer on screen is dropped.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Classes/bridge/BridgeValue.h"
#include "engine/base/Ref.h"
#include "engine/node/Node.h"

struct json_t;

// Sends a message; nothing for an empty name. Without the host's receiving method the message is
// dropped (and the JNI utility logs the failed lookup).
void SendMessageWithParams(const std::string& name, const BridgeValue* params = nullptr);
void SendMessageWithParams(const std::string& name, const BridgeValue::Dictionary& params);

// The JSON text of a message as it goes to the host ("" for an empty name).
std::string bridgeMessageText(const std::string& name, const BridgeValue* params);

class NDKHelper {
 public:
  // A reply handler: the target node and the reply's parameters (null when none came).
  using Handler = std::function<void(engine::Node* target, const BridgeValue* data)>;

  // Appends a registration, even one equal to an earlier one. The handler is a member function of
  // the target's class.
  template <class T>
  static void AddSelector(const std::string& group, const std::string& name,
                          void (T::*handler)(engine::Node*, const BridgeValue*), T* target) {
    addHandler(group, name, [handler](engine::Node* node, const BridgeValue* data) {
      (static_cast<T*>(node)->*handler)(node, data);
    }, target);
  }
  static void addHandler(const std::string& group, const std::string& name, Handler handler, engine::Node* target);
  // Removes every registration of the group.
  static void RemoveSelectorsInGroup(const std::string& group);
  // Removes every registration of the reply name, whatever its group.
  static void RemoveSelectorsNamed(const std::string& name);
  // Every registration as (group, name), oldest first.
  static std::vector<std::pair<std::string, std::string>> getSelectors();
  static void removeAllSelectors();

  // A reply text from the host (UTF-8). Safe from any thread. Text that is not JSON is reported on
  // standard error with the parser's line and message and dropped.
  static void receiveMessage(const std::string& text);

  // The conversion of reply parameters (a JSON value) into a bridge value.
  static BridgeValue fromJson(const json_t* value);
};
