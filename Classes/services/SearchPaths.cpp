/*
 * Builds the asset folder list in order of preference, so that a Chinese asset is found before the
 * English one of the same name.
 */
#include "Classes/services/SearchPaths.h"

#include <vector>

#include "engine/storage/FileUtils.h"

void installLanguageSearchPaths(const std::string& language) {
  auto* files = engine::FileUtils::getInstance();
  std::vector<std::string> paths{"./"};
  if (language == "zh") paths.push_back("share/Localized_zh");
  paths.push_back("share/Localized_en");
  files->setSearchPaths(paths);
  if (files->isFileExist("fileLookup.plist")) files->loadFilenameLookupDictionaryFromFile("fileLookup.plist");
}
