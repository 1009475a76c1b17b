// Apple XML property lists (sprite sheets, the file lookup dictionary, particles) read into a small
// value tree. Accessors never throw: a missing key or a value of another kind answers a default, so
// callers can walk `plist["frames"]["a.png"]["frame"]` without checking each step.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class PlistValue {
 public:
  enum class Type { None, String, Integer, Real, Bool, Array, Dict };
  using Array = std::vector<PlistValue>;
  using Dict = std::map<std::string, PlistValue>;

  PlistValue() = default;
  explicit PlistValue(std::string text) : value_(std::move(text)) {}
  explicit PlistValue(const char* text) : value_(std::string(text)) {}
  explicit PlistValue(int64_t number) : value_(number) {}
  explicit PlistValue(int number) : value_(int64_t{number}) {}
  explicit PlistValue(double number) : value_(number) {}
  explicit PlistValue(bool flag) : value_(flag) {}
  explicit PlistValue(Array items) : value_(std::move(items)) {}
  explicit PlistValue(Dict entries) : value_(std::move(entries)) {}

  Type type() const { return static_cast<Type>(value_.index()); }
  bool isNone() const { return type() == Type::None; }
  bool isString() const { return type() == Type::String; }
  bool isDict() const { return type() == Type::Dict; }
  bool isArray() const { return type() == Type::Array; }

  // The entry under `key` of a dict; a shared none value when missing or not a dict.
  const PlistValue& operator[](const std::string& key) const;
  // Element `index` of an array; a shared none value when out of range or not an array.
  const PlistValue& at(size_t index) const;
  // Number of elements of an array or entries of a dict; 0 for anything else.
  size_t size() const;
  // The entries or elements; an empty container for a value of another kind.
  const Dict& dict() const;
  const Array& array() const;

  // Strings as they are; numbers and flags as their text; `def` for none, arrays and dicts.
  std::string asString(const std::string& def = "") const;
  // Integers, reals and strings that hold a number (reals are truncated and clamped to the int64
  // range); flags give 1 or 0. Anything else, such as "{2,3}" or NaN, answers `def`.
  int64_t asInt(int64_t def = 0) const;
  // Reals, integers and strings that hold a number; flags give 1 or 0.
  double asFloat(double def = 0) const;
  // Flags; numbers are true when not zero; strings "true"/"YES"/"1" and "false"/"NO"/"0".
  bool asBool(bool def = false) const;

 private:
  std::variant<std::monostate, std::string, int64_t, double, bool, Array, Dict> value_;
};

// The value of a `<plist>` document; none when the text is not a well-formed property list, with the
// reason in `*error` when given. Containers nested deeper than 64 levels are refused.
PlistValue parsePlist(const std::string& xmlText, std::string* error = nullptr);

// The "{x,y}", "{w,h}" and "{{x,y},{w,h}}" strings of sprite sheets. On failure they answer false and
// leave `*out` unchanged.
bool parsePlistPoint(const std::string& text, Vec2* out);
bool parsePlistSize(const std::string& text, Size* out);
bool parsePlistRect(const std::string& text, Rect* out);

}  // namespace engine
