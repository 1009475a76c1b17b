// Decrypting a level-map-sized container, next to the same work written straight against OpenSSL: once
// with EVP throughout, once with the plain SHA-256 context for the key stretching. The key stretching
// dominates all three.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <benchmark/benchmark.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <cstring>
#include <memory>
#include <vector>

#include "crypto/AESStringCrypt.h"
#include "crypto/AssetPassword.h"

namespace {

// 10240 is a multiple of 16, so the plaintext fills exactly 640 AES blocks and the last one is
// whole.
constexpr size_t kPlainLength = 10 * 1024;

// Input shared by the three benchmarks. The password member is initialised before the constructor
// body runs, which needs it to encrypt; output holds exactly one plaintext, so each iteration
// overwrites it without allocating.
struct Fixture {
  std::vector<uint8_t> password = encodeAssetPassword("Rq7vTm2XpL9d");
  std::vector<uint8_t> container;
  std::vector<uint8_t> output = std::vector<uint8_t>(kPlainLength);

  Fixture() {
    std::vector<uint8_t> plain(kPlainLength);
    // The cast keeps the low 8 bits: 0, 31, 62 and so on to 248, then 279 wraps to 23. As 31 is
    // odd, the pattern repeats only after 256 bytes.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 31);
    container.resize(static_cast<size_t>(AESStringCryptLength(kPlainLength)));
    AESStringCrypt(password.data(), password.size(), plain.data(), kPlainLength, container.data(),
                   container.size());
  }
};

// Built on the first call, which each benchmark makes before its timing loop, so the encryption is
// never timed.
Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// The key starts as the 16 IV bytes followed by 16 zeros, then is replaced 8192 times by
// SHA-256(key, password). Each round needs the previous digest, so the rounds can't run in
// parallel. The caller's context is reused, which avoids an allocation per round.
void stretchWithEvp(const EVP_MD* md, EVP_MD_CTX* context, const std::vector<uint8_t>& password,
                    const uint8_t* iv, uint8_t key[32]) {
  std::memset(key, 0, 32);
  std::memcpy(key, iv, 16);
  for (int round = 0; round < 8192; ++round) {
    EVP_DigestInit_ex2(context, md, nullptr);
    EVP_DigestUpdate(context, key, 32);
    EVP_DigestUpdate(context, password.data(), password.size());
    // Writing over key is fine here, since the update above has already absorbed the old value.
    EVP_DigestFinal_ex(context, key, nullptr);
  }
}

// Must derive the same key as stretchWithEvp, or the MAC check in decryptAndVerify fails. Only the
// hashing calls differ, with the context on the stack.
void stretchWithSha256(const std::vector<uint8_t>& password, const uint8_t* iv, uint8_t key[32]) {
  std::memset(key, 0, 32);
  std::memcpy(key, iv, 16);
  SHA256_CTX context;
  for (int round = 0; round < 8192; ++round) {
    SHA256_Init(&context);
    SHA256_Update(&context, key, 32);
    SHA256_Update(&context, password.data(), password.size());
    SHA256_Final(key, &context);
  }
}

// One-shot CBC decryption of every block and a one-shot HMAC: the least the container format needs.
int64_t decryptAndVerify(const EVP_CIPHER* cipher, const EVP_MD* md, const uint8_t key[32],
                         const std::vector<uint8_t>& container, uint8_t* output) {
  // Layout read here: last-block length at byte 4, IV at 5 to 20, ciphertext from 21, and a
  // 32-byte MAC at the end. The fixed parts take 21 + 32 = 53 bytes.
  const uint8_t* cipherText = container.data() + 21;
  const int cipherLength = static_cast<int>(container.size()) - 53;
  uint8_t mac[32];
  unsigned int macLength = 0;
  HMAC(md, key, 32, cipherText, static_cast<size_t>(cipherLength), mac, &macLength);
  // The MAC is checked before anything is decrypted; -1 can't equal the plaintext length, so the
  // caller reports an error.
  if (CRYPTO_memcmp(mac, cipherText + cipherLength, 32) != 0) return -1;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                          &EVP_CIPHER_CTX_free);
  int written = 0;
  int finalWritten = 0;
  EVP_DecryptInit_ex2(context.get(), cipher, key, container.data() + 5, nullptr);
  // The length comes from byte 4, not from padding. With padding left on, OpenSSL would hold back
  // the last block and reject it unless it ended in valid padding bytes.
  EVP_CIPHER_CTX_set_padding(context.get(), 0);
  EVP_DecryptUpdate(context.get(), output, &written, cipherText, cipherLength);
  EVP_DecryptFinal_ex(context.get(), output + written, &finalWritten);
  const int lastLength = container[4];
  // Zero means a full last block. With 32 ciphertext bytes and a last length of 4, the result is
  // 32 - 16 + 4 = 20.
  return lastLength == 0 ? cipherLength : cipherLength - 16 + lastLength;
}

void BM_AESStringDecrypt10KB(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    const int64_t length =
        AESStringDecrypt(f.password.data(), f.password.size(), f.container.data(),
                         static_cast<int64_t>(f.container.size()), f.output.data(), f.output.size());
    benchmark::DoNotOptimize(length);
    if (length != static_cast<int64_t>(kPlainLength)) state.SkipWithError("decryption failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPlainLength));
}
BENCHMARK(BM_AESStringDecrypt10KB)->Unit(benchmark::kMicrosecond);

void BM_OpensslEvpFloor10KB(benchmark::State& state) {
  Fixture& f = fixture();
  // Fetched once outside the loop, so the algorithm lookup isn't timed; the matching frees follow
  // the loop.
  EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  EVP_MD_CTX* digest = EVP_MD_CTX_new();
  for (auto _ : state) {
    uint8_t key[32];
    stretchWithEvp(md, digest, f.password, f.container.data() + 5, key);
    const int64_t length = decryptAndVerify(cipher, md, key, f.container, f.output.data());
    benchmark::DoNotOptimize(length);
    if (length != static_cast<int64_t>(kPlainLength)) state.SkipWithError("decryption failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPlainLength));
  EVP_MD_CTX_free(digest);
  EVP_CIPHER_free(cipher);
  EVP_MD_free(md);
}
BENCHMARK(BM_OpensslEvpFloor10KB)->Unit(benchmark::kMicrosecond);

// Only the key stretching leaves EVP; the HMAC and the AES step are those of the EVP benchmark, so
// the gap between the two is the cost of EVP's hashing calls.
void BM_OpensslSha256Floor10KB(benchmark::State& state) {
  Fixture& f = fixture();
  EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  for (auto _ : state) {
    uint8_t key[32];
    stretchWithSha256(f.password, f.container.data() + 5, key);
    const int64_t length = decryptAndVerify(cipher, md, key, f.container, f.output.data());
    benchmark::DoNotOptimize(length);
    if (length != static_cast<int64_t>(kPlainLength)) state.SkipWithError("decryption failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPlainLength));
  EVP_CIPHER_free(cipher);
  EVP_MD_free(md);
}
BENCHMARK(BM_OpensslSha256Floor10KB)->Unit(benchmark::kMicrosecond);

}  // namespace
