// The values that cross the message bridge: a text, a dictionary from text keys to values, or a
// list of values. Messages to the host carry only these; replies from the host are converted to
// them (numbers become their decimal text, true "1", false "0").
#pragma once
#include <map>
#include <string>
#include <vector>

class BridgeValue {
 public:
  using Dictionary = std::map<std::string, BridgeValue>;
  using List = std::vector<BridgeValue>;
  enum class Kind { Text, Dictionary, List };

  BridgeValue() = default;
  BridgeValue(std::string text) : text_(std::move(text)) {}
  BridgeValue(const char* text) : text_(text) {}
  BridgeValue(Dictionary dictionary) : kind_(Kind::Dictionary), dictionary_(std::move(dictionary)) {}
  BridgeValue(List list) : kind_(Kind::List), list_(std::move(list)) {}

  Kind kind() const { return kind_; }
  // Empty unless the value is a text.
  const std::string& text() const { return text_; }
  // Empty unless the value is a dictionary, or a list.
  const Dictionary& dictionary() const { return dictionary_; }
  const List& list() const { return list_; }
  // The value under `key` of a dictionary; null when there is none.
  const BridgeValue* find(const std::string& key) const {
    auto it = dictionary_.find(key);
    return it == dictionary_.end() ? nullptr : &it->second;
  }
  bool operator==(const BridgeValue&) const = default;

 private:
  Kind kind_ = Kind::Text;
  std::string text_;
  Dictionary dictionary_;
  List list_;
};
