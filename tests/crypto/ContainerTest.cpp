/*
 * Tests password-based encryption of byte strings into a self-contained container and back. A
 * container holds "AES", a version byte, a byte for the length of the last block, a 16-byte IV,
 * the cipher text in 16-byte blocks and a 32-byte HMAC-SHA256 of that cipher text. Encryption
 * stretches password and IV into a key; decryption derives the same key again from the IV it
 * reads. The tests edit containers at these offsets; a rejected one yields -1 and must leave the
 * output buffer as it was.
 */
#include <gtest/gtest.h>
#include <openssl/hmac.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "tests/crypto/CryptoTestSupport.h"

namespace {

using cryptotest::Bytes;
using cryptotest::decrypt;
using cryptotest::encrypt;
using cryptotest::gamePassword;
using cryptotest::patternBytes;

// The 53 fixed bytes are 5 of header, 16 of IV and 32 of HMAC. For 33 bytes, (33 + 15) / 16 is 3,
// so 53 + 48 = 101; an empty text has no block and gives 53.
int64_t expectedContainerLength(size_t plainLength) {
  return 53 + 16 * static_cast<int64_t>((plainLength + 15) / 16);
}

// Re-signs a container whose cipher text was edited, so that only the structure checks can reject it.
void resign(Bytes& container) {
  uint8_t key[32];
  ASSERT_TRUE(AESStringDeriveKey(gamePassword().data(), gamePassword().size(), container.data() + 5, key));
  // The container must hold at least the 53 fixed bytes, or this unsigned subtraction wraps round.
  const size_t cipherLength = container.size() - 53;
  unsigned int macLength = 0;
  ASSERT_NE(HMAC(EVP_sha256(), key, sizeof key, container.data() + 21, cipherLength,
                 container.data() + 21 + cipherLength, &macLength),
            nullptr);
}

TEST(Container, LayoutFollowsThePlainTextLength) {
  struct Case {
    size_t plainLength;
    size_t containerLength;
    uint8_t lastBlockLength;
  };
  // A full last block is recorded as 0, not 16, so 16 and 32 bytes share the length byte of the
  // empty text and the number of blocks tells them apart.
  for (const Case& c : {Case{0, 53, 0}, Case{1, 69, 1}, Case{15, 69, 15}, Case{16, 69, 0}, Case{32, 85, 0},
                        Case{33, 101, 1}}) {
    SCOPED_TRACE(c.plainLength);
    const Bytes container = encrypt(patternBytes(c.plainLength));
    ASSERT_EQ(container.size(), c.containerLength);
    EXPECT_EQ(AESStringCryptLength(static_cast<int64_t>(c.plainLength)),
              static_cast<int64_t>(c.containerLength));
    EXPECT_EQ(0, std::memcmp(container.data(), "AES", 3));
    EXPECT_EQ(container[3], 0);
    EXPECT_EQ(container[4], c.lastBlockLength);
  }
}

TEST(Container, RoundTripsEveryLength) {
  std::vector<size_t> lengths;
  for (size_t length = 0; length <= 48; ++length) lengths.push_back(length);
  for (size_t length : {255u, 1000u, 10239u, 204799u}) lengths.push_back(length);
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    const Bytes plain = patternBytes(length, static_cast<uint8_t>(length));
    const Bytes container = encrypt(plain);
    EXPECT_EQ(static_cast<int64_t>(container.size()), expectedContainerLength(length));
    // The capacity is the bare plain length, although the last block decrypts to 16 bytes: for 33
    // bytes, 15 filler bytes must not land in the guard area.
    const auto result = decrypt(container, gamePassword(), length);
    EXPECT_EQ(result.length, static_cast<int64_t>(length));
    EXPECT_EQ(result.plain, plain);
    EXPECT_TRUE(result.guardIntact);
  }
}

TEST(Container, AnyPasswordBytesServe) {
  // Empty, and longer than a hash block, so that the stretching hashes several blocks a round.
  const Bytes plain = patternBytes(50);
  for (const Bytes& password : {Bytes{}, patternBytes(100, 3)}) {
    SCOPED_TRACE(password.size());
    const Bytes container = encrypt(plain, password);
    EXPECT_EQ(decrypt(container, password).plain, plain);
    EXPECT_EQ(decrypt(container, gamePassword()).length, -1);
  }
}

