// The encrypted container that level maps and the stage table are shipped in: the AES Crypt stream
// format, version 0 layout, over whole buffers in memory.
//
//   offset 0      "AES"
//   offset 3      version (0 when written; not checked when read)
//   offset 4      plain-text length modulo 16 (0 = last block full)
//   offset 5      16-byte CBC initialisation vector
//   offset 21     cipher text, whole 16-byte AES-256-CBC blocks (possibly none)
//   last 32 bytes HMAC-SHA256 of the cipher text alone
//
// One 32-byte key serves both AES and the HMAC. It is stretched from the password: start from the IV
// followed by 16 zero bytes, then 8192 times replace it by SHA-256(key || password). The password is an
// opaque byte string (the game passes UTF-16LE, see AssetPassword.h).
//
// Every failure returns -1 and prints nothing. Input and output must not overlap.
#pragma once

#include <cstddef>
#include <cstdint>

// Smallest container: header, IV and the HMAC of an empty cipher text.
inline constexpr int64_t kAESStringHeaderLength = 21;
inline constexpr int64_t kAESStringMinimumLength = kAESStringHeaderLength + 32;
inline constexpr int kAESStringKeyRounds = 8192;

// Decrypts the container `input` into `output` and returns the plain-text length. Fails when the container
// is malformed, the HMAC does not match (wrong password or damaged data), or the plain text would not fit
// in `outputCapacity` bytes. The HMAC is checked before anything is written, so a rejected container leaves
// `output` untouched; nothing is ever written past `outputCapacity`. No terminator is appended.
int64_t AESStringDecrypt(const uint8_t* password, size_t passwordLength, const uint8_t* input,
                         int64_t inputLength, uint8_t* output, size_t outputCapacity);

// Encrypts `input` into a new container with a random IV and returns the container's length, which is
// AESStringCryptLength(inputLength); fails when `outputCapacity` is smaller than that.
int64_t AESStringCrypt(const uint8_t* password, size_t passwordLength, const uint8_t* input,
                       int64_t inputLength, uint8_t* output, size_t outputCapacity);

// The length of the container for a plain text of `plainLength` bytes: 53 + 16 * ceil(plainLength / 16),
// or -1 for a negative or unrepresentable length.
int64_t AESStringCryptLength(int64_t plainLength);

// The same two with a key already stretched for the container's IV (AESStringDeriveKey): the format's
// block and length handling without the cost of the stretching, for tools that open many containers
// under one key and for fuzzing past the authentication. The key must be the one of `iv`.
int64_t AESStringDecryptWithKey(const uint8_t key[32], const uint8_t* input, int64_t inputLength,
                                uint8_t* output, size_t outputCapacity);
int64_t AESStringCryptWithKey(const uint8_t key[32], const uint8_t iv[16], const uint8_t* input,
                              int64_t inputLength, uint8_t* output, size_t outputCapacity);

// The key stretching on its own, for cross-checks against other tools. Returns false when the hash fails.
bool AESStringDeriveKey(const uint8_t* password, size_t passwordLength, const uint8_t iv[16],
                        uint8_t key[32]);
