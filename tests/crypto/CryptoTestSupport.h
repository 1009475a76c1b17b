// Helpers shared by the container tests: byte buffers, guarded decryption, scratch folders and shell runs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crypto/AESStringCrypt.h"
#include "crypto/AssetPassword.h"

namespace cryptotest {

using Bytes = std::vector<uint8_t>;

inline Bytes gamePassword() { return encodeAssetPassword("Rq7vTm2XpL9d"); }

inline Bytes patternBytes(size_t length, uint8_t seed = 0) {
  Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + seed * 7 + 1);
  return bytes;
}

inline Bytes encrypt(const Bytes& plain, const Bytes& password = gamePassword()) {
  Bytes container(static_cast<size_t>(AESStringCryptLength(static_cast<int64_t>(plain.size()))));
  const int64_t length =
      AESStringCrypt(password.data(), password.size(), plain.data(), static_cast<int64_t>(plain.size()),
                     container.data(), container.size());
  EXPECT_EQ(length, static_cast<int64_t>(container.size()));
  return container;
}

struct Decrypted {
  int64_t length = -1;
  Bytes plain;               // the first `length` bytes written, when it succeeded
  bool untouched = false;    // not one byte of the buffer changed
  bool guardIntact = false;  // nothing was written past the capacity
};

// Decrypts into a buffer of `capacity` bytes that is followed by guard bytes.
inline Decrypted decrypt(const Bytes& container, const Bytes& password, size_t capacity) {
  constexpr uint8_t kFill = 0xA5;
  constexpr size_t kGuard = 64;
  Bytes buffer(capacity + kGuard, kFill);
  Decrypted result;
  result.length = AESStringDecrypt(password.data(), password.size(), container.data(),
                                   static_cast<int64_t>(container.size()), buffer.data(), capacity);
  if (result.length >= 0) {
    result.plain.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(result.length));
  }
  result.untouched = std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == kFill; });
  result.guardIntact = std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(capacity), buffer.end(),
                                   [](uint8_t b) { return b == kFill; });
  return result;
}

inline Decrypted decrypt(const Bytes& container, const Bytes& password = gamePassword()) {
  return decrypt(container, password, container.size());
}

inline std::string hex(const uint8_t* bytes, size_t length) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

inline Bytes readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  writeBytes(path, Bytes(text.begin(), text.end()));
}

inline std::string readText(const std::filesystem::path& path) {
  const Bytes bytes = readBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// A scratch folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bubble-crypto-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// For the shell: one single-quoted word.
inline std::string quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command line; its exit status, or -1 when it did not exit normally.
inline int run(const std::string& commandLine) {
  const int status = std::system(commandLine.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace cryptotest
