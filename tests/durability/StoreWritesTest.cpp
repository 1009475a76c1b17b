// What store writes cost the game: starting a level that changes no stored value commits nothing,
// a frame's many values share the commit of that frame, an input event's those of the event, and a
// host call's those of the call.
#include <gtest/gtest.h>

#include <functional>

#include "engine/storage/UserDefault.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/GameFixture.h"

namespace {

using engine::UserDefault;

class StoreWritesTest : public GameFixture {};

TEST_F(StoreWritesTest, ALevelStartThatChangesNothingCommitsNothing) {
  const std::vector<std::vector<int>> rows = {{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6}};
  ASSERT_NE(startLevel(rows), nullptr);
  frames(30);
  engine::Director::getInstance().reset();

  unsigned long before = UserDefault::getCommitCount();
  ASSERT_NE(play(1), nullptr);
  frames(30);
  EXPECT_EQ(UserDefault::getCommitCount(), before);
}

TEST_F(StoreWritesTest, AFramesWritesShareOneCommit) {
  GameScene* game = startLevel({{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6}});
  ASSERT_NE(game, nullptr);
  unsigned long before = UserDefault::getCommitCount();
  game->scheduleOnce(
      [](float) {
        GameData* data = GameData::getInstance();
        data->setLevelMaxScore(1, 1234);
        data->setMaxLevel(2);
        data->addCoinsCount(30);
        data->setLifeCount(4);
      },
      0, "write");
  frames(1);
  EXPECT_EQ(UserDefault::getCommitCount(), before + 1);
  UserDefault::reset();
  EXPECT_EQ(GameData::getInstance()->getLevelMaxScore(1), 1234);
  EXPECT_EQ(GameData::getInstance()->getCoinsCount(), 80);
}

TEST_F(StoreWritesTest, AnInputEventsWritesShareOneCommit) {
  GameScene* game = startLevel({{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6}});
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(GameData::getInstance()->getLifeCount(), 5);
  unsigned long before = UserDefault::getCommitCount();
  shoot(game, 80);  // the frontier's first shot spends a life: the count and its clock
  EXPECT_EQ(GameData::getInstance()->getLifeCount(), 4);
  EXPECT_EQ(UserDefault::getCommitCount(), before + 1);
}

TEST_F(StoreWritesTest, AHostCallsWritesShareOneCommit) {
  using host::DesktopHost;
  struct Case {
    const char* call;
    std::function<void()> run;
    unsigned long commits;
  };
  const Case cases[] = {
      {"a grant: its coins and its flag", [] { DesktopHost::awardCoins("apk_install", 30); }, 1},
      {"the same grant again: nothing to write", [] { DesktopHost::awardCoins("apk_install", 30); }, 0},
      {"bought coins", [] { DesktopHost::addCoins(14); }, 1},
  };
  for (const Case& c : cases) {
    unsigned long before = UserDefault::getCommitCount();
    c.run();
    EXPECT_EQ(UserDefault::getCommitCount() - before, c.commits) << c.call;
  }
  UserDefault::reset();
  EXPECT_EQ(GameData::getInstance()->getCoinsCount(), 50 + 30 + 14);
}

}  // namespace
