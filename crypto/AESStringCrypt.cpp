// The key stretching hashes 8192 short messages, so it uses the plain SHA-256 context: OpenSSL 3's
// EVP_DigestInit re-creates its provider context on every call, which makes it about twice as slow and
// allocates once a round. The plain context is marked deprecated in OpenSSL 3 but is still shipped.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "crypto/AESStringCrypt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr int64_t kBlockLength = 16;
constexpr int64_t kMacLength = 32;
constexpr int64_t kIvOffset = 5;
// EVP counts bytes in int: large buffers go through in chunks of whole blocks.
constexpr int64_t kChunkLength = int64_t{1} << 20;

// Fetched once per process instead of implicitly on every call.
const EVP_MD* sha256() {
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return md;
}

const EVP_CIPHER* aes256Cbc() {
  static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  return cipher;
}

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Key material is wiped however the operation ends.
struct Key {
  ~Key() { OPENSSL_cleanse(bytes, sizeof bytes); }
  uint8_t bytes[32];
};

bool validPassword(const uint8_t* password, size_t passwordLength) {
  return password != nullptr || passwordLength == 0;
}

bool hmacSha256(const Key& key, const uint8_t* data, int64_t length, uint8_t mac[kMacLength]) {
  unsigned int macLength = 0;
  return sha256() != nullptr &&
         HMAC(sha256(), key.bytes, sizeof key.bytes, data, static_cast<size_t>(length), mac, &macLength) !=
             nullptr &&
         macLength == kMacLength;
}

// A CBC context with padding off: the container keeps the plain-text length in its header instead.
CipherContext cbcContext(const Key& key, const uint8_t* iv, bool encrypt) {
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context || aes256Cbc() == nullptr ||
      EVP_CipherInit_ex2(context.get(), aes256Cbc(), key.bytes, iv, encrypt ? 1 : 0, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
    return nullptr;
  }
  return context;
}

// Runs whole blocks through the chain; with padding off, every block comes out at once.
bool cbcBlocks(EVP_CIPHER_CTX* context, const uint8_t* in, int64_t length, uint8_t* out) {
  while (length > 0) {
    const int chunk = static_cast<int>(std::min(length, kChunkLength));
    int written = 0;
    if (EVP_CipherUpdate(context, out, &written, in, chunk) != 1 || written != chunk) return false;
    in += chunk;
    out += chunk;
    length -= chunk;
  }
  return true;
}

}  // namespace

bool AESStringDeriveKey(const uint8_t* password, size_t passwordLength, const uint8_t iv[16],
                        uint8_t key[32]) {
  if (!validPassword(password, passwordLength) || iv == nullptr || key == nullptr) return false;
  uint8_t buffer[SHA256_DIGEST_LENGTH] = {};
  std::memcpy(buffer, iv, 16);
  SHA256_CTX context;
  bool ok = true;
  for (int round = 0; ok && round < kAESStringKeyRounds; ++round) {
    ok = SHA256_Init(&context) == 1 && SHA256_Update(&context, buffer, sizeof buffer) == 1 &&
         SHA256_Update(&context, password, passwordLength) == 1 && SHA256_Final(buffer, &context) == 1;
  }
  if (ok) std::memcpy(key, buffer, sizeof buffer);
  OPENSSL_cleanse(buffer, sizeof buffer);
  OPENSSL_cleanse(&context, sizeof context);
  return ok;
}

int64_t AESStringCryptLength(int64_t plainLength) {
  if (plainLength < 0 || plainLength > std::numeric_limits<int64_t>::max() - kAESStringMinimumLength - 15) {
    return -1;
  }
  return kAESStringMinimumLength + (plainLength + 15) / kBlockLength * kBlockLength;
}

