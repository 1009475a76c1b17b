// The game screen's commands, called as the driver, the keys and the level bot call them: each is
// taken only when a player could do the same, and the state value reports what it did.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Classes/dialogs/PauseLayer.h"
#include "tests/support/GameFixture.h"

namespace {

class Commands : public GameFixture {};

// The aim point lies on the ray from the shooter at the angle, 150 out unless that leaves the
// band where a touch aims (100 <= y < window height - 32).
TEST_F(Commands, TheAimPointLiesOnTheRayInsideTheAimingBand) {
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 1, 1}});
  ASSERT_NE(game, nullptr);
  engine::Vec2 origin = game->state().shooterOrigin;
  for (double degrees : {17.6, 30.0, 60.0, 90.0, 135.0, 162.4}) {
    engine::Vec2 p = game->aimPoint(degrees);
    double angle = std::atan2(p.y - origin.y, p.x - origin.x) * 180 / M_PI;
    EXPECT_NEAR(angle, degrees, 1e-3) << degrees;
    EXPECT_GE(p.y, 100) << degrees;
    EXPECT_LT(p.y, 480 - 32) << degrees;
  }
  // Near the horizon 150 out is below the band: the point moves out along the ray to its edge.
  EXPECT_NEAR(game->aimPoint(5).y, 101, 1e-3);
  EXPECT_NEAR(std::hypot(game->aimPoint(90).x - origin.x, game->aimPoint(90).y - origin.y), 150, 1e-3);
}

TEST_F(Commands, AimFireAndSwapAreTakenOnlyWhenAPlayerCouldDoTheSame) {
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 1, 1}}, "2,3");
  ASSERT_NE(game, nullptr);
  struct Case {
    const char* name;
    engine::Vec2 point;
    bool aims;
  } cases[] = {
      {"below the band", {160, 90}, false},
      {"on the swap button's margin", {49, 80}, false},
      {"above the band", {160, 470}, false},
      {"in the band", {100, 300}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game->aim(c.point), c.aims) << c.name;
    EXPECT_EQ(game->state().aiming, c.aims) << c.name;
    if (c.aims) game->cancelAim();
  }
  EXPECT_FALSE(game->fire()) << "no finger down";
  // Covered by a dialog the screen takes no aim: a finger there would touch the dialog.
  game->openSettings();
  auto* settings = childOfType<PauseLayer>(game);
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(game->aim(game->aimPoint(90)));
  settings->removeFromParent();
  EXPECT_TRUE(game->aim(game->aimPoint(90)));
  game->cancelAim();

  PlayState before = game->state();
  ASSERT_TRUE(game->swap());
  EXPECT_EQ(game->state().ready.color, before.wait.color);
  EXPECT_EQ(game->state().wait.color, before.ready.color);
  ASSERT_TRUE(game->swap());

  ASSERT_TRUE(game->aim(game->aimPoint(60)));
  EXPECT_NEAR(game->state().shotAngle, 60, 1e-3);
  ASSERT_TRUE(game->fire());
  PlayState flying = game->state();
  EXPECT_TRUE(flying.busy);
  EXPECT_FALSE(flying.aiming);
  // While the shot's chain runs nothing else is taken.
  const std::pair<const char*, std::function<bool()>> refused[] = {
      {"aim", [&] { return game->aim(game->aimPoint(90)); }},
      {"swap", [&] { return game->swap(); }},
      {"turnAim", [&] { return game->turnAim(1); }},
      {"fireAlongAim", [&] { return game->fireAlongAim(); }},
  };
  for (const auto& [name, command] : refused) EXPECT_FALSE(command()) << name;
  settle(game);
  EXPECT_TRUE(game->state().acceptingInput);
  EXPECT_EQ(game->state().shotCount, 1);
  EXPECT_EQ(game->state().leftBubbleCount, before.leftBubbleCount - 1);
}

TEST_F(Commands, PropsAreBoughtOnceWithEnoughCoinsAndNeverOnAFinishedLevel) {
  GameScene* game = startLevel({{8, 0, 0, 0, 0, 1, 1}});
  ASSERT_NE(game, nullptr);
  GameData* data = GameData::getInstance();
  data->setCoinsCount(14);
  size_t dialogs = game->state().dialogsOpened;
  EXPECT_FALSE(game->useProp(Prop::GuideLine));
  EXPECT_EQ(game->state().dialogsOpened, dialogs + 1) << "the not-enough-coins dialog";
  data->setCoinsCount(100);
  EXPECT_TRUE(game->useProp(Prop::GuideLine));
  EXPECT_FALSE(game->useProp(Prop::GuideLine)) << "already on";
  EXPECT_TRUE(game->state().navActive);
  EXPECT_TRUE(game->useProp(Prop::Bomb));
  EXPECT_EQ(game->state().ready.color, COLOR_BOMB);
  EXPECT_FALSE(game->useProp(Prop::Bomb)) << "a bomb over a bomb";
  EXPECT_TRUE(game->useProp(Prop::ColorBubble));
  EXPECT_EQ(game->state().ready.color, COLOR_COLORFUL);
  EXPECT_EQ(data->getCoinsCount(), 100 - 15 - 10 - 10);
  EXPECT_EQ(game->state().propCode, 1 + 100 + 10000);

  game->fail();
  ASSERT_TRUE(game->state().finished);
  int coins = data->getCoinsCount();
  for (Prop prop : {Prop::GuideLine, Prop::Bomb, Prop::ColorBubble}) EXPECT_FALSE(game->useProp(prop));
  EXPECT_FALSE(game->swap());
  EXPECT_EQ(data->getCoinsCount(), coins);
}

}  // namespace
