// The container's cipher text and HMAC, checked against the openssl command-line tool with the key our
// stretching derives (the stretching itself has a known-answer test).
#include <gtest/gtest.h>

#include <cstring>

#include "tests/crypto/CryptoTestSupport.h"
#include "tests/support/Prerequisite.h"

namespace {

using cryptotest::Bytes;
using cryptotest::hex;
using cryptotest::quote;

// Runs the openssl tool on files in a scratch folder and compares its results with ours in both
// directions. keyFor supplies the key; cbc and hmac each write an input file, run one command and
// read back the output file.
class OpensslCrossCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    BUBBLE_NEEDS(cryptotest::run("openssl version > /dev/null 2>&1") == 0, "no openssl tool");
  }

  static Bytes keyFor(const uint8_t* iv) {
    Bytes key(32);
    EXPECT_TRUE(AESStringDeriveKey(password_.data(), password_.size(), iv, key.data()));
    return key;
  }

  // `openssl enc` over whole blocks, padding off.
  Bytes cbc(const char* direction, const Bytes& in, const Bytes& key, const uint8_t* iv) {
    cryptotest::writeBytes(folder_ / "cbc-in", in);
    // Key and IV go in as hex, which bypasses the tool's own password derivation. Without padding
    // the input has to be a multiple of 16 bytes, or the command fails.
    const std::string command = "openssl enc " + std::string(direction) + " -aes-256-cbc -nopad -K " +
                                hex(key.data(), key.size()) + " -iv " + hex(iv, 16) + " -in " +
                                quote((folder_ / "cbc-in").string()) + " -out " +
                                quote((folder_ / "cbc-out").string());
    // This is an EXPECT because ASSERT needs a void function; if the command fails without leaving
    // an output file, the result is empty.
    EXPECT_EQ(cryptotest::run(command), 0) << command;
    return cryptotest::readBytes(folder_ / "cbc-out");
  }

  Bytes hmac(const uint8_t* data, size_t length, const Bytes& key) {
    cryptotest::writeBytes(folder_ / "mac-in", Bytes(data, data + length));
    const std::string command =
        "openssl dgst -sha256 -binary -mac HMAC -macopt hexkey:" + hex(key.data(), key.size()) + " -out " +
        quote((folder_ / "mac").string()) + " " + quote((folder_ / "mac-in").string());
    EXPECT_EQ(cryptotest::run(command), 0) << command;
    return cryptotest::readBytes(folder_ / "mac");
  }

  static inline const Bytes password_ = cryptotest::gamePassword();
  // Each test gets a new fixture object and so a new folder, which keeps the fixed file names
  // clear of leftovers.
  cryptotest::ScratchFolder folder_;
};

TEST_F(OpensslCrossCheck, OurContainerOpensWithOpenssl) {
  const Bytes plain = cryptotest::patternBytes(100);
  const Bytes container = cryptotest::encrypt(plain, password_);
  ASSERT_EQ(container.size(), 53u + 112u);
  const uint8_t* iv = container.data() + 5;
  const Bytes key = keyFor(iv);
  const Bytes cipherText(container.begin() + 21, container.end() - 32);

  const Bytes decrypted = cbc("-d", cipherText, key, iv);
  // The tool leaves the filler in: 100 bytes take 7 blocks, so 112 come back and the last 12 are
  // not compared.
  ASSERT_EQ(decrypted.size(), 112u);
  EXPECT_EQ(Bytes(decrypted.begin(), decrypted.begin() + 100), plain);
  EXPECT_EQ(hmac(cipherText.data(), cipherText.size(), key), Bytes(container.end() - 32, container.end()));
}

TEST_F(OpensslCrossCheck, ContainerMadeWithOpensslDecrypts) {
  const Bytes plain = cryptotest::patternBytes(40, 9);
  uint8_t iv[16];
  for (int i = 0; i < 16; ++i) iv[i] = static_cast<uint8_t>(0xF0 + i);
  const Bytes key = keyFor(iv);
  Bytes padded = plain;
  // Filler of 0x77 shows that decryption goes by the length byte and attaches no meaning to the
  // filler.
  padded.resize(48, 0x77);
  const Bytes cipherText = cbc("-e", padded, key, iv);
  ASSERT_EQ(cipherText.size(), 48u);

  // 40 % 16 is 8: two whole blocks and 8 bytes of the third make 40 again.
  Bytes container = {'A', 'E', 'S', 0, 40 % 16};
  container.insert(container.end(), iv, iv + 16);
  container.insert(container.end(), cipherText.begin(), cipherText.end());
  const Bytes mac = hmac(cipherText.data(), cipherText.size(), key);
  container.insert(container.end(), mac.begin(), mac.end());

  const auto result = cryptotest::decrypt(container, password_, 40);
  EXPECT_EQ(result.length, 40);
  EXPECT_EQ(result.plain, plain);
}

}  // namespace
