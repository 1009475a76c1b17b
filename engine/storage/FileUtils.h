// Finding and reading asset files. A relative name is looked up in the search paths in order, after
// the file-name lookup dictionary has had its chance to rename it; the first existing file wins.
//
// The search list has two parts: front folders (overlays such as the driver's --overlay, searched
// first, most recently added first) and the ordinary search paths, which setSearchPaths replaces.
// Relative search paths are relative to the asset root.
//
// A name with a ".." component is found nowhere: names can come from content (maps, layouts, the
// lookup dictionary) and must not reach outside the asset tree. For the same reason the dictionary
// cannot rename a name to an absolute path.
//
// The asset root is a folder, or a folder inside an archive (the phone's application package):
// then relative search paths name folders in there, and the full paths of its files read
// "<archive name>!/<entry>". Absolute search paths and absolute names are always the disk's.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/AssetArchive.h"

namespace engine {

class FileUtils {
 public:
  static FileUtils* getInstance();

  // The folder that relative search paths start from; empty means the current directory.
  void setAssetRoot(const std::string& dir);
  const std::string& getAssetRoot() const { return assetRoot_; }
  // Makes `root` inside the archive ("assets/") the asset root; null goes back to the folder set by
  // setAssetRoot. FileUtils owns the archive.
  void setAssetArchive(std::unique_ptr<AssetArchive> archive, const std::string& root = "assets/");
  bool hasAssetArchive() const { return archive_ != nullptr; }

  // Replaces the ordinary search paths ("./", "share/Localized_en", or absolute folders); until the
  // first call the list is "./", the asset root itself.
  void setSearchPaths(const std::vector<std::string>& paths);
  // Puts a folder in front of every other one; it stays there across setSearchPaths.
  void addSearchPathFront(const std::string& dir);
  void clearSearchPathsFront();
  // The front folders, then the ordinary search paths, in search order, as they were given.
  std::vector<std::string> getSearchPaths() const;

  // Reads a plist whose dict "filenames" maps requested names to real names and makes it the lookup
  // dictionary. On failure logs the reason and keeps the previous dictionary.
  bool loadFilenameLookupDictionaryFromFile(const std::string& name);
  void setFilenameLookupDictionary(const std::map<std::string, std::string>& requestedToReal);

  // The full path of the first existing file for `name`, or empty. An absolute name is answered as
  // it is when the file exists.
  std::string fullPathForFilename(const std::string& name);
  bool isFileExist(const std::string& name);

  // The file's bytes; empty when it is missing, unreadable or larger than kMaxFileSize.
  std::vector<uint8_t> getDataFromFile(const std::string& name);
  std::string getStringFromFile(const std::string& name);
  static constexpr size_t kMaxFileSize = 64u << 20;
  // The bytes of a file by the full path fullPathForFilename answered (on disk or in the archive);
  // false when it cannot be read or is larger than kMaxFileSize.
  bool readFullPath(const std::string& fullPath, std::string* out);
  // The entry a full path names inside the archive ("assets/sounds/pop.wav"), or empty for a file
  // on disk (and for a path outside the archive's asset root): what the phone's own players open.
  std::string archiveEntryOf(const std::string& fullPath) const;

  // The folder for the player's data; when set it always ends in '/'. Empty means the current directory.
  void setWritablePath(const std::string& dir);
  const std::string& getWritablePath() const { return writablePath_; }

 private:
  FileUtils() = default;
  std::string folderFor(const std::string& searchPath) const;
  bool readFile(const std::string& fullPath, std::string* out);
  bool isFileAt(const std::string& fullPath) const;
  // An absolute path on disk, or a full path inside the archive (as fullPathForFilename answers).
  bool isFullPath(const std::string& name) const;

  std::string assetRoot_;
  std::unique_ptr<AssetArchive> archive_;
  std::string archiveRoot_;
  std::vector<std::string> frontPaths_;
  std::vector<std::string> searchPaths_{"./"};
  std::map<std::string, std::string> lookup_;
  std::map<std::string, std::string> foundPaths_;
  std::string writablePath_;
};

// The folder part of a path with its trailing '/', or "" for a bare name: where the pictures a
// sheet, font or particle file names are looked up.
std::string folderOf(const std::string& file);

}  // namespace engine
