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
// Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
 public:
  static FileUtils* getInstance();

  // The folder that relative search paths start from; empty means the current directory.
  void setAssetRoot(const std::string& dir);
  const std::string& getAssetRoot() const { return assetRoot_; }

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

  // The folder for the player's data; when set it always ends in '/'. Empty means the current directory.
  void setWritablePath(const std::string& dir);
  const std::string& getWritablePath() const { return writablePath_; }

 private:
  FileUtils() = default;
  std::string folderFor(const std::string& searchPath) const;
  bool readFile(const std::string& fullPath, std::string* out);

  std::string assetRoot_;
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
