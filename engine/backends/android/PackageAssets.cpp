/*
 * Indexes a zip's directory once and later serves single entries from that index. open() fills
 * entries_ with each file's directory position and size; read() looks a name up, jumps straight to
 * its record and unpacks it whole into memory. All reads share one minizip handle, which has a
 * single current entry, so two reads on the same object must not overlap.
 */
#include "engine/backends/android/PackageAssets.h"

#include <unzip.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr unsigned long kStored = 0, kDeflated = Z_DEFLATED;
constexpr unsigned long kEncryptedFlag = 1;

}  // namespace

std::unique_ptr<PackageAssets> PackageAssets::open(const std::string& path, std::string* error) {
  std::unique_ptr<PackageAssets> package(new PackageAssets());
  package->path_ = path;
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) {
    *error = "the application package " + path + " is missing, truncated or not a zip file";
    return nullptr;
  }
  package->zip_ = zip;
  // The handle already belongs to the package, so each early return below closes it.
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK || global.number_entry > kMaxEntries) {
    *error = "the application package " + path + " has a damaged directory";
    return nullptr;
  }
  // Every directory record is read now: a damaged one shows here rather than at some later read.
  int status = unzGoToFirstFile(zip);
  for (uint64_t n = 0; n < global.number_entry; ++n) {
    unz_file_info64 info{};
    char name[1024];
    unz64_file_pos position{};
    if (status != UNZ_OK || unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzGetFilePos64(zip, &position) != UNZ_OK) {
      *error = "the application package " + path + " has a damaged directory (entry " + std::to_string(n + 1) +
               " of " + std::to_string(global.number_entry) + ")";
      return nullptr;
    }
    // The recorded length, capped at 1023, is used because minizip ends the name with a zero only
    // when it is shorter than the buffer.
    std::string entryName(name, std::min<size_t>(info.size_filename, sizeof name - 1));
    // Names ending in a slash are folders and are left out; of two records with the same name the
    // later one wins.
    if (!entryName.empty() && entryName.back() != '/') {
      package->entries_[entryName] = Entry{position.pos_in_zip_directory, position.num_of_file, info.uncompressed_size};
    }
    status = unzGoToNextFile(zip);
  }
  if (status != UNZ_END_OF_LIST_OF_FILE && status != UNZ_OK) {
    *error = "the application package " + path + " has a damaged directory";
    return nullptr;
  }
  return package;
}

PackageAssets::~PackageAssets() {
  if (zip_) unzClose(static_cast<unzFile>(zip_));
}

bool PackageAssets::read(const std::string& entryName, std::string* out, size_t limit) {
  auto found = entries_.find(entryName);
  if (found == entries_.end()) return false;
  const Entry& entry = found->second;
  // Checked before the buffer is allocated; a size equal to the limit is accepted.
  if (entry.size > limit) {
    logSystem("FileUtils", "%s!/%s is larger than %zu bytes, not read", path_.c_str(), entryName.c_str(), limit);
    return false;
  }
  auto* zip = static_cast<unzFile>(zip_);
  auto damaged = [&](const char* why) {
    logSystem("FileUtils", "%s!/%s cannot be read: %s", path_.c_str(), entryName.c_str(), why);
    return false;
  };
  unz64_file_pos position{entry.directoryOffset, entry.entryNumber};
  unz_file_info64 info{};
  if (unzGoToFilePos64(zip, &position) != UNZ_OK ||
      unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return damaged("its directory record is damaged");
  }
  if (info.flag & kEncryptedFlag) return damaged("it is encrypted");
  if (info.compression_method != kStored && info.compression_method != kDeflated) {
    return damaged("it is neither stored nor deflated");
  }
  if (unzOpenCurrentFile(zip) != UNZ_OK) return damaged("its local header is damaged");
  std::string data;
  data.resize(static_cast<size_t>(entry.size));
  size_t got = 0;
  // Starts positive so the loop can begin. An empty entry skips the loop and goes straight to the
  // one-byte read below.
  int status = 1;
  while (got < data.size() && status > 0) {
    // At most 1 MiB a turn: an entry of 2.5 MiB takes 1, 1 and 0.5 when each read comes back full.
    size_t chunk = std::min<size_t>(data.size() - got, 1u << 20);
    status = unzReadCurrentFile(zip, data.data() + got, static_cast<unsigned>(chunk));
    if (status > 0) got += static_cast<size_t>(status);
  }
  // One more read must find the end: a stream longer than its directory says is damaged too.
  char extra;
  if (status >= 0 && got == data.size()) status = unzReadCurrentFile(zip, &extra, 1);
  int closed = unzCloseCurrentFile(zip);  // checks the CRC once the whole entry was read
  // Tested after the close, so a failed read does not leave the entry open; *out is still
  // untouched here.
  if (status != 0 || got != data.size()) return damaged("its data ends early or runs on");
  if (closed == UNZ_CRCERROR) return damaged("its checksum does not match");
  if (closed != UNZ_OK) return damaged("its data is damaged");
  *out = std::move(data);
  return true;
}

}  // namespace engine