namespace {

// The checks that need no key: the magic, whole blocks, a sane length byte and room for the plain
// text. The plain text's length, or -1.
int64_t checkedPlainLength(const uint8_t* input, int64_t inputLength, const uint8_t* output,
                           size_t outputCapacity) {
  if (input == nullptr || inputLength < kAESStringMinimumLength || std::memcmp(input, "AES", 3) != 0) return -1;
  const int64_t cipherLength = inputLength - kAESStringMinimumLength;
  if (cipherLength % kBlockLength != 0) return -1;
  const int64_t lastLength = input[4];
  if (lastLength >= kBlockLength) return -1;
  // Without blocks there is nothing for the length byte to cut: the plain text is empty.
  const int64_t plainLength =
      cipherLength == 0 ? 0 : lastLength == 0 ? cipherLength : cipherLength - kBlockLength + lastLength;
  if (static_cast<uint64_t>(plainLength) > outputCapacity || (plainLength > 0 && output == nullptr)) {
    return -1;
  }
  return plainLength;
}

int64_t decryptChecked(const Key& key, const uint8_t* input, int64_t inputLength, int64_t plainLength,
                       uint8_t* output) {
  const int64_t cipherLength = inputLength - kAESStringMinimumLength;
  const uint8_t* iv = input + kIvOffset;
  const uint8_t* cipherText = input + kAESStringHeaderLength;
  // Authenticate first, so that nothing unauthenticated ever reaches the caller's buffer.
  uint8_t mac[kMacLength];
  if (!hmacSha256(key, cipherText, cipherLength, mac) ||
      CRYPTO_memcmp(mac, cipherText + cipherLength, kMacLength) != 0) {
    return -1;
  }
  if (cipherLength == 0) return 0;

  CipherContext context = cbcContext(key, iv, false);
  if (!context) return -1;
  // The last block may be cut short by the length byte, so it is decrypted aside.
  const int64_t leadingLength = cipherLength - kBlockLength;
  uint8_t lastBlock[kBlockLength];
  const bool ok = cbcBlocks(context.get(), cipherText, leadingLength, output) &&
                  cbcBlocks(context.get(), cipherText + leadingLength, kBlockLength, lastBlock);
  if (ok) std::memcpy(output + leadingLength, lastBlock, static_cast<size_t>(plainLength - leadingLength));
  OPENSSL_cleanse(lastBlock, sizeof lastBlock);
  return ok ? plainLength : -1;
}

int64_t cryptWithKey(const Key& key, const uint8_t iv[kBlockLength], const uint8_t* input, int64_t inputLength,
                     uint8_t* output) {
  CipherContext context = cbcContext(key, iv, true);
  if (!context) return -1;
  const int64_t containerLength = AESStringCryptLength(inputLength);
  const int64_t tailLength = inputLength % kBlockLength;
  const int64_t leadingLength = inputLength - tailLength;
  const int64_t cipherLength = containerLength - kAESStringMinimumLength;
  uint8_t* cipherText = output + kAESStringHeaderLength;
  bool ok = cbcBlocks(context.get(), input, leadingLength, cipherText);
  if (ok && tailLength != 0) {
    // The reader discards the tail of a short last block, so its filling is arbitrary: zeros.
    uint8_t lastBlock[kBlockLength] = {};
    std::memcpy(lastBlock, input + leadingLength, static_cast<size_t>(tailLength));
    ok = cbcBlocks(context.get(), lastBlock, kBlockLength, cipherText + leadingLength);
    OPENSSL_cleanse(lastBlock, sizeof lastBlock);
  }
  if (!ok || !hmacSha256(key, cipherText, cipherLength, cipherText + cipherLength)) return -1;

  std::memcpy(output, "AES", 3);
  output[3] = 0;
  output[4] = static_cast<uint8_t>(tailLength);
  std::memcpy(output + kIvOffset, iv, kBlockLength);
  return containerLength;
}

bool cryptArgumentsValid(const uint8_t* input, int64_t inputLength, const uint8_t* output, size_t outputCapacity) {
  const int64_t containerLength = AESStringCryptLength(inputLength);
  return containerLength >= 0 && (input != nullptr || inputLength == 0) && output != nullptr &&
         static_cast<uint64_t>(containerLength) <= outputCapacity;
}

}  // namespace

int64_t AESStringDecrypt(const uint8_t* password, size_t passwordLength, const uint8_t* input,
                         int64_t inputLength, uint8_t* output, size_t outputCapacity) {
  if (!validPassword(password, passwordLength)) return -1;
  const int64_t plainLength = checkedPlainLength(input, inputLength, output, outputCapacity);
  if (plainLength < 0) return -1;
  Key key;
  if (!AESStringDeriveKey(password, passwordLength, input + kIvOffset, key.bytes)) return -1;
  return decryptChecked(key, input, inputLength, plainLength, output);
}

int64_t AESStringDecryptWithKey(const uint8_t keyBytes[32], const uint8_t* input, int64_t inputLength,
                                uint8_t* output, size_t outputCapacity) {
  if (keyBytes == nullptr) return -1;
  const int64_t plainLength = checkedPlainLength(input, inputLength, output, outputCapacity);
  if (plainLength < 0) return -1;
  Key key;
  std::memcpy(key.bytes, keyBytes, sizeof key.bytes);
  return decryptChecked(key, input, inputLength, plainLength, output);
}

int64_t AESStringCrypt(const uint8_t* password, size_t passwordLength, const uint8_t* input,
                       int64_t inputLength, uint8_t* output, size_t outputCapacity) {
  if (!cryptArgumentsValid(input, inputLength, output, outputCapacity) || !validPassword(password, passwordLength)) {
    return -1;
  }
  uint8_t iv[kBlockLength];
  Key key;
  if (RAND_bytes(iv, sizeof iv) != 1 || !AESStringDeriveKey(password, passwordLength, iv, key.bytes)) {
    return -1;
  }
  return cryptWithKey(key, iv, input, inputLength, output);
}

int64_t AESStringCryptWithKey(const uint8_t keyBytes[32], const uint8_t iv[16], const uint8_t* input,
                              int64_t inputLength, uint8_t* output, size_t outputCapacity) {
  if (keyBytes == nullptr || iv == nullptr || !cryptArgumentsValid(input, inputLength, output, outputCapacity)) {
    return -1;
  }
  Key key;
  std::memcpy(key.bytes, keyBytes, sizeof key.bytes);
  return cryptWithKey(key, iv, input, inputLength, output);
}