TEST(Container, EveryContainerGetsItsOwnIv) {
  const Bytes plain = patternBytes(40);
  const Bytes first = encrypt(plain);
  const Bytes second = encrypt(plain);
  EXPECT_NE(Bytes(first.begin() + 5, first.begin() + 21), Bytes(second.begin() + 5, second.begin() + 21));
  EXPECT_EQ(decrypt(first).plain, plain);
  EXPECT_EQ(decrypt(second).plain, plain);
}

TEST(Container, KeyStretchingMatchesAnIndependentComputation) {
  // Computed outside this code base: 8192 rounds of `openssl dgst -sha256 -binary` over buffer || password
  // in a shell loop, agreeing with Python's hashlib.
  uint8_t iv[16];
  for (int i = 0; i < 16; ++i) iv[i] = static_cast<uint8_t>(i);
  uint8_t key[32];
  ASSERT_TRUE(AESStringDeriveKey(gamePassword().data(), gamePassword().size(), iv, key));
  // Round trips cannot notice a changed stretching, since both directions would change together.
  // This constant does notice it, and with a different key containers already written would no
  // longer open.
  EXPECT_EQ(cryptotest::hex(key, sizeof key),
            "800ca89aecb0a5021b12c409e2998b28fce308fe1524e810224dc21addfdbc55");
}

// Damages one bit at a time in an empty container of 53 bytes and in one of three blocks. The HMAC
// covers the cipher text, yet a flipped IV bit fails as well, because it leads to another key.
TEST(Container, AnyFlippedBitOutsideTheLengthByteIsRejected) {
  // Byte 3 (the version) is not read and byte 4 (the length) is not authenticated: both are tested apart.
  for (size_t plainLength : {0u, 33u}) {
    const Bytes container = encrypt(patternBytes(plainLength));
    for (size_t offset = 0; offset < container.size(); ++offset) {
      if (offset == 3 || offset == 4) continue;
      for (int bit = 0; bit < 8; ++bit) {
        Bytes damaged = container;
        damaged[offset] ^= static_cast<uint8_t>(1 << bit);
        const auto result = decrypt(damaged);
        ASSERT_EQ(result.length, -1) << "plain " << plainLength << ", offset " << offset << ", bit " << bit;
        ASSERT_TRUE(result.untouched) << "plain " << plainLength << ", offset " << offset << ", bit " << bit;
      }
    }
  }
}

TEST(Container, VersionByteIsNotChecked) {
  const Bytes plain = patternBytes(33);
  for (uint8_t version : std::initializer_list<uint8_t>{1, 2, 255}) {
    Bytes container = encrypt(plain);
    container[3] = version;
    EXPECT_EQ(decrypt(container).plain, plain) << int{version};
  }
}

TEST(Container, WrongPasswordIsRejected) {
  const Bytes container = encrypt(patternBytes(100));
  Bytes terminated = gamePassword();
  terminated.insert(terminated.end(), {0, 0});
  const std::string ascii = "Rq7vTm2XpL9d";
  for (const Bytes& password :
       {encodeAssetPassword("Rq7vTm2XpL9e"), Bytes(ascii.begin(), ascii.end()), Bytes{}, terminated}) {
    const auto result = decrypt(container, password, 1000);
    EXPECT_EQ(result.length, -1);
    EXPECT_TRUE(result.untouched);
  }
}

TEST(Container, PlainTextMustFitTheOutputCapacity) {
  for (size_t length : {1u, 16u, 33u, 10239u, 10240u}) {
    SCOPED_TRACE(length);
    const Bytes plain = patternBytes(length);
    const Bytes container = encrypt(plain);
    const auto exact = decrypt(container, gamePassword(), length);
    EXPECT_EQ(exact.plain, plain);
    EXPECT_TRUE(exact.guardIntact);
    // One byte too few must be refused before anything is written; for a length of 1 this means a
    // capacity of 0.
    const auto short_ = decrypt(container, gamePassword(), length - 1);
    EXPECT_EQ(short_.length, -1);
    EXPECT_TRUE(short_.untouched);
  }
  // The game's map buffer holds 10 239 bytes of text before its terminator.
  EXPECT_EQ(decrypt(encrypt(patternBytes(10240)), gamePassword(), 10239).length, -1);
  // Zero is a successful result, distinct from -1, and needs no room.
  EXPECT_EQ(decrypt(encrypt({}), gamePassword(), 0).length, 0);
}

