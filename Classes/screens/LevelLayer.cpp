/*
 * Runs the level map: pages of level icons that scroll sideways, with coins, lives, stars and
 * buttons around them. The layout reader creates the screen, binds its members and then calls
 * onNodeLoaded, which builds the scroll view and opens the page of the current level. Touches come
 * to the screen itself, which decides between a tap, a page turn and a return to the same page,
 * and passes them on to the icons and the button list. page_ is the state they share:
 * adjustScrollView changes it, builds that page and its neighbours, and setCurPageBall must follow
 * to move the dots.
 */
#include "Classes/screens/LevelLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "Classes/bridge/AdHelper.h"
#include "Classes/bridge/NDKHelper.h"
#include "Classes/dialogs/AddHeartLayer.h"
#include "Classes/dialogs/CheckinLayer.h"
#include "Classes/dialogs/GetCoinsLayout.h"
#include "Classes/dialogs/LevelDetailLayer.h"
#include "Classes/dialogs/PauseLayer.h"
#include "Classes/dialogs/NoMoreLevelLayer.h"
#include "Classes/dialogs/ShopLayer.h"
#include "Classes/dialogs/UpModeLockLayer.h"
#include "Classes/screens/MapStatus.h"
#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/services/Screens.h"
#include "engine/actions/Action.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Motion.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoader.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

constexpr const char* kLevelLayerSource = "Classes/LevelLayer";

// Gives the layout reader a LevelLayer to fill wherever the layout names that class.
class Loader : public LayerLoader {
 public:
  Node* createNode() override { return makeAutoreleased<LevelLayer>(); }
};

// The pattern must take exactly one int; a result longer than 255 characters is cut off.
std::string format(const char* pattern, int value) {
  char text[256];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// The last level that can be played now. The player's maximum may run past kLevelCount once the
// final level is won, hence the cap.
int frontier() { return std::min(GameData::getInstance()->getMaxLevel(), LevelLayer::kLevelCount); }

}  // namespace

// Reads the layout with a library that knows this class. The result is null, with the reason
// logged, when the reading fails or the root is of another class, so callers have to test it.
LevelLayer* LevelLayer::getLayer() {
  RefPtr<NodeLoaderLibrary> library(NodeLoaderLibrary::newDefaultNodeLoaderLibrary());
  RefPtr<NodeLoader> loader(makeAutoreleased<Loader>());
  library->registerNodeLoader("LevelLayer", loader.get());
  RefPtr<LayoutReader> reader(LayoutReader::create(library.get()));
  std::string error;
  auto* screen = dynamic_cast<LevelLayer*>(reader->readNodeGraphFromFile("LevelLayer", nullptr, &error));
  if (!screen) logSystem("main", "level map not built: %s", error.empty() ? "the root is not a LevelLayer" : error.c_str());
  return screen;
}

Scene* LevelLayer::scene() {
  LevelLayer* layer = getLayer();
  if (!layer) return nullptr;
  Scene* scene = Scene::create();
  scene->addChild(layer);
  return scene;
}

// onExit normally drops the listener and clears the pointer; this covers a screen destroyed while
// it still holds one.
LevelLayer::~LevelLayer() {
  if (listener_) Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
}

// A member that the layout does not name stays null, which is why the rest of the code tests these
// pointers before using them.
bool LevelLayer::onAssignMember(Ref*, const char* memberName, Node* node) {
  LAYOUT_BIND_MEMBER("levels", Layer, levels, kLevelLayerSource);
  LAYOUT_BIND_MEMBER("layerButtons", Layer, layerButtons, kLevelLayerSource);
  LAYOUT_BIND_MEMBER("layerHearts", Layer, layerHearts, kLevelLayerSource);
  LAYOUT_BIND_MEMBER("lbCoins", Label, lbCoins, kLevelLayerSource);
  LAYOUT_BIND_MEMBER("lbLeftTime", Label, lbLeftTime, kLevelLayerSource);
  LAYOUT_BIND_MEMBER("iconNew", Sprite, iconNew, kLevelLayerSource);
  LAYOUT_BIND_MEMBER("lbStars", Label, lbStars, kLevelLayerSource);
  LAYOUT_BIND_MEMBER("lbVersion", Label, lbVersion, kLevelLayerSource);
  LAYOUT_BIND_MEMBER("lbUp", Label, lbUp, kLevelLayerSource);
  return false;
}

