// A damaged progress store never stops the game: the file is moved aside with a log line, the
// game starts from defaults and keeps what it writes from then on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/services/GameData.h"
#include "engine/base/Log.h"
#include "engine/storage/UserDefault.h"
#include "tests/support/GameEnvironment.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A store of a real player, closed cleanly: a few pages of scores besides the usual values.
std::string soundStore(GameEnvironment& env) {
  GameData* data = GameData::getInstance();
  engine::UserDefault::getInstance()->beginBatch();
  data->setCoinsCount(321);
  data->setLifeCount(2);
  for (int level = 1; level <= 300; ++level) data->setLevelMaxScore(level, level * 1000);
  engine::UserDefault::getInstance()->endBatch();
  engine::UserDefault::reset();
  return readAll(env.data() / "UserDefault.sqlite");
}

TEST(DamagedStoreTest, MovedAsideAndStartedAfreshWithALogLine) {
  struct Case {
    const char* name;
    std::string (*damage)(const std::string& sound);
    bool movedAside;
  } cases[] = {
      {"not a database at all", [](const std::string&) { return std::string(4096, 'x'); }, true},
      {"cut inside the header", [](const std::string& s) { return s.substr(0, 60); }, true},
      {"cut in half", [](const std::string& s) { return s.substr(0, s.size() / 2); }, true},
      {"a page overwritten",
       [](const std::string& s) {
         std::string d = s;
         for (size_t i = 4096; i < 8192 && i < d.size(); ++i) d[i] = static_cast<char>(i * 7);
         return d;
       },
       true},
      // An empty file is what SQLite makes of a new store: nothing is damaged, nothing is moved.
      {"empty", [](const std::string&) { return std::string(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameEnvironment env;
    std::string sound = soundStore(env);
    ASSERT_GT(sound.size(), 8192u);
    const std::string path = env.data() / "UserDefault.sqlite";
    writeAll(path, c.damage(sound));
    engine::takeLogLines();

    GameData* data = GameData::getInstance();
    EXPECT_EQ(data->getCoinsCount(), 50);
    EXPECT_EQ(data->getLifeCount(), 5);
    EXPECT_EQ(data->getLevelMaxScore(7), 0);
    std::vector<std::string> lines = engine::takeLogLines();
    if (c.movedAside) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find("moved aside to " + path + ".damaged-1"), std::string::npos) << lines[0];
      EXPECT_EQ(readAll(path + ".damaged-1"), c.damage(sound)) << "the damaged file is kept as it was";
    } else {
      EXPECT_TRUE(lines.empty()) << lines[0];
    }

    // The fresh store works and lasts.
    data->setCoinsCount(9);
    engine::UserDefault::reset();
    EXPECT_EQ(data->getCoinsCount(), 9);
    EXPECT_TRUE(engine::takeLogLines().empty());
  }
}

TEST(DamagedStoreTest, ALaterDamageIsMovedBesideTheFirst) {
  GameEnvironment env;
  const std::string path = env.data() / "UserDefault.sqlite";
  for (int round = 1; round <= 2; ++round) {
    engine::UserDefault::reset();
    writeAll(path, "garbage " + std::to_string(round) + std::string(2000, '!'));
    writeAll(path + "-wal", "a log that belongs to the damaged file, never to be replayed into the new one");
    EXPECT_EQ(GameData::getInstance()->getCoinsCount(), 50);
    EXPECT_TRUE(fs::exists(path + ".damaged-" + std::to_string(round)));
  }
  EXPECT_EQ(readAll(path + ".damaged-1").substr(0, 9), "garbage 1");
  GameData::getInstance()->setCoinsCount(3);
  engine::UserDefault::reset();
  EXPECT_EQ(GameData::getInstance()->getCoinsCount(), 3);
}

}  // namespace
