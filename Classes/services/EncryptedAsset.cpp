#include "Classes/services/EncryptedAsset.h"

#include <openssl/crypto.h>

#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "crypto/AESStringCrypt.h"
#include "crypto/AssetPassword.h"
#include "engine/storage/FileUtils.h"

namespace {

PlainAssetSource& plainSource() {
  static PlainAssetSource source;
  return source;
}

// Stretching a key costs 8192 hashes, and a level played again reads the same file, with the same
// IV, under the same password: the stretched keys are kept for the process, so each is stretched
// once. In memory only, never written anywhere, and wiped when the process ends. The password is
// the process's one asset password, so the IV alone names a key.
constexpr size_t kIvOffset = 5;  // in the container's header

class StretchedKeys {
 public:
  // Room for all from the start: a growing vector would leave copies of keys in freed memory.
  StretchedKeys() { keys_.reserve(kKept); }
  ~StretchedKeys() { OPENSSL_cleanse(keys_.data(), keys_.capacity() * sizeof(Entry)); }

  bool derive(const std::vector<uint8_t>& password, const uint8_t* iv, uint8_t key[32]) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Entry& entry : keys_) {
      if (std::memcmp(entry.iv.data(), iv, entry.iv.size()) == 0) {
        std::memcpy(key, entry.key.data(), entry.key.size());
        return true;
      }
    }
    if (!AESStringDeriveKey(password.data(), password.size(), iv, key)) return false;
    if (keys_.size() >= kKept) {
      OPENSSL_cleanse(&keys_.front(), sizeof(Entry));
      keys_.erase(keys_.begin());
    }
    Entry entry;
    std::memcpy(entry.iv.data(), iv, entry.iv.size());
    std::memcpy(entry.key.data(), key, entry.key.size());
    keys_.push_back(entry);
    OPENSSL_cleanse(&entry, sizeof entry);
    return true;
  }

 private:
  struct Entry {
    std::array<uint8_t, 16> iv;
    std::array<uint8_t, 32> key;
  };
  static constexpr size_t kKept = 512;  // every level map and the stage table
  std::mutex mutex_;
  std::vector<Entry> keys_;
};

StretchedKeys& stretchedKeys() {
  static StretchedKeys keys;
  return keys;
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
  int64_t length = -1;
  if (data.size() >= static_cast<size_t>(kAESStringMinimumLength)) {
    uint8_t key[32];
    if (stretchedKeys().derive(password, data.data() + kIvOffset, key)) {
      length = AESStringDecryptWithKey(key, data.data(), static_cast<int64_t>(data.size()), plain.data(), plain.size());
    }
    OPENSSL_cleanse(key, sizeof key);
  }
  if (length < 0) {
    *error = "cannot be decrypted (wrong password or damaged file)";
    return false;
  }
  text->assign(reinterpret_cast<const char*>(plain.data()), static_cast<size_t>(length));
  return true;
}