ControlHandler LevelLayer::onResolveControlSelector(Ref*, const char* selectorName) {
  if (std::strcmp(selectorName, "onButtonClicked") != 0) return {};
  return [this](Ref* sender, ControlEvent) {
    // A click may replace the scene and with it release this screen; the extra reference keeps it
    // alive until the handler has returned.
    RefPtr<LevelLayer> keep(this);
    onButtonClicked(sender);
  };
}

MenuHandler LevelLayer::onResolveMenuItemSelector(Ref*, const char*) { return {}; }

// Finds a button placed directly in layerButtons. Null when the layout has no such tag or the node
// is not a button.
ControlButton* LevelLayer::button(int tag) const {
  return layerButtons ? dynamic_cast<ControlButton*>(layerButtons->getChildByTag(tag)) : nullptr;
}

// The same for a button inside a tagged group of layerButtons: button(0, 10) is tag 10 within
// group 0.
ControlButton* LevelLayer::button(int parentTag, int tag) const {
  Node* parent = layerButtons ? layerButtons->getChildByTag(parentTag) : nullptr;
  return parent ? dynamic_cast<ControlButton*>(parent->getChildByTag(tag)) : nullptr;
}

void LevelLayer::onNodeLoaded(Node*, NodeLoader*) {
  GameData* data = GameData::getInstance();
  if (data->isMusicOn()) SimpleAudioEngine::getInstance().playBackgroundMusic("sounds/bg1.mp3", true);
  SpriteFrameCache::getInstance().addSpriteFramesWithFile("level.plist");

  // Touches reach these buttons through the list, which the screen's own touch handlers feed. A
  // button that the layout lacks is skipped.
  for (ControlButton* b : {button(2), button(1, 0), button(1, 3), button(0, 10), button(11), button(12), button(21)}) {
    if (b) buttonList_.add(b);
  }
  // The shop button and its "new" mark appear from a maximum level of 6 on, and not for a player
  // who already owns the permanent tool.
  if (data->hasPermNavTool() || data->getMaxLevel() <= 5) {
    if (ControlButton* shop = button(12)) shop->setVisible(false);
    if (iconNew) iconNew->setVisible(false);
  }
  updateCoins();
  if (lbLeftTime) lbLeftTime->setString("");
  if (lbStars) lbStars->setString(format("%d", data->getOwnTotalStarsCount()));
  if (lbVersion) lbVersion->setString(formatLocalizedText("app_version", kVersion));
  // Called once by hand so that lives and coins are right at once and not a second later, when the
  // schedule first fires.
  onTimeTick(0);
  schedule([this](float dt) { onTimeTick(dt); }, 1, "onTimeTick");
  GameData::watchCoinsAndLives(this, [this] {
    updateCoins();
    mapstatus::showLives(layerHearts.get(), lbLeftTime.get());
  });

  Size window = Director::getInstance().getWinSize();
  container_.reset(Layer::create());
  container_->setPosition(0, 0);
  container_->setContentSize({kPageCount * window.width, window.height});
  scrollView_.reset(ScrollView::create(getContentSize(), container_.get()));
  scrollView_->setDirection(ScrollView::Direction::Horizontal);
  // The scroll view takes no touches of its own: onTouchMoved shifts the content, so that one
  // place can tell a tap from a drag.
  scrollView_->setTouchEnabled(false);
  if (levels) levels->addChild(scrollView_.get(), -5);

  pageCount_ = kPageCount;
  // Levels count from 1 and pages from 0, so the last level of a page still belongs to that page
  // after the subtraction. The clamp keeps a level beyond the icons on the last page.
  page_ = std::clamp((data->getCurrentLevel() - 1) / kIconsPerPage, 0, kPageCount - 1);
  // page_ has to be set before these two calls: the first draws the dots from it, the second
  // builds the icons around it and scrolls there.
  setCurPageBall();
  adjustScrollView(0, false);

  if (lbUp) lbUp->setString(LocalizedString("level_btn_up", ""));
  if (ControlButton* hidden = button(32)) hidden->setVisible(false);
  // The gift only asks the host for its exchange ad: where the host has none it would do nothing.
  if (ControlButton* gift = button(4)) gift->setVisible(AdHelper::isExchangeAdAvailable());
  // Shrinks the map on windows lower than 477, never enlarges it: a height of 480 gives 330 / 327,
  // capped at 1, and 400 gives 250 / 327, about 0.76.
  if (levels) levels->setScale(std::min((window.height - 150) / 327, 1.0f));
}

