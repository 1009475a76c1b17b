// The asset tree read from inside the application package: a zip file whose "assets/" folder is
// the tree, with stored or deflated entries (what Android's packaging writes). Read with minizip.
//
// Opening reads the package's whole directory once, so a truncated or garbage file is refused
// at once with the reason; an entry whose data turns out damaged later (a bad checksum, a stream
// that ends early) is refused with a log line naming it, and the game carries on without it.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/storage/AssetArchive.h"

namespace engine {

class PackageAssets : public AssetArchive {
 public:
  // Null with the reason in *error when the file is missing or is not a readable zip.
  static std::unique_ptr<PackageAssets> open(const std::string& path, std::string* error);
  ~PackageAssets() override;
  PackageAssets(const PackageAssets&) = delete;
  PackageAssets& operator=(const PackageAssets&) = delete;

  const std::string& name() const override { return path_; }
  bool hasFile(const std::string& entry) const override { return entries_.count(entry) > 0; }
  bool read(const std::string& entry, std::string* out, size_t limit) override;
  size_t fileCount() const { return entries_.size(); }

  // Directories with more entries than this are refused as damaged (a real package has thousands).
  static constexpr uint64_t kMaxEntries = 1u << 20;

 private:
  struct Entry {
    uint64_t directoryOffset = 0;  // where minizip finds it again
    uint64_t entryNumber = 0;
    uint64_t size = 0;             // uncompressed, as the directory says
  };
  PackageAssets() = default;

  std::string path_;
  void* zip_ = nullptr;  // minizip's unzFile
  std::map<std::string, Entry> entries_;
};

}  // namespace engine
