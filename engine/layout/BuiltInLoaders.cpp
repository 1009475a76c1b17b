/*
 * Supplies the table that pairs kind names with loader factories, and the picture and font lookups
 * those loaders share. Both lookups leave defaults and reactions to the caller: findPicture
 * answers null for an unknown name, and readFont separates an absent font from a malformed one.
 */
#include "engine/layout/BuiltInLoaders.h"

#include "engine/layout/LayoutProperties.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureCache.h"

namespace engine {

const std::vector<BuiltInKind>& builtInKinds() {
  static const std::vector<BuiltInKind> kinds = {
      {"LayerColor", newLayerColorLoader},
      {"Sprite", newSpriteLoader},
      {"Label", newLabelLoader},
      {"ScrollView", newScrollViewLoader},
      {"ParticleSystem", newParticleSystemLoader},
      {"ControlButton", newControlButtonLoader},
      {"Menu", newMenuLoader},
      {"MenuItemImage", newMenuItemImageLoader},
  };
  return kinds;
}

// Sprite frames win over picture files of the same name. A file with no usable size counts as
// missing; otherwise the new frame spans the whole image.
SpriteFrame* findPicture(const std::string& name) {
  if (SpriteFrame* frame = SpriteFrameCache::getInstance().findSpriteFrame(name)) return frame;
  Size size = TextureCache::getInstance().getImageSize(name);
  if (size.width <= 0 || size.height <= 0) return nullptr;
  return SpriteFrame::create(name, Rect(0, 0, size.width, size.height));
}

bool readFont(LayoutProperties& entry, const char* key, bool allowCharMap, FontSpec* out) {
  LayoutProperties font;
  // An absent font is a success that leaves *out alone; only an entry with a recorded error gives
  // false.
  if (!entry.getObject(key, &font)) return !entry.failed();
  std::string type;
  if (!font.getString("type", &type)) {
    if (!font.failed()) font.fail("type", "is required: system, bmfont or charmap");
    return false;
  }
  FontSpec spec;
  if (type == "system") {
    spec.type = FontSpec::Type::System;
    // Name and size are optional here: when absent, the FontSpec defaults stay.
    font.getString("name", &spec.name);
    if (font.getFloat("size", &spec.size) && spec.size <= 0) font.fail("size", "must be above 0");
  } else if (type == "bmfont") {
    spec.type = FontSpec::Type::BitmapFont;
    if (!font.getString("file", &spec.file) && !font.failed())
      font.fail("file", "is required for a bmfont font");
  } else if (type == "charmap" && allowCharMap) {
    spec.type = FontSpec::Type::CharMap;
    std::string first;
    bool complete =
        font.getString("file", &spec.file) && font.getInt("glyphWidth", &spec.glyphWidth, 1, 4096) &&
        font.getInt("glyphHeight", &spec.glyphHeight, 1, 4096) && font.getString("startChar", &first);
    if (!complete && !font.failed())
      font.fail("a charmap font needs \"file\", \"glyphWidth\", \"glyphHeight\" and \"startChar\"");
    // Counts bytes, so a character outside ASCII, two or more bytes in UTF-8, is refused.
    if (!font.failed() && first.size() != 1) font.fail("startChar", "must be one character, such as \"0\"");
    if (!font.failed()) spec.startChar = static_cast<unsigned char>(first[0]);
  } else {
    font.fail("type", allowCharMap ? "must be system, bmfont or charmap" : "must be system or bmfont");
  }
  // The copy comes after every check, so a malformed font never leaves *out half filled.
  if (font.failed()) return false;
  *out = spec;
  return true;
}

}  // namespace engine