void LevelLayer::onEnter() {
  Layer::onEnter();
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  // Made anew at each entrance, since onExit removes it and clears the pointer.
  listener_.reset(EventListenerTouchOneByOne::createSwallowingFor(this));
  dispatcher.addEventListenerWithFixedPriority(listener_.get(), 1, this);

  auto* keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [](KeyCode key, Event*) {
    // An open dialog gets the Back key first; the game ends only when none took it.
    if (key == KeyCode::Back && !BaseLayer::backKeyToDialog()) Director::getInstance().end();
  };
  dispatcher.addEventListenerWithSceneGraphPriority(keys, this);

  GameData* data = GameData::getInstance();
  // Compares calendar days and not elapsed hours: a check-in at 23:59 is due again two minutes
  // later. Players who have not got past level 1 are not asked.
  if (data->getMaxLevel() >= 2 &&
      getTimeIntForCheck(data->getLastCheckinTimeNew()) != getTimeIntForCheck(GameData::now())) {
    // The day's check-in is this one: the map's next entrances that day open nothing.
    data->setLastCheckinTimeNew(GameData::now());
    openMapDialog("CheckinLayer", 0);
  }
}

void LevelLayer::onExit() {
  // The key listener follows the node; the touch listener is the screen's own to drop.
  if (listener_) {
    Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
    listener_.reset();
  }
  Layer::onExit();
}

// Turns a time into a number that is the same for one whole local day. The parts stay as the C
// library counts them, years from 1900 and months from 0: 5 March 2024 gives 124 * 10000 + 2 * 100
// + 5 = 1240205. Use it for comparing days, not for display.
int LevelLayer::getTimeIntForCheck(int t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm parts{};
  localtime_r(&tt, &parts);
  int value = parts.tm_year * 10000 + parts.tm_mon * 100 + parts.tm_mday;
  logSystem("LevelLayer", "getTimeIntForCheck timeinfo year: %d, month: %d, day: %d, tt: %d, t: %d", parts.tm_year,
            parts.tm_mon, parts.tm_mday, value, t);
  return value;
}

void LevelLayer::updateCoins() { mapstatus::showCoins(lbCoins.get()); }

void LevelLayer::removeNavShopIcon() {
  // Does nothing until the tool is owned, so it can be called at any time.
  if (!GameData::getInstance()->hasPermNavTool()) return;
  if (ControlButton* shop = button(12)) shop->setVisible(false);
  if (iconNew) iconNew->setVisible(false);
}

void LevelLayer::onTimeTick(float) {
  mapstatus::tickLives(layerHearts.get(), lbLeftTime.get());
  updateCoins();
}

