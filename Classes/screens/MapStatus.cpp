#include "Classes/screens/MapStatus.h"

#include <cstdio>

#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"

namespace mapstatus {

std::string timeToNextLife(int64_t elapsed) {
  int remaining = GameData::kLifeInterval - static_cast<int>(elapsed % GameData::kLifeInterval);
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", remaining / 60, remaining % 60);
  return text;
}

void showCoins(engine::Label* coins) {
  if (coins) coins->setString(std::to_string(GameData::getInstance()->getCoinsCount()));
}

void tickLives(engine::Node* hearts, engine::Label* leftTime) {
  GameData* data = GameData::getInstance();
  auto showFull = [leftTime] {
    if (leftTime) leftTime->setString(LocalizedString("heart_full", ""));
  };
  if (data->getLifeCount() >= GameData::kMaxLives) {
    showFull();
  } else {
    int64_t elapsed = int64_t{GameData::now()} - data->getLifeShortageTime();
    // The clock reads earlier than the lives clock's start (it went back): the start is kept, and
    // the wait shown is one whole interval rather than more than a life's wait.
    if (elapsed < 0) elapsed = 0;
    if (leftTime) leftTime->setString(timeToNextLife(elapsed));
    if (elapsed >= GameData::kLifeInterval) {
      data->updateLifeCount();
      if (data->getLifeCount() >= GameData::kMaxLives) showFull();
    }
  }
  if (!hearts) return;
  int lives = data->getLifeCount();
  for (int i = 0; i < GameData::kMaxLives; ++i) {
    if (auto* heart = dynamic_cast<engine::Sprite*>(hearts->getChildByTag(i))) {
      heart->setSpriteFrame(i < lives ? "images/heart_full.png" : "images/heart_empty.png");
    }
  }
}

}  // namespace mapstatus
