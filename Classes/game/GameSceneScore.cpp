// Points, the three bonus displays, the star icons and the coin counter.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Classes/services/GameData.h"
#include "Classes/game/GameScene.h"
#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"

using namespace engine;

void GameScene::initScoreLabels() {
  for (int i = 0; i < 20; ++i) scoreLabelPool.push_back(createScoreLabel());
  bonusLabel = Label::createWithCharMap("share/fnt_bonus.png", 14, 18, '0');
  bonusLabel->setVisible(false);
  addChild(bonusLabel, 10);
}

Label* GameScene::createScoreLabel() {
  Label* label = Label::createWithCharMap("share/fnt_score.png", 12, 14, '0');
  label->setVisible(false);
  boardLayer->addChild(label);
  return label;
}

// The label leaves the pool's back and joins shownScoreLabels_, where scoreLabelPlace looks for
// neighbours to avoid. An empty pool grows by one label, so a burst of more than twenty scores
// still gets its labels. Each label taken here has to go back through pushScoreLabel, or its place
// stays blocked.
Label* GameScene::popScoreLabel() {
  Label* label = nullptr;
  if (!scoreLabelPool.empty()) {
    label = scoreLabelPool.back();
    scoreLabelPool.pop_back();
  } else {
    label = createScoreLabel();
  }
  label->setVisible(true);
  shownScoreLabels_.push_back(label);
  return label;
}

void GameScene::pushScoreLabel(Label* label) {
  label->setVisible(false);
  shownScoreLabels_.erase(std::remove(shownScoreLabels_.begin(), shownScoreLabels_.end(), label),
                          shownScoreLabels_.end());
  scoreLabelPool.push_back(label);
}

Vec2 GameScene::scoreLabelPlace(const Label* label, Vec2 position) const {
  // Whole on screen, below the top bar and above the bottom bar, and clear of the points still
  // shown (a burst or a fall lands many in one place): step up past each one it would cover.
  Size size = label->getContentSize();
  Size window = Director::getInstance().getWinSize();
  float boardY = boardLayer->getPositionY();
  // Labels are children of boardLayer, so the screen limits are shifted by the board's height.
  // With the board at y 230 and a label 14 high, low is 57 + 7 - 230 = -166. x needs no shift
  // because updateCamera keeps the board at x 0.
  float low = 57 + size.height / 2 - boardY, high = window.height - 32 - size.height / 2 - boardY;
  auto clampInside = [&](Vec2 p) {
    return Vec2(std::clamp(p.x, size.width / 2, window.width - size.width / 2), std::clamp(p.y, low, high));
  };
  Vec2 place = clampInside(position);
  // Eight steps bound the search; after that the label stays where it is, even if covered.
  for (int attempt = 0; attempt < 8; ++attempt) {
    bool covered = false;
    for (const Label* other : shownScoreLabels_) {
      if (other == label) continue;
      Vec2 d = other->getPosition() - place;
      // Two labels overlap when their centres are closer than half their summed widths and closer
      // than one label height. This relies on both being anchored at their centres and on one
      // shared font height.
      if (std::fabs(d.x) < (size.width + other->getContentSize().width) / 2 && std::fabs(d.y) < size.height) {
        covered = true;
        break;
      }
    }
    if (!covered) break;
    Vec2 up = clampInside(place + Vec2(0, size.height));
    if (up.y == place.y) break;  // at the top already: overlap rather than leave the screen
    place = up;
  }
  return place;
}

void GameScene::showScore(int points, Vec2 position) {
  Label* label = popScoreLabel();
  // The text has to be set before scoreLabelPlace runs, because the limits and the overlap test
  // use the size of this text, not of the one the pooled label showed last.
  label->setString(std::to_string(points));
  label->setPosition(scoreLabelPlace(label, position));
  label->runAction(Sequence::create(DelayTime::create(0.5f), CallFuncN::create([this](Node* node) {
                                      pushScoreLabel(static_cast<Label*>(node));
                                    })));
  addScore(points);
}

void GameScene::showBonus(int points, float y) {
  // One bubble dropped or popped alone earns no bonus: a "0" would only puzzle the player.
  if (points == 0) return;
  bonusLabel->setVisible(true);
  bonusLabel->setString(std::to_string(points));
  bonusLabel->setAnchorPoint({0.5f, 0.5f});
  bonusLabel->setPosition(160, y);
  // Each bonus hides the label half a second later, even when a newer one replaced its text.
  runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { bonusLabel->setVisible(false); })));
  addScore(points);
}

void GameScene::showPopBonusScore(int points) { showBonus(points, 200); }
void GameScene::showDropBonusScore(int points) { showBonus(points, 150); }
void GameScene::showFinishBonusScore(int points) { showBonus(points, 250); }

// Limits are tested from the highest down and are strict: with onestar at 1000, a score of 1000
// lights nothing and 1001 lights one star. The thresholds must rise from onestar to threestar.
int GameScene::litStarCount() const {
  if (score > stage->threestar) return 3;
  if (score > stage->twostar) return 2;
  if (score > stage->onestar) return 1;
  return 0;
}

void GameScene::addScore(int points) {
  long long sum = static_cast<long long>(score) + points;
  // The sum is formed in 64 bits and then clamped, so a score near INT32_MAX stops there instead
  // of wrapping to a negative number.
  score = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
  if (scoreLabel) scoreLabel->setString(std::to_string(score));
  int lit = litStarCount();
  for (int tag = 0; tag < 3; ++tag) {
    if (auto* icon = dynamic_cast<Sprite*>(layerStars->getChildByTag(tag))) {
      // All three icons are set again on each change, so a falling score also puts stars out. With
      // two lit, tags 0 and 1 get xxx2.png and tag 2 gets xxx1.png.
      icon->setSpriteFrame(tag < lit ? "images/xxx2.png" : "images/xxx1.png");
    }
  }
}

void GameScene::showHappyStar(Vec2 position) {
  // This is screen height 230 expressed in board coordinates, where the star's flight ends.
  float y0 = 230 - boardLayer->getPositionY();
  Sprite* star = Sprite::createWithSpriteFrameName("bubbles/star_happy.png");
  if (!star) return;
  star->setPosition(position);
  star->setOpacity(0);
  boardLayer->addChild(star, 5);
  // The star falls 300 units a second, but for no longer than one second: 150 above y0 takes 0.5
  // s, while 600 above takes 1 s and so moves faster. A start at or below y0 gives a duration of
  // 0.
  float d = std::min(std::max(0.0f, (position.y - y0) / 300), 1.0f);
  star->runAction(Sequence::create(FadeIn::create(0.2f), RotateTo::create(0.3f, 360),
                                   MoveTo::create(d, {position.x, y0}), RemoveSelf::create()));
}
