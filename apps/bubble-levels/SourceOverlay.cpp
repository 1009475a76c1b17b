/*
 * Builds a temporary asset folder from editable level sources: the stage table first, then each
 * map whose name fits the pattern, both through the same read, encrypt and write step. The first
 * failure ends the build with a reason. The object owns the folder from the moment it is made, so
 * a half-finished build is cleared away too.
 */
#include "apps/bubble-levels/SourceOverlay.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "crypto/AESStringCrypt.h"
#include "crypto/AssetPassword.h"

namespace fs = std::filesystem;

namespace {

bool encryptFile(const fs::path& source, const fs::path& target, const std::vector<uint8_t>& password,
                 std::string* error) {
  std::ifstream in(source, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Only a source that cannot be opened or read fails here; an empty one sets the failure on
  // `text`, not on `in`.
  if (!in) {
    *error = "cannot read " + source.string();
    return false;
  }
  std::string plain = text.str();
  std::vector<uint8_t> sealed(static_cast<size_t>(AESStringCryptLength(static_cast<int64_t>(plain.size()))));
  int64_t length = AESStringCrypt(password.data(), password.size(), reinterpret_cast<const uint8_t*>(plain.data()),
                                  static_cast<int64_t>(plain.size()), sealed.data(), sealed.size());
  if (length < 0) {
    *error = "cannot encrypt " + source.string();
    return false;
  }
  std::error_code ec;
  // The error code is not looked at, because a missing folder makes opening `out` fail below.
  fs::create_directories(target.parent_path(), ec);
  std::ofstream out(target, std::ios::binary);
  out.write(reinterpret_cast<const char*>(sealed.data()), static_cast<std::streamsize>(length));
  if (!out) {
    *error = "cannot write " + target.string();
    return false;
  }
  return true;
}

}  // namespace

SourceOverlay::~SourceOverlay() {
  if (folder_.empty()) return;
  // With an error code remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

bool SourceOverlay::build(const std::string& sourceAssets, std::string* error) {
  std::vector<uint8_t> password = encodeAssetPassword(assetPasswordFromEnvironment());
  if (password.empty()) {
    *error = "the asset password is not valid UTF-8";
    return false;
  }
  // A writable array, since mkdtemp puts the chosen name in place of the X's.
  char pattern[] = "/tmp/bubble-levels-XXXXXX";
  char* made = mkdtemp(pattern);
  if (!made) {
    *error = "cannot make a temporary folder";
    return false;
  }
  folder_ = made;
  fs::path source(sourceAssets);
  if (!fs::is_regular_file(source / "stage.xml")) {
    *error = (source / "stage.xml").string() + " is missing";
    return false;
  }
  if (!encryptFile(source / "stage.xml", fs::path(folder_) / "share/stage", password, error)) return false;
  // The number may not start with 0: m12.tmx becomes share/map/m12, while m012.tmx is passed over.
  const std::regex name("m([1-9][0-9]*)\\.tmx");
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(source / "maps", ec)) {
    std::string file = entry.path().filename().string();
    std::smatch match;
    if (!std::regex_match(file, match, name)) continue;
    if (!encryptFile(entry.path(), fs::path(folder_) / "share/map" / ("m" + match[1].str()), password, error)) {
      return false;
    }
  }
  // A maps folder that cannot be opened gives an empty loop, so the error shows only here.
  if (ec) {
    *error = "cannot list " + (source / "maps").string();
    return false;
  }
  return true;
}