// Builds the icon for a zero-based index, so index 0 is level 1. Levels up to frontier() get the
// open picture and their row of stars, the last of them also a light; those beyond it get the
// disabled picture with only the number.
LsTouch* LevelLayer::getSpriteByLevel(int index) {
  const int open = frontier();
  const int level = index + 1;
  Sprite* icon = Sprite::createWithSpriteFrameName(index < open ? format("level/level_%d.png", 2)
                                                                : std::string("level/level_disable.png"));
  Size size = icon->getContentSize();
  Label* number = Label::createWithBMFont("share/prim30.fnt", format("%d", level));
  number->setPosition(size.width / 2, size.height / 2);
  icon->addChild(number);
  if (index < open) {
    GameData* data = GameData::getInstance();
    const StageInfo* stage = data->getStage(level);
    // A level without stage data shows zero stars.
    int stars = stage ? starsForScore(data->getLevelMaxScore(level), *stage) : 0;
    Sprite* row = Sprite::createWithSpriteFrameName(format("level/x%d.png", stars));
    row->setPosition(size.width / 2, 0);
    icon->addChild(row);
    if (index == open - 1) {
      Sprite* light = Sprite::create("level_current_light.png");
      light->setPosition(size.width / 2, size.height / 2);
      // 18 degrees a second make a full turn in 20 seconds. With reduced motion the light is still
      // there but stands still.
      if (!engine::isReducedMotion()) light->runAction(RepeatForever::create(RotateBy::create(1, 18)));
      icon->addChild(light, -1);
    }
  }
  LsTouch* item = LsTouch::create();
  item->setDisplay(icon);
  // The index becomes the item's event id, from which touchEventAction works out the level again.
  addLsTouch(item, index);
  return item;
}

void LevelLayer::addPageSprite(int page) {
  const int first = page * kIconsPerPage;
  // Each icon's tag in the container is its index, so finding the page's first icon means the page
  // is already built. Without this test a second call would put a second set on top.
  if (!container_ || container_->getChildByTag(first)) return;
  Size window = Director::getInstance().getWinSize();
  // Four columns of 80 and rows of 70, counted from the top. In a 320 by 480 window top is 240 -
  // 170 = 70, so index 5 on the first page lands at x = 1 * 80 + 40 = 120 and y = 480 - (70 + 70 +
  // 35) = 305. The column comes from index % 4 over all pages, so kIconsPerPage must stay a
  // multiple of 4 or later pages would not start in the first column.
  const int top = static_cast<int>(window.height / 2 - 140 - 30);
  const int end = std::min(first + kIconsPerPage, kIconCount);
  for (int index = first; index < end; ++index) {
    LsTouch* item = getSpriteByLevel(index);
    float x = static_cast<float>(index / kIconsPerPage) * window.width + static_cast<float>((index % 4) * 80 + 40);
    float y = window.height - static_cast<float>(top + ((index % kIconsPerPage) / 4) * 70 + 35);
    item->setPosition(x, y);
    // Above the press highlight, which goes in at z 1.
    container_->addChild(item, 2, index);
  }
}

void LevelLayer::removePageSprite(int page) {
  if (!container_) return;
  const int first = page * kIconsPerPage;
  const int end = std::min(first + kIconsPerPage, kIconCount);
  for (int index = first; index < end; ++index) {
    if (auto* item = dynamic_cast<LsTouch*>(container_->getChildByTag(index))) {
      // A dropped icon is built afresh when its page returns, so its item leaves the registry
      // too: swiping back and forth must not pile up icons nobody can touch.
      RefPtr<LsTouch> keep(item);
      // The container may hold the last other reference, so keep is needed for the removeLsTouch
      // call that follows.
      item->removeFromParentAndCleanup(true);
      removeLsTouch(item);
    }
  }
}

