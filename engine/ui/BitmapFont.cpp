/*
 * Loads bitmap fonts on demand and answers glyph and kerning lookups from maps in memory.
 * getOrLoad looks in a process-wide map first; on a miss it reads the file, has parse fill a new
 * font and caches it once parse succeeds. parse runs each line through splitLine, which cuts it
 * into a tag and key=value pairs, and picks fields by the tag. The cache has no lock, so calls
 * have to come from one thread at a time.
 */
#include "engine/ui/BitmapFont.h"

#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

// One line of a .fnt: a tag followed by key=value pairs; values may be quoted and hold spaces.
struct FntLine {
  std::string tag;
  std::map<std::string, std::string> values;

  bool has(const std::string& key) const { return values.count(key) != 0; }
  // Returns a reference, so a missing key needs an object that outlives the call: the static empty
  // string. A missing key and an empty value read the same here.
  const std::string& text(const std::string& key) const {
    static const std::string kEmpty;
    auto found = values.find(key);
    return found == values.end() ? kEmpty : found->second;
  }
  // Whole numbers as the format writes them; anything else reads as `def`.
  long number(const std::string& key, long def = 0) const {
    const std::string& value = text(key);
    if (value.empty()) return def;
    char* end = nullptr;
    // "12px" leaves end on the 'p' and gives def, while "-3" gives -3. A number too big for long
    // comes back as the type's limit, which the range test rejects.
    long parsed = std::strtol(value.c_str(), &end, 10);
    // Keeps every later sum of metrics far from overflow.
    if (*end != '\0' || parsed < -1000000 || parsed > 1000000) return def;
    return parsed;
  }
};

// The line page id=0 file="a b.png" gives the tag page, id as 0 and file as a b.png. A word
// without '=' is kept with an empty value, a repeated key keeps its last value, and an unclosed
// quote takes the rest of the line.
FntLine splitLine(const std::string& line) {
  FntLine out;
  size_t i = 0, n = line.size();
  auto skipSpace = [&] {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
  };
  skipSpace();
  while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') out.tag += line[i++];
  // Each round consumes at least a key character or a lone '=', so the loop ends on any input.
  while (true) {
    skipSpace();
    if (i >= n) break;
    std::string key;
    while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') key += line[i++];
    std::string value;
    if (i < n && line[i] == '=') {
      ++i;
      if (i < n && line[i] == '"') {
        size_t close = line.find('"', i + 1);
        if (close == std::string::npos) close = n;
        value = line.substr(i + 1, close - i - 1);
        i = close < n ? close + 1 : n;
      } else {
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') value += line[i++];
      }
    }
    if (!key.empty()) out.values[key] = value;
  }
  return out;
}

std::map<std::string, RefPtr<BitmapFont>>& fontCache() {
  static std::map<std::string, RefPtr<BitmapFont>> cache;
  return cache;
}

}  // namespace

BitmapFont* BitmapFont::getOrLoad(const std::string& fntFile) {
  auto& cache = fontCache();
  auto found = cache.find(fntFile);
  if (found != cache.end()) return found->second.get();

  FileUtils* files = FileUtils::getInstance();
  if (!files->isFileExist(fntFile)) {
    logSystem("engine", "bitmap font not found: %s", fntFile.c_str());
    return nullptr;
  }
  RefPtr<BitmapFont> font(new BitmapFont());
  font->release();  // the RefPtr holds the only reference
  std::string error;
  if (!font->parse(files->getStringFromFile(fntFile), folderOf(fntFile), &error)) {
    logSystem("engine", "bitmap font %s unreadable: %s", fntFile.c_str(), error.c_str());
    return nullptr;
  }
  // Failures are not cached, so a later call tries the file again. The caller gets a borrowed
  // pointer and must retain the font to keep it past removeAllCached.
  cache[fntFile] = font;
  return font.get();
}

void BitmapFont::removeAllCached() { fontCache().clear(); }

bool BitmapFont::parse(const std::string& text, const std::string& folder, std::string* error) {
  auto fail = [&](const char* reason) {
    if (error) *error = reason;
    return false;
  };
  bool haveCommon = false;
  std::istringstream lines(text);
  std::string raw;
  while (std::getline(lines, raw)) {
    FntLine line = splitLine(raw);
    if (line.tag == "common") {
      lineHeight_ = static_cast<float>(line.number("lineHeight"));
      base_ = static_cast<float>(line.number("base"));
      haveCommon = true;
    } else if (line.tag == "page") {
      if (line.number("id", -1) == 0 && !line.text("file").empty()) pageFile_ = folder + line.text("file");
    } else if (line.tag == "char") {
      long id = line.number("id", -1), width = line.number("width", -1), height = line.number("height", -1);
      // The -1 defaults make a missing or unreadable id, width or height drop the glyph. A size of
      // 0 passes, since a space has an advance but no picture.
      if (id < 0 || id > 0x10FFFF || width < 0 || height < 0 || line.number("page", 0) != 0) continue;
      BitmapGlyph glyph;
      glyph.rect = Rect(static_cast<float>(line.number("x")), static_cast<float>(line.number("y")),
                        static_cast<float>(width), static_cast<float>(height));
      glyph.xOffset = static_cast<float>(line.number("xoffset"));
      glyph.yOffset = static_cast<float>(line.number("yoffset"));
      glyph.xAdvance = static_cast<float>(line.number("xadvance"));
      glyphs_[static_cast<uint32_t>(id)] = glyph;
    } else if (line.tag == "kerning") {
      long first = line.number("first", -1), second = line.number("second", -1);
      if (first < 0 || second < 0) continue;
      kerning_[{static_cast<uint32_t>(first), static_cast<uint32_t>(second)}] =
          static_cast<float>(line.number("amount"));
    }
  }
  // Checked after the loop, so the lines may come in any order. On failure the object may be
  // partly filled.
  if (!haveCommon) return fail("no common line");
  if (lineHeight_ <= 0) return fail("line height is not positive");
  if (pageFile_.empty()) return fail("no page 0");
  return true;
}

const BitmapGlyph* BitmapFont::findGlyph(uint32_t codePoint) const {
  auto found = glyphs_.find(codePoint);
  return found == glyphs_.end() ? nullptr : &found->second;
}

float BitmapFont::getKerning(uint32_t first, uint32_t second) const {
  auto found = kerning_.find({first, second});
  return found == kerning_.end() ? 0 : found->second;
}

}  // namespace engine
