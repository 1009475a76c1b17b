/*
 * Turns asset names into full paths and reads the files behind them, from disk or from an archive.
 * fullPathForFilename() is the centre: it applies the lookup dictionary, tries the front folders
 * and then the ordinary search paths, and keeps hits in foundPaths_. The setters that change the
 * root, the archive, the search lists or the dictionary clear that cache, since a remembered path
 * could otherwise hide the new answer. archiveEntryOf() decides by prefix which of the two sources
 * a full path belongs to, and both the existence check and readFile() branch on it.
 */
#include "engine/storage/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Plist.h"

namespace engine {

// The slash stays in the result so a file name can be appended directly: "ui/main/a.png" gives
// "ui/main/".
std::string folderOf(const std::string& file) {
  size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}
namespace {

// Compares whole components, so "a/../b" is refused while "a..b" passes. The loop runs while start
// equals the size, which covers an empty last component such as the one in "a/".
bool hasParentComponent(const std::string& name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

// stat() follows links, so a link to a regular file counts; a folder does not.
bool isRegularFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
  static FileUtils instance;
  return &instance;
}

void FileUtils::setAssetRoot(const std::string& dir) {
  assetRoot_ = dir;
  foundPaths_.clear();
}

void FileUtils::setAssetArchive(std::unique_ptr<AssetArchive> archive, const std::string& root) {
  archive_ = std::move(archive);
  // An archive named "base.apk" with root "assets/" gives "base.apk!/assets/". The prefix is built
  // from archive_ because the parameter has already been moved from.
  archiveRoot_ = archive_ ? archive_->name() + "!/" + root : std::string();
  foundPaths_.clear();
}

std::string FileUtils::archiveEntryOf(const std::string& fullPath) const {
  // Only the asset root's entries: the rest of the package is not the game's to read.
  if (!archive_ || !fullPath.starts_with(archiveRoot_)) return {};
  // The 2 skips the "!/" separator and leaves the root in the entry: "base.apk!/assets/a.png"
  // becomes "assets/a.png".
  return fullPath.substr(archive_->name().size() + 2);
}

bool FileUtils::isFullPath(const std::string& name) const {
  return name[0] == '/' || !archiveEntryOf(name).empty();
}

bool FileUtils::isFileAt(const std::string& fullPath) const {
  std::string entry = archiveEntryOf(fullPath);
  return entry.empty() ? isRegularFile(fullPath) : archive_->hasFile(entry);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_ = paths;
  foundPaths_.clear();
}

void FileUtils::addSearchPathFront(const std::string& dir) {
  frontPaths_.insert(frontPaths_.begin(), dir);
  foundPaths_.clear();
}

void FileUtils::clearSearchPathsFront() {
  frontPaths_.clear();
  foundPaths_.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
  std::vector<std::string> all = frontPaths_;
  all.insert(all.end(), searchPaths_.begin(), searchPaths_.end());
  return all;
}

// "./share" becomes "share" under the root, and "./" or "." becomes the root itself. A leading '/'
// bypasses the root, so such a folder is looked up on disk even when an archive is set.
std::string FileUtils::folderFor(const std::string& searchPath) const {
  if (!searchPath.empty() && searchPath[0] == '/') return searchPath;
  std::string relative = searchPath;
  while (relative.starts_with("./")) relative.erase(0, 2);
  const std::string& root = archive_ ? archiveRoot_ : assetRoot_;
  if (relative.empty() || relative == ".") return root;
  return joinPath(root, relative);
}

bool FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& name) {
  std::string text;
  // The dictionary file is itself found through the current search paths and the current
  // dictionary.
  std::string path = fullPathForFilename(name);
  if (path.empty() || !readFile(path, &text)) {
    logSystem("FileUtils", "lookup dictionary %s not found", name.c_str());
    return false;
  }
  std::string error;
  PlistValue plist = parsePlist(text, &error);
  const PlistValue& names = plist["filenames"];
  if (!names.isDict()) {
    logSystem("FileUtils", "lookup dictionary %s: %s", name.c_str(),
              error.empty() ? "no dict \"filenames\"" : error.c_str());
    return false;
  }
  std::map<std::string, std::string> requestedToReal;
  for (const auto& [requested, real] : names.dict()) {
    // Entries whose value is not a string are dropped; the rest still load.
    if (real.isString()) requestedToReal[requested] = real.asString();
  }
  setFilenameLookupDictionary(requestedToReal);
  return true;
}

void FileUtils::setFilenameLookupDictionary(const std::map<std::string, std::string>& requestedToReal) {
  lookup_ = requestedToReal;
  foundPaths_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
  // The ".." test is repeated on the renamed value below, because the dictionary could introduce a
  // component the requested name lacks.
  if (name.empty() || hasParentComponent(name)) return {};
  // A cached hit is returned without another look at the disk, so a file deleted since then is
  // still answered until a setter clears the cache. Misses are not cached, so a file that appears
  // later is found.
  if (auto cached = foundPaths_.find(name); cached != foundPaths_.end()) return cached->second;

  auto renamed = lookup_.find(name);
  const std::string& real = renamed == lookup_.end() ? name : renamed->second;
  if (real.empty() || hasParentComponent(real)) return {};
  // The dictionary is content: it renames within the asset tree, never to a file elsewhere.
  if (renamed != lookup_.end() && isFullPath(real)) return {};

  std::string found;
  if (isFullPath(real)) {
    if (isFileAt(real)) found = real;  // a file on disk, or one inside the archive
  } else {
    for (const auto* list : {&frontPaths_, &searchPaths_}) {
      for (const std::string& searchPath : *list) {
        // With root "assets/", search path "share/Localized_en" and name "ui/a.png", the candidate
        // is "assets/share/Localized_en/ui/a.png".
        std::string candidate = joinPath(folderFor(searchPath), real);
        if (isFileAt(candidate)) {
          found = std::move(candidate);
          break;
        }
      }
      // The inner break leaves just one list; without this test a match in the ordinary paths
      // would replace the one from the front folders.
      if (!found.empty()) break;
    }
  }
  // Keyed by the requested name, not the renamed one, so the next call skips the dictionary as
  // well.
  if (!found.empty()) foundPaths_[name] = found;
  return found;
}

bool FileUtils::isFileExist(const std::string& name) { return !fullPathForFilename(name).empty(); }

bool FileUtils::readFullPath(const std::string& fullPath, std::string* out) { return readFile(fullPath, out); }

bool FileUtils::readFile(const std::string& fullPath, std::string* out) {
  if (std::string entry = archiveEntryOf(fullPath); !entry.empty()) return archive_->read(entry, out, kMaxFileSize);
  struct Closer {
    void operator()(FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<FILE, Closer> file(std::fopen(fullPath.c_str(), "rb"));
  if (!file) return false;
  std::string data;
  struct stat info;
  // The reported size serves for an early refusal and for reserving memory. A file that reports 0
  // is still read to its end.
  if (::fstat(fileno(file.get()), &info) == 0 && info.st_size > 0) {
    if (static_cast<uint64_t>(info.st_size) > kMaxFileSize) {
      logSystem("FileUtils", "%s is larger than %zu bytes, not read", fullPath.c_str(), kMaxFileSize);
      return false;
    }
    data.reserve(static_cast<size_t>(info.st_size));
  }
  char chunk[64 * 1024];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    // Counted while reading rather than trusted from stat, so a growing file is bounded too.
    if (data.size() + got > kMaxFileSize) {
      logSystem("FileUtils", "%s is larger than %zu bytes, not read", fullPath.c_str(), kMaxFileSize);
      return false;
    }
    data.append(chunk, got);
  }
  // fread() answers 0 both at the end and on an error, so the two are told apart here. *out is
  // assigned after this check and stays untouched on failure.
  if (std::ferror(file.get())) return false;
  *out = std::move(data);
  return true;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) {
  std::string text = getStringFromFile(name);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// An empty file and a failed read give the same empty string; readFullPath() reports the
// difference.
std::string FileUtils::getStringFromFile(const std::string& name) {
  std::string path = fullPathForFilename(name);
  std::string text;
  if (path.empty() || !readFile(path, &text)) return {};
  return text;
}

void FileUtils::setWritablePath(const std::string& dir) {
  // An empty path stays empty, as adding a slash would turn the current directory into the file
  // system's root.
  writablePath_ = (dir.empty() || dir.back() == '/') ? dir : dir + "/";
}

}  // namespace engine
