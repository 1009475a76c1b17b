/*
 * Finds the pixel width and height of PNG and JPEG pictures from their header fields and remembers
 * them. getImageSize() resolves a name through FileUtils, consults sizes_ and on a miss calls
 * readImageFileSize(), which opens a stream over the disk file or over bytes taken from the
 * archive. readImageSize() tries the PNG layout first, then the JPEG segment walk. Sizes are keyed
 * by full path, so names that resolve to one file share an entry, while failures are tracked by
 * requested name.
 */
#include "engine/sprite/TextureCache.h"

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

// Bytes widen to uint32_t before the shift, so a top byte of 0x80 or more never reaches a sign
// bit. 00 00 01 00 gives 256.
uint32_t bigEndian32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
uint32_t bigEndian16(const unsigned char* p) { return uint32_t{p[0]} << 8 | uint32_t{p[1]}; }

bool readBytes(std::istream& in, unsigned char* out, size_t count) {
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
  return static_cast<size_t>(in.gcount()) == count;
}

// Signature, then the IHDR chunk: length, "IHDR", width, height.
bool readPngHeader(const unsigned char* h, Size* out) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int i = 0; i < 8; ++i)
    if (h[i] != kSignature[i]) return false;
  if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
  uint32_t width = bigEndian32(h + 16), height = bigEndian32(h + 20);
  // The format caps both at 2^31 - 1; zero is invalid.
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return false;
  *out = Size(static_cast<float>(width), static_cast<float>(height));
  return true;
}

// Walks the segments after the start-of-image marker up to the first start-of-frame one.
bool readJpegSize(std::istream& in, Size* out) {
  // A file shorter than the 24 header bytes leaves the stream failed, and seekg() does not work
  // until that is cleared. Offset 2 is just after the FF D8 marker.
  in.clear();
  in.seekg(2);
  for (int segments = 0; segments < 1000; ++segments) {
    unsigned char marker[2];
    if (!readBytes(in, marker, 2) || marker[0] != 0xFF) return false;
    while (marker[1] == 0xFF) {  // fill bytes
      if (!readBytes(in, marker + 1, 1)) return false;
    }
    unsigned char code = marker[1];
    if (code == 0xD8 || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) continue;  // no length
    if (code == 0xD9 || code == 0xDA) return false;  // end of image, or scan data before any frame
    unsigned char lengthBytes[2];
    if (!readBytes(in, lengthBytes, 2)) return false;
    uint32_t length = bigEndian16(lengthBytes);
    // The length counts its own two bytes: 16 means 14 more bytes to skip, and less than 2 would
    // make the seek below wrap around.
    if (length < 2) return false;
    // C4, C8 and CC lie inside the frame range but are not frame headers, so they are skipped like
    // other segments.
    bool startOfFrame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
    if (startOfFrame) {
      unsigned char frame[5];  // precision, height, width
      // 7 is the two length bytes plus the five read here.
      if (length < 7 || !readBytes(in, frame, 5)) return false;
      uint32_t height = bigEndian16(frame + 1), width = bigEndian16(frame + 3);
      if (width == 0 || height == 0) return false;
      *out = Size(static_cast<float>(width), static_cast<float>(height));
      return true;
    }
    // On a file stream a seek past the end may succeed; the next readBytes() then ends the walk.
    in.seekg(length - 2, std::ios::cur);
    if (!in) return false;
  }
  return false;
}

bool readImageSize(std::istream& in, Size* out) {
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  size_t got = static_cast<size_t>(in.gcount());
  if (got == sizeof header && readPngHeader(header, out)) return true;
  if (got >= 2 && header[0] == 0xFF && header[1] == 0xD8) return readJpegSize(in, out);
  return false;
}

}  // namespace

bool readImageFileSize(const std::string& fullPath, Size* out) {
  FileUtils* files = FileUtils::getInstance();
  if (!files->archiveEntryOf(fullPath).empty()) {
    // Inside the package the whole picture is read; its size is remembered, so only once.
    std::string bytes;
    if (!files->readFullPath(fullPath, &bytes)) return false;
    std::istringstream in(std::move(bytes));
    return readImageSize(in, out);
  }
  std::ifstream in(fullPath, std::ios::binary);
  return in && readImageSize(in, out);
}

TextureCache& TextureCache::getInstance() {
  static TextureCache instance;
  return instance;
}

Size TextureCache::getImageSize(const std::string& file) {
  std::string path = FileUtils::getInstance()->fullPathForFilename(file);
  if (!path.empty()) {
    auto found = sizes_.find(path);
    if (found != sizes_.end()) return found->second;
    Size size;
    if (readImageFileSize(path, &size)) {
      sizes_[path] = size;
      // Forgetting the earlier report lets a later failure under this name be logged again.
      reportedMissing_.erase(file);
      return size;
    }
  }
  // insert() answers true in second just the first time a name goes in, which limits the log to
  // one line.
  if (reportedMissing_.insert(file).second) {
    logSystem("engine", path.empty() ? "picture not found: %s" : "picture has no readable size: %s",
              file.c_str());
  }
  return {};
}

void TextureCache::removeAllImageSizes() {
  sizes_.clear();
  reportedMissing_.clear();
}

}  // namespace engine
