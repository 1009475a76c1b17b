/*
 * Reads sprite-sheet plists into a map from name to frame. Both ways of adding a sheet go through
 * addSheet, which finds and parses the plist, settles on one texture name for the whole sheet, and
 * has readFrameGeometry bring each entry into a common form before a frame is made from it. An
 * unreadable entry is skipped and counted without failing the sheet. Lookups then use the map
 * alone and never load a sheet.
 */
#include "engine/sprite/SpriteFrameCache.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

// A dot counts as an extension only after the last slash: "ui/menu.plist" gives "ui/menu.png",
// while "ui.v2/menu" gives "ui.v2/menu.png".
std::string withPngExtension(const std::string& file) {
  size_t dot = file.find_last_of('.');
  size_t slash = file.find_last_of('/');
  bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? file.substr(0, dot) : file) + ".png";
}

// Infinite or NaN values would spread into content sizes and transforms, so they are refused along
// with negative sizes; a zero size passes.
bool isUsableRect(const Rect& r) {
  return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
         std::isfinite(r.size.height) && r.size.width >= 0 && r.size.height >= 0;
}

struct FrameGeometry {
  Rect rect;
  bool rotated = false;
  Vec2 offset;
  Size originalSize;
};

// Packers name the same geometry differently by metadata format; the keys tell which one a frame
// uses, so a sheet whose declared format is missing or wrong still reads.
bool readFrameGeometry(const PlistValue& entry, FrameGeometry* out) {
  // Stays false when the entry gives no readable untrimmed size; the frame's own size then stands
  // in for it below.
  bool haveSource = false;
  if (entry["textureRect"].isString()) {  // format 3
    if (!parsePlistRect(entry["textureRect"].asString(), &out->rect)) return false;
    out->rotated = entry["textureRotated"].asBool(false);
    // The result is not checked: a frame with an unreadable offset is still accepted, unlike one
    // with an unreadable rect.
    parsePlistPoint(entry["spriteOffset"].asString(), &out->offset);
    haveSource = parsePlistSize(entry["spriteSourceSize"].asString(), &out->originalSize);
  } else if (entry["frame"].isString()) {  // formats 1 and 2
    if (!parsePlistRect(entry["frame"].asString(), &out->rect)) return false;
    out->rotated = entry["rotated"].asBool(false);
    parsePlistPoint(entry["offset"].asString(), &out->offset);
    haveSource = parsePlistSize(entry["sourceSize"].asString(), &out->originalSize);
  } else if (!entry["width"].isNone()) {  // format 0
    out->rect =
        Rect(static_cast<float>(entry["x"].asFloat()), static_cast<float>(entry["y"].asFloat()),
             static_cast<float>(entry["width"].asFloat()), static_cast<float>(entry["height"].asFloat()));
    out->offset =
        Vec2(static_cast<float>(entry["offsetX"].asFloat()), static_cast<float>(entry["offsetY"].asFloat()));
    Size source(static_cast<float>(entry["originalWidth"].asFloat()),
                static_cast<float>(entry["originalHeight"].asFloat()));
    if (source.width > 0 && source.height > 0) out->originalSize = source, haveSource = true;
  } else {
    return false;
  }
  // Checked after the branches join, so the same limits hold for every format.
  if (!isUsableRect(out->rect)) return false;
  // Written as a negated >= so that NaN, which fails every comparison, also falls back to the
  // frame's size.
  if (!haveSource || !(out->originalSize.width >= 0 && out->originalSize.height >= 0) ||
      !std::isfinite(out->originalSize.width) || !std::isfinite(out->originalSize.height)) {
    out->originalSize = out->rect.size;
  }
  // Trimming only ever shrinks a frame, so an original smaller than the frame is a broken sheet:
  // the frame's own size wins.
  out->originalSize.width = std::fmax(out->originalSize.width, out->rect.size.width);
  // Each axis is widened separately: a 40x30 frame with a declared original of 32x64 ends up with
  // 40x64.
  out->originalSize.height = std::fmax(out->originalSize.height, out->rect.size.height);
  return true;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
  static SpriteFrameCache instance;
  return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
  return addSheet(plistFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile, const std::string& textureFile) {
  return addSheet(plistFile, &textureFile);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistFile) const {
  return loadedSheets_.count(plistFile) != 0;
}

bool SpriteFrameCache::addSheet(const std::string& plistFile, const std::string* textureFile) {
  // Sheets are known by plist name alone, so asking again with a different texture answers true
  // and changes nothing.
  if (loadedSheets_.count(plistFile)) return true;
  FileUtils* files = FileUtils::getInstance();
  if (!files->isFileExist(plistFile)) {
    logSystem("engine", "sprite sheet not found: %s", plistFile.c_str());
    return false;
  }
  std::string error;
  PlistValue sheet = parsePlist(files->getStringFromFile(plistFile), &error);
  const PlistValue& frames = sheet["frames"];
  if (!frames.isDict()) {
    logSystem("engine", "not a sprite sheet: %s (%s)", plistFile.c_str(),
              error.empty() ? "no frames" : error.c_str());
    return false;
  }

  std::string texture;
  if (textureFile) {
    texture = *textureFile;
  } else {
    const PlistValue& metadata = sheet["metadata"];
    std::string named = metadata["textureFileName"].asString();
    if (named.empty()) named = metadata["realTextureFileName"].asString();
    // A name from the metadata is relative to the plist's folder; withPngExtension keeps that
    // folder itself, so nothing is put in front of its result.
    texture = named.empty() ? withPngExtension(plistFile) : folderOf(plistFile) + named;
  }

  int skipped = 0;
  for (const auto& [name, entry] : frames.dict()) {
    FrameGeometry geometry;
    if (!readFrameGeometry(entry, &geometry)) {
      ++skipped;
      continue;
    }
    SpriteFrame* frame =
        SpriteFrame::create(texture, geometry.rect, geometry.rotated, geometry.offset, geometry.originalSize);
    // The map's reference keeps the autoreleased frame alive. Aliases share this same object, so
    // comparing frame pointers treats an alias and its main name as equal.
    frames_[name] = frame;
    for (const PlistValue& alias : entry["aliases"].array()) {
      if (alias.isString()) frames_[alias.asString()] = frame;
    }
  }
  if (skipped) logSystem("engine", "sprite sheet %s: %d frames unreadable", plistFile.c_str(), skipped);
  // Reached even when some entries were skipped, so those are not tried again; the early returns
  // above leave the sheet unlisted, and a later call reads it afresh.
  loadedSheets_.insert(plistFile);
  return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  SpriteFrame* frame = findSpriteFrame(name);
  if (!frame) logSystem("engine", "sprite frame not found: %s", name.c_str());
  return frame;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
  auto found = frames_.find(name);
  return found == frames_.end() ? nullptr : found->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFrames() {
  // Both are cleared together: if the sheet names stayed, addSheet would answer true without
  // bringing any frames back.
  frames_.clear();
  loadedSheets_.clear();
}

std::string SpriteFrameCache::nameOf(const SpriteFrame* frame) const {
  // The map is in name order, so a frame held under several names answers with the one that sorts
  // first.
  for (const auto& [name, held] : frames_) {
    if (held.get() == frame) return name;
  }
  return {};
}

}  // namespace engine
