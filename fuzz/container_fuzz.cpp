// libFuzzer: the encrypted container past its authentication. With one known key, the input is
// either a plain text that must come back unchanged through encryption and decryption (into a
// buffer of every interesting size), or a container whose header, IV and cipher text are the
// fuzzer's and whose HMAC is forged with the key, so the block and length handling run on anything.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "crypto/AESStringCrypt.h"

namespace {

const uint8_t kKey[32] = {0x1f, 0x2e, 0x3d, 0x4c, 0x5b, 0x6a, 0x79, 0x88, 0x97, 0xa6, 0xb5,
                          0xc4, 0xd3, 0xe2, 0xf1, 0x00, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65,
                          0x76, 0x87, 0x98, 0xa9, 0xba, 0xcb, 0xdc, 0xed, 0xfe, 0x0f};

void roundTrip(const uint8_t* plain, size_t size, uint8_t ivSeed) {
  uint8_t iv[16];
  for (int i = 0; i < 16; ++i) iv[i] = static_cast<uint8_t>(ivSeed * 31 + i);
  std::vector<uint8_t> container(static_cast<size_t>(AESStringCryptLength(static_cast<int64_t>(size))));
  if (AESStringCryptWithKey(kKey, iv, plain, static_cast<int64_t>(size), container.data(), container.size() - 1) != -1)
    std::abort();  // a buffer one byte short must be refused
  int64_t length =
      AESStringCryptWithKey(kKey, iv, plain, static_cast<int64_t>(size), container.data(), container.size());
  if (length != static_cast<int64_t>(container.size())) std::abort();
  // Exact room succeeds, one byte less fails and leaves the buffer alone.
  std::vector<uint8_t> out(size + 1, 0xA5);
  if (AESStringDecryptWithKey(kKey, container.data(), length, out.data(), size) != static_cast<int64_t>(size))
    std::abort();
  if (size && std::memcmp(out.data(), plain, size) != 0) std::abort();
  if (out[size] != 0xA5) std::abort();
  if (size) {
    std::vector<uint8_t> shorter(size - 1 ? size - 1 : 1, 0x5A);
    if (AESStringDecryptWithKey(kKey, container.data(), length, shorter.data(), size - 1) != -1) std::abort();
    for (uint8_t b : shorter)
      if (b != 0x5A) std::abort();
    // One flipped bit in the cipher text or its HMAC is refused.
    container[21 + (ivSeed * 7919u) % (container.size() - 21)] ^= 0x01;
    if (AESStringDecryptWithKey(kKey, container.data(), length, out.data(), out.size()) != -1) std::abort();
  }
}

// The input is the container up to its HMAC (header, IV, cipher text); the HMAC is computed here
// with the key, so that every length byte and block count reach the decryption.
void forged(const uint8_t* data, size_t size, uint8_t capacitySeed) {
  std::vector<uint8_t> container(data, data + size);
  if (container.size() < 21) container.resize(21);
  std::memcpy(container.data(), "AES", 3);
  const size_t cipherLength = container.size() - 21;  // not always whole blocks: that must be refused
  unsigned int macLength = 0;
  uint8_t mac[32];
  HMAC(EVP_sha256(), kKey, sizeof kKey, container.data() + 21, cipherLength, mac, &macLength);
  container.insert(container.end(), mac, mac + macLength);
  size_t capacity = capacitySeed == 0xFF ? cipherLength + 16 : cipherLength * capacitySeed / 254;
  std::vector<uint8_t> out(capacity + 1, 0xC3);
  int64_t length = AESStringDecryptWithKey(kKey, container.data(), static_cast<int64_t>(container.size()),
                                           out.data(), capacity);
  if (length > static_cast<int64_t>(capacity) || out[capacity] != 0xC3) std::abort();
  if (length >= 0 && (cipherLength % 16 != 0 || length > static_cast<int64_t>(cipherLength))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  if (data[0] & 1) {
    roundTrip(data + 2, size - 2, data[1]);
  } else {
    forged(data + 2, size - 2, data[1]);
  }
  return 0;
}