TEST(Container, LengthByteIsTrustedOnlyWithinTheLastBlock) {
  const Bytes plain = patternBytes(32);
  const Bytes container = encrypt(plain);
  // Not covered by the HMAC, so a length within the block shortens the plain text.
  for (uint8_t lastLength : std::initializer_list<uint8_t>{1, 5, 15}) {
    Bytes edited = container;
    edited[4] = lastLength;
    // The unedited byte is 0, for a full last block. With 5, the first block counts whole and the
    // second gives 5 bytes: 16 + 5 = 21.
    EXPECT_EQ(decrypt(edited).plain, Bytes(plain.begin(), plain.begin() + 16 + lastLength));
  }
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  // The range starts at 16 because a full block is written as 0.
  for (int lastLength = 16; lastLength <= 255; ++lastLength) {
    Bytes edited = container;
    edited[4] = static_cast<uint8_t>(lastLength);
    const auto result = decrypt(edited, gamePassword(), 1024);
    ASSERT_EQ(result.length, -1) << lastLength;
    ASSERT_TRUE(result.untouched) << lastLength;
  }
  // Without blocks there is no last block to take bytes from: an authentic empty container is
  // empty whatever its length byte says.
  for (uint8_t lastLength : std::initializer_list<uint8_t>{1, 15}) {
    Bytes empty = encrypt({});
    empty[4] = lastLength;
    EXPECT_EQ(decrypt(empty, gamePassword(), 64).length, 0);
  }
}

TEST(Container, MalformedContainersAreRejected) {
  const Bytes container = encrypt(patternBytes(33));
  // Cutting to 53, 69 or 85 bytes leaves a valid size for zero, one or two blocks. There the HMAC
  // has to fail, because the last 32 bytes are no longer the ones computed for that cipher text.
  for (size_t length = 0; length < container.size(); ++length) {
    const auto result = decrypt(Bytes(container.begin(), container.begin() + static_cast<std::ptrdiff_t>(length)));
    ASSERT_EQ(result.length, -1) << "truncated to " << length;
    ASSERT_TRUE(result.untouched) << "truncated to " << length;
  }

  // Cipher text that is not a whole number of blocks, with an HMAC that matches it.
  for (int extra : {-1, 1, 15}) {
    Bytes odd = container;
    if (extra < 0) {
      odd.erase(odd.begin() + 21);
    } else {
      odd.insert(odd.begin() + 21, static_cast<size_t>(extra), 0x5A);
    }
    // Without a matching HMAC the container would be refused for that alone, and the block-size
    // check would go untested.
    resign(odd);
    const auto result = decrypt(odd);
    EXPECT_EQ(result.length, -1) << extra;
    EXPECT_TRUE(result.untouched) << extra;
  }

  // The third one starts with a zero byte, which memcpy copies like any other where a string copy
  // would stop.
  for (const char* magic : {"aes", "AEZ", "\0ES"}) {
    Bytes wrong = container;
    std::memcpy(wrong.data(), magic, 3);
    EXPECT_EQ(decrypt(wrong).length, -1) << magic;
  }

  const Bytes password = gamePassword();
  uint8_t out[64];
  EXPECT_EQ(AESStringDecrypt(password.data(), password.size(), nullptr, 101, out, sizeof out), -1);
  EXPECT_EQ(AESStringDecrypt(password.data(), password.size(), container.data(), -1, out, sizeof out), -1);
  EXPECT_EQ(AESStringDecrypt(password.data(), password.size(), container.data(), 101, nullptr, 64), -1);
}

TEST(Container, EncryptionNeedsRoomForTheWholeContainer) {
  const Bytes plain = patternBytes(33);
  const Bytes password = gamePassword();
  // The buffer is one byte larger than the capacity passed first, so a write beyond that capacity
  // would show up in the comparison instead of damaging memory.
  Bytes out(101, 0xA5);
  EXPECT_EQ(AESStringCrypt(password.data(), password.size(), plain.data(), 33, out.data(), 100), -1);
  EXPECT_EQ(out, Bytes(101, 0xA5));
  EXPECT_EQ(AESStringCrypt(password.data(), password.size(), plain.data(), 33, out.data(), 101), 101);
  EXPECT_EQ(AESStringCrypt(password.data(), password.size(), nullptr, 33, out.data(), 101), -1);
  EXPECT_EQ(AESStringCrypt(password.data(), password.size(), plain.data(), -1, out.data(), 101), -1);
  EXPECT_EQ(AESStringCryptLength(-1), -1);
  // Rounding up and adding 53 to the largest int64_t would overflow; the answer is -1 instead of a
  // wrapped length.
  EXPECT_EQ(AESStringCryptLength(std::numeric_limits<int64_t>::max()), -1);
}

}  // namespace
