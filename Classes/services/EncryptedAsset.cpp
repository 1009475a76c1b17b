#include "Classes/services/EncryptedAsset.h"

#include <vector>

#include "crypto/AESStringCrypt.h"
#include "crypto/AssetPassword.h"
#include "engine/storage/FileUtils.h"

namespace {

PlainAssetSource& plainSource() {
  static PlainAssetSource source;
  return source;
}

}  // namespace

void setPlainAssetSource(PlainAssetSource source) { plainSource() = std::move(source); }

bool readEncryptedAsset(const std::string& name, size_t bufferSize, std::string* text, std::string* error) {
  if (plainSource()) {
    std::string plain;
    if (plainSource()(name, &plain)) {
      if (plain.size() >= bufferSize) {
        *error = "larger than " + std::to_string(bufferSize - 1) + " bytes";
        return false;
      }
      *text = std::move(plain);
      return true;
    }
  }
  std::vector<uint8_t> data = engine::FileUtils::getInstance()->getDataFromFile(name);
  if (data.empty()) {
    *error = "missing or empty";
    return false;
  }
  // The container's size and its last-block byte give the plain text's length before any key
  // stretching, which tells "too large" apart from "damaged".
  size_t blocks = data.size() >= 53 ? (data.size() - 53) / 16 : 0;
  size_t tail = data.size() > 4 ? data[4] : 0;
  size_t plainLength = blocks == 0 ? 0 : tail == 0 ? 16 * blocks : 16 * (blocks - 1) + tail;
  if (plainLength >= bufferSize) {
    *error = "larger than " + std::to_string(bufferSize - 1) + " bytes";
    return false;
  }
  static const std::vector<uint8_t> password = encodeAssetPassword(assetPasswordFromEnvironment());
  std::vector<uint8_t> plain(bufferSize);
  int64_t length = AESStringDecrypt(password.data(), password.size(), data.data(),
                                    static_cast<int64_t>(data.size()), plain.data(), plain.size());
  if (length < 0) {
    *error = "cannot be decrypted (wrong password or damaged file)";
    return false;
  }
  text->assign(reinterpret_cast<const char*>(plain.data()), static_cast<size_t>(length));
  return true;
}
