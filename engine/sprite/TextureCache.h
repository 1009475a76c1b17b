// Picture sizes without pixels. The core never decodes images: it reads the width and height from
// the first bytes of a PNG (IHDR) or JPEG (start-of-frame) file, so headless layout is exact.
// One texture pixel is one design unit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/base/Types.h"

namespace engine {

class TextureCache {
 public:
  static TextureCache& getInstance();

  // The picture's size in pixels, found through FileUtils and remembered by full path. A missing or
  // unreadable file (or one that is neither PNG nor JPEG) answers Size(0, 0); it is logged once per
  // name and asked again next time, so a file that appears later is found.
  Size getImageSize(const std::string& file);
  void removeAllImageSizes();

 private:
  TextureCache() = default;
  std::map<std::string, Size> sizes_;  // by full path
  std::set<std::string> reportedMissing_;
};

// The size recorded in the header of a PNG or JPEG file, reading only as far as the header; false
// when the file cannot be read or is neither.
bool readImageFileSize(const std::string& fullPath, Size* out);

}  // namespace engine
