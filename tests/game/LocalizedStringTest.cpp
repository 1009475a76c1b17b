// The line rules of the text files, and the lookup with its fallback to the key.
#include <gtest/gtest.h>

#include "Classes/services/LocalizedString.h"
#include "engine/platform/Device.h"
#include "tests/support/GameEnvironment.h"

namespace {

TEST(LocalizedText, LineRules) {
  struct Case {
    const char* line;
    const char* key;    // nullptr: the line defines nothing
    const char* text;
  } cases[] = {
      {"\"START\" = \"Start\";", "START", "Start"},
      {"\"a\"=\"b\";", "a", "b"},
      {"ab=cd", "a", "cd"},
      {"\"two\" = \"one\\nline\";", "two", "one\nline"},
      {"\"url\" = \"http://example.org\";", "url", "http://example.org"},
      {"\"x\" = \"y\"; //// comment", nullptr, nullptr},
      {"/* \"c\" = \"d\"; */", nullptr, nullptr},
      {"no equals sign here", nullptr, nullptr},
      {"\t\"tabbed\" =\t\"t\" ;", "tabbed", "t\" "},
      {"\"empty\" = \"\";", "empty", ""},
  };
  for (const auto& c : cases) {
    auto pairs = parseLocalizedText(std::string(c.line) + "\n");
    if (!c.key) {
      EXPECT_TRUE(pairs.empty()) << c.line;
      continue;
    }
    ASSERT_EQ(pairs.size(), 1u) << c.line;
    EXPECT_EQ(pairs[0].first, c.key) << c.line;
    EXPECT_EQ(pairs[0].second, c.text) << c.line;
  }
}

TEST(LocalizedText, FirstDefinitionWinsAndTheLastByteIsNotRead) {
  auto pairs = parseLocalizedText("\"k\" = \"first\";\n\"k\" = \"second\";\n\"end\" = \"x\";X");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].second, "first");
  EXPECT_EQ(pairs[1].second, "x");  // the trailing "X" is the unread last byte
}

TEST(LocalizedString, LooksUpTheDeviceLanguageAndFallsBackToTheKey) {
  GameEnvironment env;
  env.assets().write("share/local/Localized_en", "\"START\" = \"Start\";\n\"blank\" = \"\";\n");
  engine::setDeviceLanguage("en");
  EXPECT_STREQ(LocalizedString("START", nullptr), "Start");
  EXPECT_STREQ(LocalizedString("missing_key", nullptr), "missing_key");
  EXPECT_STREQ(LocalizedString("blank", nullptr), "blank");
  // The cache answers for the rest of the process, whatever the file becomes.
  env.assets().write("share/local/Localized_en", "\"START\" = \"Go\";\n");
  EXPECT_STREQ(LocalizedString("START", nullptr), "Start");
}

TEST(LocalizedString, FormatsOneNumberAndNeverAnyOtherConversion) {
  GameEnvironment env;
  // Missing keys stand for themselves, so they serve as formats here.
  EXPECT_EQ(formatLocalized("Level %d cleared!", 12), "Level 12 cleared!");
  EXPECT_EQ(formatLocalized("%d of %d %s 100%% %n", -3), "-3 of %d %s 100% %n");
  EXPECT_EQ(formatLocalized("no number%", 5), "no number%");
  EXPECT_EQ(formatLocalizedText("Version %s (%d) 100%%", "1.20.1"), "Version 1.20.1 (%d) 100%");
  EXPECT_EQ(labelledNumber("Best", 4000), "Best: 4000");
}

}  // namespace
