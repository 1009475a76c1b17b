#include "Classes/services/SearchPaths.h"

#include <vector>

#include "engine/storage/FileUtils.h"

void installLanguageSearchPaths(const std::string& language) {
  auto* files = engine::FileUtils::getInstance();
  // Whole lists: GCC 12 at -O3 takes a string literal pushed onto a vector for a copy out of bounds.
  const std::vector<std::string> paths = language == "zh"
                                             ? std::vector<std::string>{"./", "share/Localized_zh", "share/Localized_en"}
                                             : std::vector<std::string>{"./", "share/Localized_en"};
  files->setSearchPaths(paths);
  if (files->isFileExist("fileLookup.plist")) files->loadFilenameLookupDictionaryFromFile("fileLookup.plist");
}
