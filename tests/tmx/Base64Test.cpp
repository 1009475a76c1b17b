#include <gtest/gtest.h>

#include <string>

#include "engine/base/Base64.h"

namespace {

using engine::base64Decode;

std::vector<uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

struct DecodeCase {
  const char* label;
  std::string_view input;
  std::string_view output;
};

TEST(Base64Test, DecodesPaddedUnpaddedAndSpacedText) {
  const DecodeCase cases[] = {
      {"empty", "", ""},
      {"one full group", "TWFu", "Man"},
      {"one padding character", "TWE=", "Ma"},
      {"two padding characters", "TQ==", "M"},
      {"padding left out after three", "TWE", "Ma"},
      {"padding left out after two", "TQ", "M"},
      {"several groups", "TWFueSBtZW4=", "Many men"},
      {"indented as Tiled writes it", "\n   TWFu\n  ", "Man"},
      {"line breaks and tabs inside", "TW\r\nF\tu TQ\n=\n=", "ManM"},
      {"white space only", " \n\t ", ""},
      {"the two symbols", "+/+/", "\xfb\xff\xbf"},
      {"zero bytes", "AAAA", std::string_view("\0\0\0", 3)},
  };
  for (const DecodeCase& c : cases) {
    std::optional<std::vector<uint8_t>> decoded = base64Decode(c.input);
    ASSERT_TRUE(decoded.has_value()) << c.label;
    EXPECT_EQ(*decoded, bytes(c.output)) << c.label;
  }
}

TEST(Base64Test, EveryAlphabetCharacterHasItsValue) {
  // The alphabet in order encodes the 6-bit values 0 to 63 one after another.
  std::optional<std::vector<uint8_t>> decoded =
      base64Decode("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
  const std::vector<uint8_t> expected = {
      0x00, 0x10, 0x83, 0x10, 0x51, 0x87, 0x20, 0x92, 0x8b, 0x30, 0xd3, 0x8f, 0x41, 0x14, 0x93, 0x51,
      0x55, 0x97, 0x61, 0x96, 0x9b, 0x71, 0xd7, 0x9f, 0x82, 0x18, 0xa3, 0x92, 0x59, 0xa7, 0xa2, 0x9a,
      0xab, 0xb2, 0xdb, 0xaf, 0xc3, 0x1c, 0xb3, 0xd3, 0x5d, 0xb7, 0xe3, 0x9e, 0xbb, 0xf3, 0xdf, 0xbf};
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, expected);
}

TEST(Base64Test, RejectsMalformedText) {
  const std::string_view cases[] = {
      "TW!u",                        // not in the alphabet
      "TWFu-_",                      // the URL-safe alphabet is a different encoding
      std::string_view("TW\0u", 4),  // an embedded zero byte
      "TWF\xc3\xa9",                 // non-ASCII
      "T",                           // a lone character carries only six bits
      "TWFuT",                       // the same after a full group
      "TQ=",                         // padding that stops short of the group
      "TQ===",                       // too much padding
      "T===",                        // padding after one character
      "=",                           // padding alone
      "TWFu=",                       // padding after a complete group
      "TQ=a",                        // data after padding
      "TQ==TQ==",                    // a second group after padding
  };
  for (std::string_view input : cases) {
    EXPECT_FALSE(base64Decode(input).has_value()) << '"' << std::string(input) << '"';
  }
}

}  // namespace
