// Private to the layout reader: the built-in kinds beyond Node and Layer, and what their loaders
// share (pictures and fonts).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/layout/LayoutProperties.h"

namespace engine {

class NodeLoader;
class SpriteFrame;

struct BuiltInKind {
  const char* name;
  NodeLoader* (*makeLoader)();  // a new loader, reference count 1
};

const std::vector<BuiltInKind>& builtInKinds();

NodeLoader* newLayerColorLoader();
NodeLoader* newSpriteLoader();
NodeLoader* newLabelLoader();
NodeLoader* newScrollViewLoader();
NodeLoader* newParticleSystemLoader();
NodeLoader* newControlButtonLoader();
NodeLoader* newMenuLoader();
NodeLoader* newMenuItemImageLoader();

// A picture as layout files name it: a frame of the SpriteFrameCache when one has that name,
// else a whole picture file. Null when it is neither (the miss is logged by the texture cache).
SpriteFrame* findPicture(const std::string& name);

// A property whose text is one of a few names; false when absent or not one of them (an error).
template <class T>
bool readChoice(LayoutProperties& entry, const char* name,
                const std::vector<std::pair<const char*, T>>& choices, T* out) {
  std::string text;
  if (!entry.getString(name, &text)) return false;
  std::string names;
  for (const auto& [choice, value] : choices) {
    if (text == choice) {
      *out = value;
      return true;
    }
    names += (names.empty() ? "" : ", ") + std::string(choice);
  }
  entry.fail(name, "must be one of " + names);
  return false;
}

// A "font" object: {"type": "system", "name": ..., "size": ...}, {"type": "bmfont", "file": ...}
// or {"type": "charmap", "file": ..., "glyphWidth": ..., "glyphHeight": ..., "startChar": "0"}.
struct FontSpec {
  enum class Type { System, BitmapFont, CharMap };
  Type type = Type::System;
  std::string name = "Helvetica";  // system font
  float size = 12;                 // system font
  std::string file;                // bitmap font or glyph sheet
  int glyphWidth = 0, glyphHeight = 0, startChar = 0;
};
// Reads the entry's font object under `key` into *out (left as it is when there is none). Char maps
// are refused unless allowed. False when the object is malformed.
bool readFont(LayoutProperties& entry, const char* key, bool allowCharMap, FontSpec* out);

}  // namespace engine
