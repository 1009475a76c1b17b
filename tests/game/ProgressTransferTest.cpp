// Progress files: a round trip between two data folders keeps every key, a bad file changes
// nothing and says why, and grants travel so that none can be claimed twice.
#include <gtest/gtest.h>
#include <jansson.h>
#include <openssl/evp.h>

#include <cstring>
#include <regex>
#include <string>

#include "Classes/bridge/HostGrants.h"
#include "Classes/services/GameData.h"
#include "Classes/services/ProgressTransfer.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "tests/support/GameEnvironment.h"

namespace {

using engine::UserDefault;

// Fixture with two data folders: the one the environment sets up and other_, which plays the
// second installation.
class ProgressTransfer : public ::testing::Test {
 protected:
  // Switches the store to another data folder, as another installation would have.
  void useFolder(const TempDir& folder) {
    // The store is dropped before the path moves, so values held for the old folder do not show up
    // in the new one.
    UserDefault::reset();
    engine::FileUtils::getInstance()->setWritablePath(folder.path());
  }
  // Fills the store with numbers, flags, a negative value and a grant. The tests rely on the exact
  // values: the balance ends at 321 + 20 = 341, and the edits below search the exported text for
  // it.
  void playSome() {
    GameData* d = GameData::getInstance();
    d->setCoinsCount(321);
    d->setLifeCount(2);
    d->setMaxLevel(7);
    d->setLevelMaxScore(3, 4500);
    d->setLevelMaxScore(6, 120);
    d->setIsLevelShared(3, true);
    d->setMusicOn(false);
    d->setUpDiff(-3);
    d->setBuyUnlimitedNavTime(1, 1'700'000'500);
    grantCoinsOnce("apk_install", 20);
  }
  GameEnvironment environment_;
  TempDir other_;
};

TEST_F(ProgressTransfer, MovesBetweenDataFoldersLosslessly) {
  playSome();
  // The export has to be taken before the folder changes, while the store still holds the played
  // progress.
  std::string exported = exportProgress();
  useFolder(other_);
  GameData::getInstance()->setLevelMaxScore(9, 999);  // replaced: the file knows no score for 9
  std::string error;
  ASSERT_TRUE(importProgress(exported, &error)) << error;
  // Comparing whole exports also covers the keys that are not read back one by one below, such as
  // the score of level 6.
  EXPECT_EQ(exportProgress(), exported);
  GameData* d = GameData::getInstance();
  EXPECT_EQ(d->getCoinsCount(), 341);  // 321 and the grant's 20
  EXPECT_EQ(d->getLevelMaxScore(3), 4500);
  EXPECT_EQ(d->getLevelMaxScore(9), 0);
  EXPECT_TRUE(d->isLevelShared(3));
  EXPECT_FALSE(d->isMusicOn());
  // Stored through setBuyUnlimitedNavTime(1, ...) and read back through this getter under the same
  // index.
  EXPECT_EQ(d->getBuyUnlimitedLifeTime(1), 1'700'000'500);
  EXPECT_FALSE(grantCoinsOnce("apk_install", 20)) << "the grant travelled with the progress";
  EXPECT_EQ(d->getCoinsCount(), 341);
}

TEST_F(ProgressTransfer, AnImportNeverClearsAGrant) {
  // Exported before the claim, so importing it afterwards would reopen the grant if the import
  // replaced the grant record like other progress. The second claim must still return false.
  std::string fresh = exportProgress();  // no grants in it
  ASSERT_TRUE(grantCoinsOnce("apk_install", 20));
  std::string error;
  ASSERT_TRUE(importProgress(fresh, &error)) << error;
  EXPECT_EQ(GameData::getInstance()->getCoinsCount(), 50);
  EXPECT_FALSE(grantCoinsOnce("apk_install", 20));
}

TEST_F(ProgressTransfer, RefusesABadFileAndChangesNothing) {
  playSome();
  std::string good = exportProgress();
  // Replaces by regular expression and fails if nothing changed, since an edit that matches
  // nothing would leave a valid file and test no refusal.
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string text = std::regex_replace(good, std::regex(from), to);
    EXPECT_NE(text, good) << from;
    return text;
  };
  // A file with its checksum fixed up after an edit, to reach the checks behind the checksum.
  auto signedEdit = [&](const std::string& from, const std::string& to) {
    json_t* d = json_loads(edit(from, to).c_str(), 0, nullptr);
    EXPECT_NE(d, nullptr);
    // The checksum covers everything but itself, so it is removed before hashing. The hash is
    // taken over the compact form with sorted keys, which makes it independent of spacing and key
    // order.
    json_object_del(d, "checksum");
    char* body = json_dumps(d, JSON_COMPACT | JSON_SORT_KEYS);
    unsigned char digest[32];
    unsigned int size = 0;
    EVP_Digest(body, std::strlen(body), digest, &size, EVP_sha256(), nullptr);
    std::string hex = "sha256:";
    // Two hex digits and the terminating null for each of the 32 digest bytes.
    char pair[3];
    for (unsigned i = 0; i < size; ++i) std::snprintf(pair, sizeof pair, "%02x", digest[i]), hex += pair;
    std::free(body);
    // The object takes over the new string's reference, so releasing d at the end frees it too.
    json_object_set_new(d, "checksum", json_string(hex.c_str()));
    char* text = json_dumps(d, JSON_INDENT(2) | JSON_SORT_KEYS);
    std::string out = text;
    std::free(text);
    json_decref(d);
    return out;
  };
  // Each reason is a fragment the error must contain. The version edit gives "version 2" even with
  // a stale checksum, so the version is judged before the checksum; the stale coins edit gets as
  // far as the checksum.
  struct Case {
    std::string text, reason;
  } cases[] = {
      {edit("\"coins\": 341", "\"coins\": 9999"), "checksum"},
      {signedEdit("\"version\": 1", "\"version\": 2"), "version 2"},
      {edit("\"version\": 1", "\"version\": 2"), "version 2"},
      {signedEdit("\"coins\": 341", "\"coins\": 341, \"gems\": 5"), "a key that this game does not have"},
      {signedEdit("\"life\": 2", "\"life\": 6"), "'life' is outside 0..5"},
      {signedEdit("\"score3\": 4500", "\"score3\": -1"), "'score3' is outside 0.."},
      {signedEdit("\"music\": false", "\"music\": 0"), "'music' must be true or false"},
      {signedEdit("\"coins\": 341,", ""), "'coins' is missing"},
      {signedEdit("\"score3\"", "\"score0\""), "a key that this game does not have"},
      {signedEdit("\"apk_install\"", "\"\""), "not a grant name"},
      {good.substr(0, good.size() / 2), "not JSON"},
  };
  // One snapshot serves all cases, so a refused import that wrote even a single key would fail its
  // own comparison.
  auto before = UserDefault::getInstance()->dump();
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(importProgress(c.text, &error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "'" << error << "' should say " << c.reason;
    EXPECT_EQ(UserDefault::getInstance()->dump(), before) << c.reason;
  }
}

}  // namespace
