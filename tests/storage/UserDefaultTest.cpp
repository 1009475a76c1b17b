/*
 * Checks the persistent key-value store: typed values kept as text, defaults for absent keys,
 * survival of a process that ends abruptly, an unusable folder, and the number of commits. Each
 * test points the writable path at its own temporary folder and resets the store, which then opens
 * its database there on next use. Resetting again in the middle of a test makes the following
 * reads come from disk through a new connection. Batches gather writes into one commit, and nested
 * ones leave it to the outermost.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "tests/support/TempDir.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

using engine::UserDefault;

namespace {

// Every test gets a fresh data folder and a store that opens there on first use.
class UserDefaultTest : public ::testing::Test {
 protected:
  void SetUp() override { useFolder(data.path()); }
  // Runs before the data member is destroyed, so the store has let go of the folder by the time it
  // is deleted.
  void TearDown() override { useFolder(""); }
  // Both steps are needed: the path only matters at the next open, and the reset is what brings
  // that about.
  static void useFolder(const std::string& folder) {
    engine::FileUtils::getInstance()->setWritablePath(folder);
    UserDefault::reset();
  }

  TempDir data;
  // Fetched once and used after later resets, so reset must leave this object in place and drop
  // only what it has open.
  UserDefault* store = UserDefault::getInstance();
};

TEST_F(UserDefaultTest, DefaultsUntilWrittenThenStoredAsText) {
  EXPECT_FALSE(store->hasKey("life"));
  EXPECT_EQ(store->getIntegerForKey("life", 5), 5);
  EXPECT_TRUE(store->getBoolForKey("music", true));
  EXPECT_EQ(store->getStringForKey("name", "none"), "none");

  // Zero, false and the empty string are real values. Each differs from the default passed below,
  // so a getter that took them for absent would be caught.
  store->setIntegerForKey("life", 0);
  store->setIntegerForKey("updiff", -4);
  store->setBoolForKey("music", false);
  store->setBoolForKey("hpnt", true);
  store->setStringForKey("name", "");
  EXPECT_TRUE(store->hasKey("life"));
  EXPECT_EQ(store->getIntegerForKey("life", 5), 0);
  EXPECT_EQ(store->getIntegerForKey("updiff", 0), -4);
  EXPECT_FALSE(store->getBoolForKey("music", true));
  EXPECT_EQ(store->getStringForKey("name", "none"), "");
  store->setIntegerForKey("life", 3);

  using Rows = std::vector<std::pair<std::string, std::string>>;
  // Rows come sorted by key, not in the order written, and the second write to life replaced its
  // row instead of adding one.
  EXPECT_EQ(store->dump(),
            (Rows{{"hpnt", "1"}, {"life", "3"}, {"music", "0"}, {"name", ""}, {"updiff", "-4"}}));
}

TEST_F(UserDefaultTest, StoredTextIsReadLeniently) {
  // Integers skip leading space, stop at the first character that is not a digit, clamp when out
  // of range and fall back to the default without digits: " 12abc" gives 12, "true" gives -7.
  // Flags take a number as true unless it is zero, and true or false as words.
  struct Case {
    const char* text;
    int integer;  // read with default -7
    int flag;     // read with default true; -1 means the default answers
  } cases[] = {
      {"42", 42, 1},
      {" 12abc", 12, 1},
      {"+8", 8, 1},
      {"-3", -3, 1},
      {"0", 0, 0},
      {"99999999999999999999", INT_MAX, 1},
      {"-99999999999", INT_MIN, 1},
      {"true", -7, 1},
      {"FALSE", -7, 0},
      {"yes", -7, -1},
      {"", -7, -1},
  };
  for (const Case& c : cases) {
    store->setStringForKey("k", c.text);
    EXPECT_EQ(store->getIntegerForKey("k", -7), c.integer) << '"' << c.text << '"';
    // Asking with both defaults tells three outcomes apart. For "yes", flag is -1, so the first
    // call expects true and the second false: each default comes back.
    EXPECT_EQ(store->getBoolForKey("k", true), c.flag != 0) << '"' << c.text << '"';
    EXPECT_EQ(store->getBoolForKey("k", false), c.flag == 1) << '"' << c.text << '"';
  }
}

TEST_F(UserDefaultTest, KeysAndValuesAreStoredLiterally) {
  const std::vector<std::string> keys = {"it's",    "a\"b", "x'); DROP TABLE data; --", "%d%s", "?1",
                                         "score 1", "ключ"};
  for (const std::string& key : keys)
    store->setStringForKey(key.c_str(), "v" + key + "'; DELETE FROM data; --");
  // The explicit length keeps the zero byte and the b after it, which must survive storage too.
  store->setStringForKey("nul", std::string("a\0b", 3));
  // Reading starts only after all the writes, so a value that ran as SQL would show up as lost
  // rows.
  for (const std::string& key : keys)
    EXPECT_EQ(store->getStringForKey(key.c_str()), "v" + key + "'; DELETE FROM data; --");
  EXPECT_EQ(store->getStringForKey("nul"), std::string("a\0b", 3));
  EXPECT_EQ(store->dump().size(), keys.size() + 1);
}

TEST_F(UserDefaultTest, AWriteSurvivesTheProcess) {
  UserDefault::reset();  // the child must open its own connection
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    UserDefault::getInstance()->setIntegerForKey("coins", 77);
    UserDefault::getInstance()->setBoolForKey("adr", true);
    // The child reports through its exit code, since a failed expectation there would not reach
    // the parent. _exit also keeps it from returning into the test runner and deleting the folder
    // that the parent still reads.
    _exit(UserDefault::getInstance()->hasKey("coins") ? 0 : 1);  // no close, no flush at exit
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  UserDefault::reset();
  // The defaults differ from what the child wrote, so a lost write cannot pass.
  EXPECT_EQ(store->getIntegerForKey("coins", 50), 77);
  EXPECT_TRUE(store->getBoolForKey("adr", false));
}

TEST_F(UserDefaultTest, UnusableFolderGivesDefaultsAndLogs) {
  data.write("plain-file", "x");
  // Two ways to fail: a folder cannot be created below a plain file, and here a directory occupies
  // the database's own name.
  std::filesystem::create_directories(data / "taken/UserDefault.sqlite");
  for (const std::string& folder : {data / "plain-file/data", data / "taken"}) {
    useFolder(folder);
    // Drops lines logged earlier, so that the count below covers this folder only.
    engine::takeLogLines();
    EXPECT_EQ(store->getIntegerForKey("life", 5), 5) << folder;
    store->setIntegerForKey("life", 1);
    store->setBoolForKey("music", false);
    EXPECT_EQ(store->getIntegerForKey("life", 5), 5) << folder;
    EXPECT_TRUE(store->getBoolForKey("music", true)) << folder;
    EXPECT_FALSE(store->hasKey("life")) << folder;
    EXPECT_TRUE(store->dump().empty()) << folder;

    std::vector<std::string> lines = engine::takeLogLines();
    // Seven calls are made but the failed open is logged once, and the reads add nothing of their
    // own.
    ASSERT_EQ(lines.size(), 3u) << folder << ": one for the failed open, one per setter";
    for (const std::string& line : lines) EXPECT_TRUE(line.starts_with("UserDefault: ")) << line;
  }
}

}  // namespace

namespace {

TEST_F(UserDefaultTest, WritesCostOneCommitAFrameAndNothingWhenUnchanged) {
  store->setIntegerForKey("coins", 50);
  // The counter belongs to the class and not to this test's data, so only differences from this
  // value are compared.
  unsigned long before = UserDefault::getCommitCount();
  store->setIntegerForKey("coins", 50);
  // Values are stored as text, so the string "50" equals the integer 50 already there.
  store->setStringForKey("coins", "50");
  EXPECT_EQ(UserDefault::getCommitCount(), before) << "an equal value writes nothing";

  store->beginBatch();
  store->setIntegerForKey("coins", 40);
  store->setIntegerForKey("life", 4);
  store->setBoolForKey("music", false);
  EXPECT_EQ(store->getIntegerForKey("coins", 0), 40) << "reads inside the frame see its writes";
  EXPECT_EQ(UserDefault::getCommitCount(), before);
  // Three writes to three keys become a single commit here.
  store->endBatch();
  EXPECT_EQ(UserDefault::getCommitCount(), before + 1);

  store->beginBatch();
  store->setIntegerForKey("coins", 40);
  store->endBatch();
  EXPECT_EQ(UserDefault::getCommitCount(), before + 1) << "a frame that changes nothing commits nothing";

  store->setIntegerForKey("coins", 30);
  EXPECT_EQ(UserDefault::getCommitCount(), before + 2) << "outside a frame a write commits at once";

  {
    // A driver command around frames: the frames' writes wait for the command's end.
    engine::StoreWriteBatch command;
    store->beginBatch();
    store->setIntegerForKey("life", 3);
    store->endBatch();
    // Written between the inner batch and the end of the command, so it still waits for the outer
    // one.
    store->setIntegerForKey("coins", 20);
    EXPECT_EQ(UserDefault::getCommitCount(), before + 2) << "an inner batch leaves the commit to the outer";
  }
  // The command's destructor at the brace above ended the outer batch, which committed life and
  // coins together.
  EXPECT_EQ(UserDefault::getCommitCount(), before + 3);

  // Another connection sees what the frames committed.
  UserDefault::reset();
  EXPECT_EQ(store->getIntegerForKey("coins", 0), 20);
  EXPECT_EQ(store->getIntegerForKey("life", 5), 3);
}

}  // namespace
