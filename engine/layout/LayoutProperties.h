// One node entry of a layout file as its loader sees it: typed look-ups of the entry's properties.
//
// A look-up of an absent property answers false and leaves the output alone. A property of the
// wrong type or out of range records the document's first error and also answers false; the reader
// then fails the whole file with that reason. Once the loader is done, every property that no look-up
// asked for is reported as unknown, so a misspelt name fails loudly instead of being ignored. Names
// that start with "_" are comments and never read.
//
// Only the reader makes these; they live for one read.
#pragma once
#include <climits>
#include <string>
#include <vector>

#include "engine/base/Types.h"

struct json_t;

namespace engine {

struct LayoutReadState;

class LayoutProperties {
 public:
  // The entry's "kind", and where it sits in the document ("/children/0/children/2").
  const std::string& getKind() const { return kind_; }
  const std::string& getPath() const { return path_; }
  // The box that anchored positions refer to: the parent's content size, the window for the root.
  Size getParentSize() const { return parentSize_; }
  Size getWindowSize() const;

  bool has(const char* name) const;
  bool getString(const char* name, std::string* out);
  bool getFloat(const char* name, float* out);
  bool getInt(const char* name, int* out, int min = INT_MIN, int max = INT_MAX);
  bool getBool(const char* name, bool* out);
  // [x, y]
  bool getVec2(const char* name, Vec2* out);
  // A number for both axes, or [x, y].
  bool getScale(const char* name, Vec2* out);
  // [width, height], or "window" for the window's size.
  bool getSize(const char* name, Size* out);
  // [r, g, b], each from 0 to 255.
  bool getColor(const char* name, Color3B* out);
  // A list of texts.
  bool getStringList(const char* name, std::vector<std::string>* out);
  // A nested object such as a label's "font"; its own properties are checked the same way.
  bool getObject(const char* name, LayoutProperties* out);

  // Records a problem with a property that its type alone does not show (a value outside a set).
  void fail(const char* name, const std::string& problem);
  // Records a problem with the entry as a whole.
  void fail(const std::string& problem);
  bool failed() const;

  LayoutProperties() = default;
  // Made by the reader for each entry, over the state of the read in progress.
  LayoutProperties(json_t* object, std::string path, std::string kind, Size parentSize,
                   LayoutReadState* state);

 private:
  json_t* take(const char* name);
  std::string where(const char* name) const;

  json_t* object_ = nullptr;
  std::string path_, kind_;
  Size parentSize_;
  LayoutReadState* state_ = nullptr;
};

}  // namespace engine