// The sign of dx gives the direction: negative (the finger went left) turns to the next page,
// positive to the previous one, and 0 returns to the page as it was. Turning from page 3 to 4
// drops page 2 and leaves 3, 4 and 5 built, so a swipe either way finds its icons ready.
void LevelLayer::adjustScrollView(float dx, bool animated) {
  if (dx < 0) ++page_;
  if (dx > 0) --page_;
  page_ = std::clamp(page_, 0, pageCount_ - 1);
  if (dx < 0 && page_ - 2 >= 0) removePageSprite(page_ - 2);
  if (dx > 0 && page_ + 2 <= pageCount_) removePageSprite(page_ + 2);
  if (page_ - 1 >= 0) addPageSprite(page_ - 1);
  addPageSprite(page_);
  if (page_ + 1 <= pageCount_) addPageSprite(page_ + 1);
  if (!scrollView_) return;
  // The content moves left as pages go up: page 2 in a window 320 wide sits at -640.
  Vec2 offset(-Director::getInstance().getWinSize().width * static_cast<float>(page_), 0);
  if (animated) {
    scrollView_->setContentOffsetInDuration(offset, kPageSeconds);
  } else {
    scrollView_->setContentOffset(offset, false);
  }
}

void LevelLayer::setCurPageBall() {
  if (!levels) return;
  // The first call creates the row with one dot for each page, tagged by page number; later calls
  // find it and only swap the pictures.
  auto* row = levels->getChildByTag(kBallRowTag);
  if (!row) {
    row = Layer::create();
    for (int i = 0; i < kPageCount; ++i) {
      Sprite* ball = Sprite::createWithSpriteFrameName(i == page_ ? "level/ball_sel.png" : "level/ball_unsel.png");
      ball->setPosition(4 + 9 * static_cast<float>(i), 2.5f);
      ball->setScale(0.3f);
      row->addChild(ball, 0, i);
    }
    Size visible = Director::getInstance().getVisibleSize();
    // The dots are 9 apart, so half of kPageCount * 9 to the left of the middle centres the row.
    row->setPosition(visible.width / 2 - static_cast<float>((kPageCount * 9) / 2),
                     std::trunc(visible.height / 2 - 140 + 10));
    levels->addChild(row, 0, kBallRowTag);
    return;
  }
  for (int i = 0; i < kPageCount; ++i) {
    if (auto* ball = dynamic_cast<Sprite*>(row->getChildByTag(i))) {
      ball->setSpriteFrame(i == page_ ? "level/ball_sel.png" : "level/ball_unsel.png");
    }
  }
}

std::vector<int> LevelLayer::builtPages() const {
  std::vector<int> pages;
  if (!container_) return pages;
  for (int page = 0; page * kIconsPerPage < kIconCount; ++page) {
    // The same test as in addPageSprite: a page counts as built when its first icon is there.
    if (container_->getChildByTag(page * kIconsPerPage)) pages.push_back(page);
  }
  return pages;
}

bool LevelLayer::onTouchBegan(Touch* touch, Event*) {
  // The finger's start and the content's offset at that moment are kept, because onTouchMoved
  // works from both.
  touchStart_ = convertToNodeSpace(touch->getLocation());
  offsetStart_ = scrollView_ ? scrollView_->getContentOffset() : Vec2();
  sendTouchMessage(touch, 0);
  buttonList_.touchBegan(touch);
  return true;
}

void LevelLayer::onTouchMoved(Touch* touch, Event*) {
  Vec2 at = convertToNodeSpace(touch->getLocation());
  // Measured from the start of the touch and not from the last move, so errors cannot add up: from
  // an offset of -320, a finger going from x 200 to 150 gives -370. Vertical movement is ignored.
  if (scrollView_) scrollView_->setContentOffset({offsetStart_.x + (at.x - touchStart_.x), 0}, false);
  buttonList_.touchMoved(touch);
}

