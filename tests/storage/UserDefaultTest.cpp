/*
 * Exercises a key-value store against SQLite files in a temporary folder, from defaults and text
 * conversion to batching and recovery. The tests share one store pointer and change what lies
 * beneath it: a reset drops the open store, and the next call opens it again in the folder set by
 * then. A reset after writes therefore plays the part of a restart, and the reads that follow show
 * what was kept. Checks on log lines and commits depend on order: the log is drained, or the count
 * noted, just before the calls under test.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <functional>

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
  // Runs before the members are destroyed, so the store has let go of its file by the time `data`
  // goes.
  void TearDown() override { useFolder(""); }
  static void useFolder(const std::string& folder) {
    engine::FileUtils::getInstance()->setWritablePath(folder);
    UserDefault::reset();
  }

  TempDir data;
  // Taken once, before SetUp, and used again after every reset, so a reset must leave the object
  // at the same address.
  UserDefault* store = UserDefault::getInstance();
};

TEST_F(UserDefaultTest, DefaultsUntilWrittenThenStoredAsText) {
  EXPECT_FALSE(store->hasKey("life"));
  EXPECT_EQ(store->getIntegerForKey("life", 5), 5);
  EXPECT_TRUE(store->getBoolForKey("music", true));
  EXPECT_EQ(store->getStringForKey("name", "none"), "none");

  // Zero, false and the empty string count as stored values: the reads below must return them and
  // not the defaults.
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
  // Rows come back sorted by key, not in the order written, and the second write to "life"
  // replaced its row instead of adding one.
  EXPECT_EQ(store->dump(),
            (Rows{{"hpnt", "1"}, {"life", "3"}, {"music", "0"}, {"name", ""}, {"updiff", "-4"}}));
}

// An integer is read from the leading number, after blanks and a sign, and clamped to the range of
// int. Text without a number gives the default, here -7, which no case stores.
TEST_F(UserDefaultTest, StoredTextIsReadLeniently) {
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
    // Reading with both defaults tells a stored flag from a missing one. For "yes" the flag is -1,
    // so the two reads give true and false, each its own default; for "FALSE" both give false.
    EXPECT_EQ(store->getBoolForKey("k", true), c.flag != 0) << '"' << c.text << '"';
    EXPECT_EQ(store->getBoolForKey("k", false), c.flag == 1) << '"' << c.text << '"';
  }
}

TEST_F(UserDefaultTest, KeysAndValuesAreStoredLiterally) {
  const std::vector<std::string> keys = {"it's",    "a\"b", "x'); DROP TABLE data; --", "%d%s", "?1",
                                         "score 1", "ключ"};
  for (const std::string& key : keys)
    store->setStringForKey(key.c_str(), "v" + key + "'; DELETE FROM data; --");
  // The explicit length keeps the zero byte and the "b" after it; built from the literal alone,
  // the string would end at "a".
  store->setStringForKey("nul", std::string("a\0b", 3));
  for (const std::string& key : keys)
    EXPECT_EQ(store->getStringForKey(key.c_str()), "v" + key + "'; DELETE FROM data; --");
  EXPECT_EQ(store->getStringForKey("nul"), std::string("a\0b", 3));
  // Seven keys and "nul" make eight rows, so no two keys were merged and no quoted SQL ran.
  EXPECT_EQ(store->dump().size(), keys.size() + 1);
}

TEST_F(UserDefaultTest, AWriteSurvivesTheProcess) {
  UserDefault::reset();  // the child must open its own connection
  pid_t child = fork();
  ASSERT_NE(child, -1);
  // The child must leave through _exit: returning from here would run the remaining tests a second
  // time. Its exit code carries its check to the parent.
  if (child == 0) {
    UserDefault::getInstance()->setIntegerForKey("coins", 77);
    UserDefault::getInstance()->setBoolForKey("adr", true);
    _exit(UserDefault::getInstance()->hasKey("coins") ? 0 : 1);  // no close, no flush at exit
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  UserDefault::reset();
  EXPECT_EQ(store->getIntegerForKey("coins", 50), 77);
  EXPECT_TRUE(store->getBoolForKey("adr", false));
}

// A folder where no file can be made: the values live in memory for the session, said once, and
// every write is kept until the process ends.
TEST_F(UserDefaultTest, AFolderWithoutRoomForAFileKeepsTheValuesInMemoryForTheSession) {
  // A regular file as the parent makes creating the folder fail whatever the user's permissions.
  data.write("plain-file", "x");
  useFolder(data / "plain-file/data");
  engine::takeLogLines();
  EXPECT_EQ(store->getIntegerForKey("life", 5), 5);
  EXPECT_TRUE(store->setStringForKey("life", "1"));
  store->setBoolForKey("music", false);
  EXPECT_EQ(store->getIntegerForKey("life", 5), 1);
  EXPECT_FALSE(store->getBoolForKey("music", true));
  EXPECT_TRUE(store->isInMemory());
  std::vector<std::string> lines = engine::takeLogLines();
  ASSERT_EQ(lines.size(), 1u) << "said once";
  EXPECT_NE(lines[0].find("kept in memory for this session"), std::string::npos) << lines[0];
  UserDefault::reset();  // a restart
  EXPECT_EQ(store->getIntegerForKey("life", 5), 5) << "nothing survives the session, as the log said";
}

// Something that cannot be opened as our store in its place is moved aside: the store starts
// afresh there, keeps what it is given, and the thing moved aside is left as it was.
TEST_F(UserDefaultTest, WhatCannotBeOpenedAsTheStoreIsMovedAsideAndTheWritesSurvive) {
  const std::string path = data / "UserDefault.sqlite";
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a folder", [&] { std::filesystem::create_directories(path + "/inside"); }},
      {"a dangling link", [&] { std::filesystem::create_symlink(data / "nowhere/none", path); }},
      {"another program's table",
       [&] {
         // A valid database file, so the mismatch lies in the table's columns and not in the file
         // format.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         sqlite3_exec(db, "CREATE TABLE data(name TEXT, score INTEGER); INSERT INTO data VALUES('x', 1);", nullptr,
                      nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The store is dropped before its folder is emptied. Emptying also removes what the last case
    // moved aside, so the expected suffix is -1 in every case.
    UserDefault::reset();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
      std::filesystem::remove_all(entry.path(), ignored);
    c.make();
    engine::takeLogLines();
    EXPECT_TRUE(store->setStringForKey("coins", "77"));
    EXPECT_EQ(store->getIntegerForKey("coins", 50), 77);
    EXPECT_FALSE(store->isInMemory());
    std::vector<std::string> lines = engine::takeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("moved aside to " + path + ".damaged-1"), std::string::npos) << lines[0];
    // symlink_status looks at the link itself; following the dangling link would report that
    // nothing exists.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path + ".damaged-1")));
    UserDefault::reset();  // a restart
    EXPECT_EQ(store->getIntegerForKey("coins", 50), 77) << "kept for good";
  }
}

}  // namespace

namespace {

TEST_F(UserDefaultTest, WritesCostOneCommitAFrameAndNothingWhenUnchanged) {
  store->setIntegerForKey("coins", 50);
  // Counts are compared with this one, so commits made earlier do not matter.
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
    // This batch is nested in `command`, so its end commits nothing, and the write to "coins"
    // after it still waits.
    store->beginBatch();
    store->setIntegerForKey("life", 3);
    store->endBatch();
    store->setIntegerForKey("coins", 20);
    EXPECT_EQ(UserDefault::getCommitCount(), before + 2) << "an inner batch leaves the commit to the outer";
  }
  // Leaving the scope ended the outer batch: "life" and "coins" went out together as the third
  // commit since `before`.
  EXPECT_EQ(UserDefault::getCommitCount(), before + 3);

  // Another connection sees what the frames committed.
  UserDefault::reset();
  EXPECT_EQ(store->getIntegerForKey("coins", 0), 20);
  EXPECT_EQ(store->getIntegerForKey("life", 5), 3);
}

}  // namespace
