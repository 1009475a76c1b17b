/*
 * Turns JSON values into engine types for one entry and records which names were asked for. The
 * getters fetch through take(), which marks the name in the shared LayoutReadState, then check
 * type and range and write the output only once the value has passed whole. Problems go through
 * fail() into the same state, where the first one stays. A nested object gets its own
 * LayoutProperties over that state.
 */
#include "engine/layout/LayoutProperties.h"

#include <jansson.h>

#include <cfloat>
#include <cmath>

#include "engine/layout/LayoutReadState.h"

namespace engine {
namespace {

// JSON numbers are doubles; a float field takes only what a float can hold.
bool toFloat(json_t* value, float* out) {
  if (!json_is_number(value)) return false;
  double number = json_number_value(value);
  // The range is checked before the cast, since converting a double beyond float's range is
  // undefined: 1e39 is refused, FLT_MAX being about 3.4e38.
  if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) return false;
  *out = static_cast<float>(number);
  return true;
}

// May already have written `first` when the second value proves bad, as in [1, "a"], so the
// getters pass a local and copy it out on success.
bool toFloatPair(json_t* value, float* first, float* second) {
  return json_is_array(value) && json_array_size(value) == 2 && toFloat(json_array_get(value, 0), first) &&
         toFloat(json_array_get(value, 1), second);
}

}  // namespace

LayoutProperties::LayoutProperties(json_t* object, std::string path, std::string kind, Size parentSize,
                                   LayoutReadState* state)
    : object_(object),
      path_(std::move(path)),
      kind_(std::move(kind)),
      parentSize_(parentSize),
      state_(state) {
  // The search is by object, so asking for the same nested object again goes on with its existing
  // record and keeps the names already read. `state` must not be null here.
  if (!state_->find(object_)) state_->visited.push_back({object_, path_, {}});
}

Size LayoutProperties::getWindowSize() const { return state_ ? state_->windowSize : Size(); }

// Does not mark the name as read, so a property that is merely tested for can still be reported as
// unknown. A JSON null counts as present.
bool LayoutProperties::has(const char* name) const { return object_ && json_object_get(object_, name); }

// The answer is borrowed from the document and must not be released. A default-made
// LayoutProperties has no object and stops before it touches the state.
json_t* LayoutProperties::take(const char* name) {
  if (!object_) return nullptr;
  json_t* value = json_object_get(object_, name);
  if (value) {
    if (LayoutReadState::Visited* visited = state_->find(object_)) visited->read.insert(name);
  }
  return value;
}

std::string LayoutProperties::where(const char* name) const {
  return path_ + " (" + kind_ + "): \"" + name + "\"";
}

void LayoutProperties::fail(const char* name, const std::string& problem) {
  if (state_) state_->fail(where(name) + " " + problem);
}

void LayoutProperties::fail(const std::string& problem) {
  if (state_) state_->fail(path_ + " (" + kind_ + "): " + problem);
}

bool LayoutProperties::failed() const { return state_ && !state_->error.empty(); }

bool LayoutProperties::getString(const char* name, std::string* out) {
  json_t* value = take(name);
  if (!value) return false;
  if (!json_is_string(value)) {
    fail(name, "must be a string");
    return false;
  }
  out->assign(json_string_value(value), json_string_length(value));
  return true;
}

bool LayoutProperties::getFloat(const char* name, float* out) {
  json_t* value = take(name);
  if (!value) return false;
  if (!toFloat(value, out)) {
    fail(name, "must be a number");
    return false;
  }
  return true;
}

bool LayoutProperties::getInt(const char* name, int* out, int min, int max) {
  json_t* value = take(name);
  if (!value) return false;
  // The bounds are compared before the cast to int, so 3000000000 is refused and not wrapped. A
  // number written as 5.0 is a real to Jansson and is refused too.
  if (!json_is_integer(value) || json_integer_value(value) < min || json_integer_value(value) > max) {
    fail(name, "must be an integer from " + std::to_string(min) + " to " + std::to_string(max));
    return false;
  }
  *out = static_cast<int>(json_integer_value(value));
  return true;
}

bool LayoutProperties::getBool(const char* name, bool* out) {
  json_t* value = take(name);
  if (!value) return false;
  if (!json_is_boolean(value)) {
    fail(name, "must be true or false");
    return false;
  }
  *out = json_is_true(value);
  return true;
}

bool LayoutProperties::getVec2(const char* name, Vec2* out) {
  json_t* value = take(name);
  if (!value) return false;
  Vec2 v;
  if (!toFloatPair(value, &v.x, &v.y)) {
    fail(name, "must be [x, y]");
    return false;
  }
  *out = v;
  return true;
}

bool LayoutProperties::getScale(const char* name, Vec2* out) {
  json_t* value = take(name);
  if (!value) return false;
  Vec2 v;
  // A failed toFloat leaves v.x alone and an array falls through to the pair: 2 gives (2, 2), [1,
  // -1] gives (1, -1).
  if (toFloat(value, &v.x)) {
    v.y = v.x;
  } else if (!toFloatPair(value, &v.x, &v.y)) {
    fail(name, "must be a number or [x, y]");
    return false;
  }
  *out = v;
  return true;
}

bool LayoutProperties::getSize(const char* name, Size* out) {
  json_t* value = take(name);
  if (!value) return false;
  if (json_is_string(value) && std::string(json_string_value(value)) == "window") {
    *out = getWindowSize();
    return true;
  }
  Size s;
  if (!toFloatPair(value, &s.width, &s.height) || s.width < 0 || s.height < 0) {
    fail(name, "must be [width, height] (not negative) or \"window\"");
    return false;
  }
  *out = s;
  return true;
}

bool LayoutProperties::getColor(const char* name, Color3B* out) {
  json_t* value = take(name);
  if (!value) return false;
  bool ok = json_is_array(value) && json_array_size(value) == 3;
  uint8_t rgb[3] = {};
  for (size_t i = 0; ok && i < 3; ++i) {
    json_t* component = json_array_get(value, i);
    ok = json_is_integer(component) && json_integer_value(component) >= 0 &&
         json_integer_value(component) <= 255;
    if (ok) rgb[i] = static_cast<uint8_t>(json_integer_value(component));
  }
  if (!ok) {
    fail(name, "must be [r, g, b] with integers from 0 to 255");
    return false;
  }
  *out = {rgb[0], rgb[1], rgb[2]};
  return true;
}

bool LayoutProperties::getStringList(const char* name, std::vector<std::string>* out) {
  json_t* value = take(name);
  if (!value) return false;
  std::vector<std::string> texts;
  for (size_t i = 0; json_is_array(value) && i < json_array_size(value); ++i) {
    json_t* text = json_array_get(value, i);
    if (!json_is_string(text)) break;
    texts.emplace_back(json_string_value(text), json_string_length(text));
  }
  // The loop stops at the first item that is not a text, so the counts differ: ["a", 3, "b"]
  // collects 1 of 3 and fails. An empty list passes and empties the output.
  if (!json_is_array(value) || texts.size() != json_array_size(value)) {
    fail(name, "must be a list of texts");
    return false;
  }
  *out = std::move(texts);
  return true;
}

bool LayoutProperties::getObject(const char* name, LayoutProperties* out) {
  json_t* value = take(name);
  if (!value) return false;
  if (!json_is_object(value)) {
    fail(name, "must be an object");
    return false;
  }
  *out = LayoutProperties(value, path_ + "/" + name, kind_, parentSize_, state_);
  return true;
}

}  // namespace engine