void LevelLayer::onTouchEnded(Touch* touch, Event*) {
  RefPtr<LevelLayer> keep(this);  // a tap may replace the scene
  Vec2 at = convertToNodeSpace(touch->getLocation());
  float dx = at.x - touchStart_.x, dy = at.y - touchStart_.y;
  // Three outcomes: a movement below kTapSlop both ways is a tap, one of more than kPageSwipe
  // sideways turns the page, and whatever lies between, a long vertical drag included, slides back
  // to the current page.
  if (std::fabs(dx) < kTapSlop && std::fabs(dy) < kTapSlop) {
    sendTouchMessage(touch, 1);
  } else if (std::fabs(dx) > kPageSwipe) {
    adjustScrollView(dx);
    // Must come after adjustScrollView, which has just changed page_.
    setCurPageBall();
  } else {
    adjustScrollView(0);
  }
  sendTouchMessage(touch, 2);
  buttonList_.touchEnded(touch);
}

void LevelLayer::onTouchCancelled(Touch* touch, Event*) {
  // Slides back to the current page; a cancelled touch never counts as a tap.
  adjustScrollView(0);
  buttonList_.touchCancelled(touch);
}

// Phase 0 is the press, 1 a tap and 2 the end of the touch. The old highlight goes first, whatever
// the phase and even without an item, so there is never more than one.
void LevelLayer::touchEventAction(LsTouch* item, int phase) {
  if (!container_) return;
  container_->removeChildByTag(kHighlightTag);
  if (phase == 0 && item) {
    Sprite* highlight = Sprite::createWithSpriteFrameName("level/sel.png");
    highlight->setScale(3, 3);
    highlight->setPosition(item->getPosition());
    container_->addChild(highlight, 1, kHighlightTag);
  }
  if (phase != 1 || !item) return;
  BaseLayer::playClickSound();
  GameData* data = GameData::getInstance();
  const int level = item->getEventId() + 1;
  const int maxLevel = data->getMaxLevel();
  // Only the newest level asks for a life here; earlier ones go on to their detail dialog without
  // any.
  if (level == maxLevel && data->getLifeCount() < 1) {
    openMapDialog("AddHeartLayer", 50);
  } else if (level > kLevelCount) {
    if (maxLevel > kLevelCount) {
      openMapDialog("NoMoreLevelLayer", 100, LocalizedString("level_not_open_up", ""));
    } else {
      showToast(LocalizedString("level_not_open", ""), 1);
    }
  } else if (level <= std::min(maxLevel, kLevelCount)) {
    // The level and mode 0 are stored before the detail dialog is created, so whatever reads them
    // from then on sees the chosen level.
    data->setCurrentLevel(level);
    data->setCurrentMode(0);
    showDialog(this, LevelDetailLayer::getLayer(level));
  }
}

void LevelLayer::onButtonClicked(Ref* sender) {
  auto* node = dynamic_cast<Node*>(sender);
  if (!node) return;
  BaseLayer::playClickSound();
  const int tag = node->getTag();
  // Tags repeat between groups, so the parent's tag is needed too; -1 stands for a button placed
  // directly in layerButtons. Tag 10 inside group 0 opens the hearts dialog, while tags 0 and 3
  // inside group 1 both open the coins dialog.
  const int parentTag = node->getParent() && node->getParent() != layerButtons.get() ? node->getParent()->getTag() : -1;
  if (parentTag == 1 && (tag == 0 || tag == 3)) {
    openMapDialog("GetCoinsLayout", 50);
  } else if (parentTag == 0 && tag == 10) {
    openMapDialog("AddHeartLayer", 50);
  } else if (parentTag == -1) {
    switch (tag) {
      case 2: openMapDialog("PauseLayer", 50); break;
      case 4: SendMessageWithParams("startExchangeAd"); break;
      case 11: openMapDialog("CheckinLayer", 50); break;
      case 12: openMapDialog("ShopLayer", 50); break;
      case 21: onUpButton(); break;
      default: break;
    }
  }
}

