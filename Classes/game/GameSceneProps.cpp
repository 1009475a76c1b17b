// The bar under the board: settings, swap and the three props bought with coins.
#include <algorithm>

#include "Classes/services/Analytics.h"
#include "Classes/services/GameData.h"
#include "Classes/dialogs/BaseLayer.h"
#include "Classes/game/GameScene.h"
#include "Classes/services/LocalizedString.h"
#include "engine/actions/Action.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {
// Sells the guide line, the bomb and the colour bubble for coins and keeps the price labels in
// step. Buttons and keys meet in useProp, which refuses when the game is not open and then calls
// buyGuideLine or buyShooterProp. Both check the coins before they change anything. Bomb and
// colour prices are computed from bombBuys and colorBuys, so code that changes a counter must also
// set its label.
constexpr int kNavPrice = 15;
constexpr int kPriceNoteTag = 30;
}

// The price starts at 10 and rises by 5 with each purchase. A negative counter gives free ones:
// from -10 the formula yields -40, raised to 0, and it stays at 0 up to -2, so nine bombs are free
// and the tenth costs 5.
int GameScene::bombPrice() const { return std::max(0, 5 * bombBuys + 10); }
int GameScene::colorPrice() const { return std::max(0, 5 * colorBuys + 10); }

void GameScene::setPriceLabel(int tag, int price) {
  if (auto* label = dynamic_cast<Label*>(layerBottom->getChildByTag(tag))) label->setString(std::to_string(price));
}

// The old note is removed first, so quick purchases do not stack notes on each other.
void GameScene::notePriceRise(int tag) {
  auto* price = dynamic_cast<Label*>(layerBottom->getChildByTag(tag));
  if (!price) return;
  layerBottom->removeChildByTag(kPriceNoteTag);
  Label* note = Label::createWithSystemFont(LocalizedString("game_price_up", ""), "Arial", 10);
  note->setTextColor({70, 30, 120, 255});  // dark on the light board
  note->setTag(kPriceNoteTag);
  // Above the prop's button, and inside the window for the rightmost one.
  float half = note->getContentSize().width / 2;
  // For a note 80 wide the position is capped at 320 - 40 - 2 = 278.
  note->setPosition(std::min(price->getPositionX(), 320 - half - 2), 120);
  layerBottom->addChild(note, 2);
  note->runAction(Sequence::create(DelayTime::create(1.5f), RemoveSelf::create()));
}

// Needs the stage and the bottom bar to exist already, as neither is checked.
void GameScene::adjustPropPricesForStage() {
  GameData* data = GameData::getInstance();
  if (stage->stageid == 4) {
    navActive = true;
    setPriceLabel(20, 0);
  } else if (stage->stageid == 6) {
    bombBuys = -10;
    setPriceLabel(21, 0);
  } else if (stage->stageid == 8) {
    colorBuys = -10;
    setPriceLabel(22, 0);
  }
  // Applies on every stage. With navActive set, buyGuideLine refuses, so an owned guide line is
  // never charged for.
  if (data->hasPermNavTool() || data->isUnlimitedNavState()) {
    navActive = true;
    setPriceLabel(20, 0);
  }
}

bool GameScene::buyShooterProp(BUBBLE_COLOR color) {
  // A shooter that already has this colour is refused, so a second press does not charge again.
  if (!readyBubble || readyBubble->getBubbleColor() == color) return false;
  bool bomb = color == COLOR_BOMB;
  // Fixed before the counter rises, so the check, the charge and the analytics use the same
  // amount.
  int price = bomb ? bombPrice() : colorPrice();
  GameData* data = GameData::getInstance();
  if (data->getCoinsCount() < price) {
    openNoCoinsDialog();
    return false;
  }
  readyBubble->setBubbleColor(color);
  data->addCoinsCount(-price);
  // Purchases add up by kind in one number: two bombs and one colour bubble add 10200, and a guide
  // line adds 1.
  propCode += bomb ? 100 : 10000;
  gameAnalytics().purchaseItem(bomb ? "bomb" : "colorful", 1, price);
  int before = bomb ? bombPrice() : colorPrice();
  if (bomb) {
    ++bombBuys;
    setPriceLabel(21, bombPrice());
  } else {
    ++colorBuys;
    setPriceLabel(22, colorPrice());
  }
  // From 10 to 15 the note appears; while the price stays at 0 it does not.
  if ((bomb ? bombPrice() : colorPrice()) > before) notePriceRise(bomb ? 21 : 22);
  return true;
}

bool GameScene::buyGuideLine() {
  if (navActive) return false;
  GameData* data = GameData::getInstance();
  if (data->getCoinsCount() < kNavPrice) {
    openNoCoinsDialog();
    return false;
  }
  navActive = true;
  data->addCoinsCount(-kNavPrice);
  propCode += 1;
  gameAnalytics().purchaseItem("nav", 1, kNavPrice);
  gameAnalytics().useItem("nav", 1);
  return true;
}

// A finished level sells nothing and keeps its shooter as it was.
bool GameScene::useProp(Prop prop) {
  if (!isGameOpen()) return false;
  bool used = false;
  switch (prop) {
    case Prop::GuideLine: used = buyGuideLine(); break;
    case Prop::Bomb: used = buyShooterProp(COLOR_BOMB); break;
    case Prop::ColorBubble: used = buyShooterProp(COLOR_COLORFUL); break;
  }
  updateCoins();
  return used;
}

void GameScene::onButtonClicked(Ref* sender, ControlEvent) {
  playEffect("sounds/button_click.wav");
  auto* button = dynamic_cast<Node*>(sender);
  switch (button ? button->getTag() : -1) {
    case 0: openSettings(); break;
    case 1: swap(); break;
    case 2: useProp(Prop::GuideLine); break;
    case 3: useProp(Prop::Bomb); break;
    case 4: useProp(Prop::ColorBubble); break;
    default: break;
  }
  updateCoins();
}

// An open dialog gets the key first, and a tutorial card swallows it.
void GameScene::onBackKey() {
  if (BaseLayer::backKeyToDialog()) return;
  if (!hasTutorialCard()) openSettings();
}
