// An asset tree kept inside one file (the phone's application package) rather than in a folder.
// FileUtils reads through it once it has one (FileUtils::setAssetArchive); a back end supplies the
// reader (engine/backends/android/PackageAssets reads a zip laid out as an application package).
// Entries are named by their path inside the file ("assets/share/stage"). Main thread only.
#pragma once
#include <cstddef>
#include <string>

namespace engine {

class AssetArchive {
 public:
  virtual ~AssetArchive() = default;
  // What full paths of its files start with, and what log lines name it by.
  virtual const std::string& name() const = 0;
  virtual bool hasFile(const std::string& entry) const = 0;
  // The entry's bytes; false (and *out untouched) when it is missing, damaged or longer than `limit`,
  // a damaged one with a log line naming it.
  virtual bool read(const std::string& entry, std::string* out, size_t limit) = 0;
};

}  // namespace engine
