/*
 * Checks how a password turns into bytes and which source it is taken from. The encoding tests
 * compare UTF-8 input with the exact UTF-16 bytes expected, and want an empty result for malformed
 * input. The last test changes the process environment, so it goes through a guard that puts the
 * variable back when the test ends.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "crypto/AssetPassword.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(AssetPassword, EncodesAsUtf16LittleEndianWithoutTerminator) {
  struct Case {
    std::string utf8;
    Bytes utf16;
  };
  // U+1F600 minus 0x10000 is 0xF600: its upper ten bits give 0xD83D and its lower ten 0xDE00, each
  // stored low byte first.
  const Case cases[] = {
      {"Rq", {'R', 0, 'q', 0}},
      {"\x7F", {0x7F, 0}},
      {"\xC3\xA9", {0xE9, 0x00}},                      // é, two bytes
      {"\xE2\x82\xAC", {0xAC, 0x20}},                  // €, three bytes
      {"\xEF\xBF\xBF", {0xFF, 0xFF}},                  // U+FFFF
      {"\xF0\x9F\x98\x80", {0x3D, 0xD8, 0x00, 0xDE}},  // U+1F600, a surrogate pair
      {"\xF4\x8F\xBF\xBF", {0xFF, 0xDB, 0xFF, 0xDF}},  // U+10FFFF, the last code point
      {"a\xF0\x90\x80\x80z", {'a', 0, 0x00, 0xD8, 0x00, 0xDC, 'z', 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(encodeAssetPassword(c.utf8), c.utf16) << c.utf8;

  // Twelve ASCII characters give 24 bytes: the last character sits at index 22 and its zero high
  // byte at 23, with no terminator after it.
  const Bytes shipped = encodeAssetPassword("Rq7vTm2XpL9d");
  EXPECT_EQ(shipped.size(), 24u);
  EXPECT_EQ(shipped.back(), 0);
  EXPECT_EQ(shipped[22], 'd');
}

TEST(AssetPassword, MalformedUtf8EncodesToNothing) {
  for (const char* utf8 : {
           "\x80",              // continuation without a lead
           "ab\xC3",            // cut short
           "\xE2\x82",          // cut short
           "\xC3\x28",          // bad continuation
           "\xC0\xAF",          // overlong '/'
           "\xE0\x80\xAF",      // overlong '/'
           "\xED\xA0\x80",      // a surrogate spelt in UTF-8
           "\xF4\x90\x80\x80",  // above U+10FFFF
           "\xF8\x88\x80\x80\x80",
           "\xFF",
       }) {
    EXPECT_TRUE(encodeAssetPassword(utf8).empty()) << utf8;
  }
}

// Puts the variable back on destruction, even when an assertion leaves the test early. The name
// pointer is kept, not copied, so the name must outlive the object.
class EnvironmentVariable {
 public:
  explicit EnvironmentVariable(const char* name) : name_(name) {
    if (const char* value = getenv(name)) saved_ = value;
  }
  ~EnvironmentVariable() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  void set(const char* value) { setenv(name_, value, 1); }
  void unset() { unsetenv(name_); }

 private:
  const char* name_;
  // Holds no value if the variable was unset, which differs from being set to an empty string: the
  // destructor then removes it.
  std::optional<std::string> saved_;
};

TEST(AssetPassword, EnvironmentOverridesTheDefaultUnlessEmpty) {
  EnvironmentVariable variable("BUBBLECORE_ASSET_PASSWORD");
  variable.unset();
  EXPECT_EQ(assetPasswordFromEnvironment(), defaultAssetPassword());
  variable.set("");
  EXPECT_EQ(assetPasswordFromEnvironment(), defaultAssetPassword());
  variable.set("Staging-Pass1");
  EXPECT_EQ(assetPasswordFromEnvironment(), "Staging-Pass1");
  EXPECT_FALSE(defaultAssetPassword().empty());
}

}  // namespace
