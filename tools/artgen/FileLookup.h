// The file-name lookup dictionary "fileLookup.plist": requested name -> real file name.
#pragma once
#include <map>
#include <string>

#include "tools/artgen/AssetWriter.h"

namespace artgen {

// The "filenames" entries of a lookup plist. A missing file answers an empty map; a file that is
// there but is not such a plist throws std::runtime_error (a broken source must not be dropped
// silently).
std::map<std::string, std::string> readFileLookup(const std::string& path);

// Writes "fileLookup.plist" with the generated entries and the source's: a name that both give
// keeps the source's target, since the source is what people edit to override.
void writeFileLookup(AssetWriter& out, const std::map<std::string, std::string>& generated,
                     const std::map<std::string, std::string>& source);

}  // namespace artgen
