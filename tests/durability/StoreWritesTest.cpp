// What store writes cost the game: starting a level that changes no stored value commits nothing,
// a frame's many values share the commit of that frame, and an input event's those of the event.
#include <gtest/gtest.h>

#include "engine/storage/UserDefault.h"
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

}  // namespace
