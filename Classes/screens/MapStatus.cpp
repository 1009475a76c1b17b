#include "Classes/screens/MapStatus.h"

#include <algorithm>
#include <cstdio>

#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"

namespace mapstatus {

std::string timeToNextLife(int64_t elapsed) {
  // An elapsed time on an exact multiple of the interval gives the whole interval, not 0:00; 65
  // seconds remaining print as "1:05".
  int remaining = GameData::kLifeInterval - static_cast<int>(elapsed % GameData::kLifeInterval);
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", remaining / 60, remaining % 60);
  return text;
}

void showCoins(engine::Label* coins) {
  if (coins) coins->setString(std::to_string(GameData::getInstance()->getCoinsCount()));
}

void showLives(engine::Node* hearts, engine::Label* leftTime) {
  GameData* data = GameData::getInstance();
  int lives = data->getLifeCount();
  if (leftTime) {
    if (lives >= GameData::kMaxLives) {
      leftTime->setString(LocalizedString("heart_full", ""));
    } else {
      // The clock reads earlier than the lives clock's start (it went back): the start is kept,
      // and the wait shown is one whole interval rather than more than a life's wait.
      int64_t elapsed = std::max<int64_t>(0, int64_t{GameData::now()} - data->getLifeShortageTime());
      leftTime->setString(timeToNextLife(elapsed));
    }
  }
  if (!hearts) return;
  for (int i = 0; i < GameData::kMaxLives; ++i) {
    if (auto* heart = dynamic_cast<engine::Sprite*>(hearts->getChildByTag(i))) {
      heart->setSpriteFrame(i < lives ? "images/heart_full.png" : "images/heart_empty.png");
    }
  }
}

void tickLives(engine::Node* hearts, engine::Label* leftTime) {
  GameData* data = GameData::getInstance();
  if (data->getLifeCount() < GameData::kMaxLives &&
      int64_t{GameData::now()} - data->getLifeShortageTime() >= GameData::kLifeInterval) {
    data->updateLifeCount();
  }
  showLives(hearts, leftTime);
}

}  // namespace mapstatus