void LevelLayer::onUpButton() {
  GameData* data = GameData::getInstance();
  // Up mode opens from a maximum level of 51; at 50 the player still gets the dialog that states
  // the limit.
  if (data->getMaxLevel() > 50) {
    data->setUpStatus(0);
    // openMapDialog has no branch for this name, so when the screen cannot be replaced it goes
    // there with no dialog made.
    if (!replaceWithScreen(Screen::UpMap)) openMapDialog("UpLevelLayer", 0);
    return;
  }
  std::string text = formatLocalized("level_up_limit", 50);
  showDialog(this, UpModeLockLayer::getLayer(text.c_str()), 100);
}

void LevelLayer::openMapDialog(const char* name, int z, const std::string& text) {
  // Copied into a string so that == compares the characters and not the pointers.
  const std::string which = name;
  BaseLayer* dialog = nullptr;
  if (which == "AddHeartLayer") {
    dialog = AddHeartLayer::getLayer();
  } else if (which == "GetCoinsLayout") {
    dialog = GetCoinsLayout::getLayer();
  } else if (which == "CheckinLayer") {
    dialog = CheckinLayer::getLayer();
  } else if (which == "ShopLayer") {
    dialog = ShopLayer::getLayer();
  } else if (which == "PauseLayer") {
    dialog = PauseLayer::getLayer();
  } else if (which == "NoMoreLevelLayer") {
    // The only dialog that is given the text; for the others it is just recorded if they fail to
    // open.
    dialog = NoMoreLevelLayer::getLayer(text.c_str());
  }
  if (showDialog(this, dialog, z)) return;
  // A dialog whose layout could not be read is named for the tools instead of shown.
  pendingDialog = name;
  pendingDialogZ = z;
  pendingDialogText = text;
  ++dialogsOpened;
  logSystem("main", "level map: dialog %s could not be opened", name);
}

void LevelLayer::showToast(const std::string& text, float seconds) {
  Node* toast = Node::create();
  toast->setPosition(160, 100);
  toast->addChild(Sprite::create("title_bg.png"));
  Label* label = Label::createWithSystemFont(text, "Helvetica", 14, Size(), TextAlign::Center, TextVAlign::Center);
  label->setTextColor(Color4B{0, 0, 0, 255});
  toast->addChild(label);
  // Starts invisible for the fade in. With both fades the toast is up for seconds + 2 * kToastFade
  // and then removes itself.
  toast->setOpacity(0);
  addChild(toast, kToastZ);
  toast->runAction(Sequence::create(FadeIn::create(kToastFade), DelayTime::create(seconds),
                                    FadeOut::create(kToastFade),
                                    CallFuncN::create([this](Node* node) { onToastDismiss(node); })));
}

void LevelLayer::onToastDismiss(Node* toast) {
  if (toast) toast->removeFromParent();
}

// Adds the map's present state to the given JSON object under "map". The _new calls take over the
// references passed to them, so nothing is released here.
void LevelLayer::inspect(json_t* state) const {
  json_t* map = json_object();
  json_object_set_new(map, "page", json_integer(page_));
  json_t* pages = json_array();
  for (int p : builtPages()) json_array_append_new(pages, json_integer(p));
  json_object_set_new(map, "builtPages", pages);
  json_object_set_new(map, "offset", json_real(scrollView_ ? scrollView_->getContentOffset().x : 0));
  auto text = [map](const char* key, const RefPtr<Label>& label) {
    // A label that the layout did not provide is reported as null, which keeps it apart from one
    // whose text is empty.
    json_object_set_new(map, key, label ? json_string(label->getString().c_str()) : json_null());
  };
  text("lbCoins", lbCoins);
  text("lbLeftTime", lbLeftTime);
  text("lbStars", lbStars);
  text("lbVersion", lbVersion);
  text("lbUp", lbUp);
  json_object_set_new(map, "pendingDialog", pendingDialog.empty() ? json_null() : json_string(pendingDialog.c_str()));
  json_object_set_new(map, "pendingDialogText", json_string(pendingDialogText.c_str()));
  json_object_set_new(state, "map", map);
}
