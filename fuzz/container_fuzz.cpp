// libFuzzer: arbitrary bytes as an encrypted container must fail cleanly or decrypt in bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "crypto/AESStringCrypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t password[] = {'p', 0, 'w', 0};
  std::vector<uint8_t> out(64);
  AESStringDecrypt(password, sizeof password, data, static_cast<int64_t>(size), out.data(), out.size());
  return 0;
}
