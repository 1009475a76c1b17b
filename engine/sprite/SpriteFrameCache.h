// Named sprite frames, read from the sprite-sheet plists that texture packers write (metadata
// formats 0 to 3). Frames are kept until removed; a sheet read twice is read once.
#pragma once
#include <map>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/sprite/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
 public:
  static SpriteFrameCache& getInstance();

  // Adds every frame of the sheet (a frame with a name already known replaces it). The texture is
  // the sheet's metadata textureFileName (or realTextureFileName), else the plist's name with
  // ".png"; it is taken relative to the plist's folder. Answers false and logs when the plist is
  // missing or is not a sheet; frames already added stay.
  bool addSpriteFramesWithFile(const std::string& plistFile);
  // The same with the texture given by the caller (an asset name, not relative to the plist).
  bool addSpriteFramesWithFile(const std::string& plistFile, const std::string& textureFile);
  bool isSpriteFramesWithFileLoaded(const std::string& plistFile) const;
  // Retains the frame.
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);

  // Null (and one log line) when no frame has that name.
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  // Null without logging: for callers that try a name.
  SpriteFrame* findSpriteFrame(const std::string& name) const;
  // The name under which the cache holds this frame, or an empty text (a linear search: for tools).
  std::string nameOf(const SpriteFrame* frame) const;

  void removeSpriteFrameByName(const std::string& name);
  // Forgets every frame and sheet; frames still used by sprites live on with them.
  void removeSpriteFrames();

 private:
  SpriteFrameCache() = default;
  bool addSheet(const std::string& plistFile, const std::string* textureFile);

  std::map<std::string, RefPtr<SpriteFrame>> frames_;
  std::set<std::string> loadedSheets_;
};

}  // namespace engine
