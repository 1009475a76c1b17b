/*
 * Runs the Up-mode map: the ladder title with its climber, the coins and lives row, and the button
 * that starts the current rung. Reading the layout binds the members and onNodeLoaded fills them;
 * after that a one-second clock and a watcher on GameData keep coins and lives current. Entering
 * the stage plays the step left by the last result, which is held in GameData as the Up status.
 * Starting a rung clears that status, checks lives and limit, settles on a stage and opens its
 * detail dialog.
 */
#include "Classes/screens/UpLevelLayer.h"

#include "Classes/bridge/AdHelper.h"
#include "Classes/bridge/NDKHelper.h"
#include "Classes/dialogs/AddHeartLayer.h"
#include "Classes/dialogs/BaseLayer.h"
#include "Classes/dialogs/GetCoinsLayout.h"
#include "Classes/dialogs/PauseLayer.h"
#include "Classes/dialogs/LevelDetailUpLayer.h"
#include "Classes/dialogs/UpModeLockLayer.h"
#include "Classes/screens/MapStatus.h"
#include "Classes/services/Analytics.h"
#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/services/Screens.h"
#include "Classes/services/UpLadder.h"
#include "engine/actions/Action.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/LayoutReader.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {

constexpr const char* kUpLevelLayerSource = "Classes/UpLevelLayer";
constexpr const char* kVersion = "1.20.1";
// How far apart the ladder's rungs are drawn, for the climber's step.
constexpr float kRungSpacing = 46;

void logEvent(const char* name, int count) { eventAnalytics().logEvent(name, {{"__ct__", std::to_string(count)}}); }

}  // namespace

Node* UpLevelLayerLoader::createNode() { return makeAutoreleased<UpLevelLayer>(); }

UpLevelLayer* UpLevelLayer::getLayer() {
  RefPtr<NodeLoaderLibrary> library(NodeLoaderLibrary::newDefaultNodeLoaderLibrary());
  RefPtr<NodeLoader> loader(makeAutoreleased<UpLevelLayerLoader>());
  library->registerNodeLoader("UpLevelLayer", loader.get());
  RefPtr<LayoutReader> reader(LayoutReader::create(library.get()));
  std::string error;
  Node* root = reader->readNodeGraphFromFile("UpLevelLayer", nullptr, &error);
  auto* screen = dynamic_cast<UpLevelLayer*>(root);
  // A null root means the read failed and `error` says why; a root of another class leaves only
  // the fixed text to log.
  if (!screen) logSystem("main", "Up-mode map not built: %s", root ? "the root is not an UpLevelLayer" : error.c_str());
  return screen;
}

Scene* UpLevelLayer::scene() {
  UpLevelLayer* screen = getLayer();
  if (!screen) return nullptr;
  Scene* scene = Scene::create();
  scene->addChild(screen);
  return scene;
}

bool UpLevelLayer::init() {
  if (!Layer::init()) return false;
  auto* keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [](KeyCode key, Event*) {
    // An open dialog gets the Back key first; the level map replaces this screen only when
    // backKeyToDialog() reports that no dialog took the key.
    if (key == KeyCode::Back && !BaseLayer::backKeyToDialog()) replaceWithScreen(Screen::LevelMap);
  };
  Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
  return true;
}

bool UpLevelLayer::onAssignMember(Ref*, const char* memberName, Node* node) {
  LAYOUT_BIND_MEMBER("levels", Layer, levels, kUpLevelLayerSource);
  LAYOUT_BIND_MEMBER("layerButtons", Layer, layerButtons, kUpLevelLayerSource);
  LAYOUT_BIND_MEMBER("layerHearts", Layer, layerHearts, kUpLevelLayerSource);
  LAYOUT_BIND_MEMBER("lbCoins", Label, lbCoins, kUpLevelLayerSource);
  LAYOUT_BIND_MEMBER("lbLeftTime", Label, lbLeftTime, kUpLevelLayerSource);
  LAYOUT_BIND_MEMBER("iconNew", Sprite, iconNew, kUpLevelLayerSource);
  LAYOUT_BIND_MEMBER("lbStars", Label, lbStars, kUpLevelLayerSource);
  LAYOUT_BIND_MEMBER("lbVersion", Label, lbVersion, kUpLevelLayerSource);
  LAYOUT_BIND_MEMBER("lbInfo", Label, lbInfo, kUpLevelLayerSource);
  return false;
}

ControlHandler UpLevelLayer::onResolveControlSelector(Ref*, const char* selectorName) {
  if (std::string(selectorName) != "onButtonClicked") return {};
  return [this](Ref* sender, ControlEvent) {
    // A second tap while the scene is being replaced would start the rung twice.
    if (BaseLayer::isLeavingScreen()) return;
    RefPtr<UpLevelLayer> keep(this);  // a button may replace the scene
    onButtonClicked(sender);
  };
}

MenuHandler UpLevelLayer::onResolveMenuItemSelector(Ref*, const char*) { return {}; }

void UpLevelLayer::onNodeLoaded(Node*, NodeLoader*) {
  GameData* data = GameData::getInstance();
  if (data->isMusicOn()) SimpleAudioEngine::getInstance().playBackgroundMusic("sounds/bg1.mp3", true);
  SpriteFrameCache::getInstance().addSpriteFramesWithFile("level.plist");
  mapstatus::showCoins(lbCoins.get());
  // Cleared before the first tick below, which writes the real text; clearing it afterwards would
  // leave the label blank until the next refresh.
  if (lbLeftTime) lbLeftTime->setString("");
  if (lbVersion) lbVersion->setString(formatLocalizedText("app_version", kVersion));
  if (lbInfo) lbInfo->setString(LocalizedString("up_level_fail_info", ""));
  // The scheduled clock first fires after a second, so one tick by hand fills the lives row at
  // once.
  onTimeTick(0);
  schedule([this](float dt) { onTimeTick(dt); }, 1, "onTimeTick");
  // Coins or lives that change between two ticks, for instance in a dialog on top, show without
  // waiting for the clock.
  GameData::watchCoinsAndLives(this, [this] {
    updateCoins();
    mapstatus::showLives(layerHearts.get(), lbLeftTime.get());
  });
  if (iconNew) iconNew->setVisible(false);
  // A missing layerButtons gives a null button, so a layout without that layer skips this step.
  if (Node* button = layerButtons ? layerButtons->getChildByTag(11) : nullptr) button->setVisible(false);
  // The gift only asks the host for its exchange ad: where the host has none it would do nothing.
  if (Node* gift = layerButtons ? layerButtons->getChildByTag(4) : nullptr) {
    gift->setVisible(AdHelper::isExchangeAdAvailable());
  }
  if (levels) {
    if (auto* start = dynamic_cast<ControlButton*>(levels->getChildByTag(21))) {
      start->setTitleForState(LocalizedString("up_level_start", ""), ControlButton::State::Normal);
    }
    for (int tag : {22, 23}) {
      if (Node* button = levels->getChildByTag(tag)) button->setVisible(false);
    }
  }
}

void UpLevelLayer::onEnter() {
  Layer::onEnter();
  scrollLevel(0);
}

void UpLevelLayer::updateCoins() { mapstatus::showCoins(lbCoins.get()); }

// The elapsed time is ignored because tickLives() works from the game clock, so a late or skipped
// tick adds no drift. It may grant a life before it redraws the row.
void UpLevelLayer::onTimeTick(float) {
  mapstatus::tickLives(layerHearts.get(), lbLeftTime.get());
  updateCoins();
}

// Found by tag on each call rather than bound as a member; null when the child is missing or is
// not a Label, which the callers test for.
Label* UpLevelLayer::title() const { return dynamic_cast<Label*>(getChildByTag(kTitleTag)); }

void UpLevelLayer::showRung(int rung) {
  if (Label* label = title()) label->setString(formatLocalized("up_level_title", rung));
}

// Shows the rung the player stood on before the last result, then animates to the current one.
// titleRungBefore() picks that first rung, and when it returns false the title is left as it is.
// Status 0 means there is no step to play, so the rung is just written; 1 plays a step up and any
// other value a slide down. The argument is not used.
void UpLevelLayer::scrollLevel(int) {
  GameData* data = GameData::getInstance();
  int status = data->getUpStatus();
  int rung = 0;
  if (!upladder::titleRungBefore(status, data->getUpLevel(), data->getUpDiff(), &rung)) return;
  showRung(rung);
  if (status == 0) return;
  if (Label* label = title()) {
    label->runAction(Sequence::create(FadeOut::create(kTitleFade),
                                      CallFuncN::create([this](Node* node) { onChangeLevelShow(node); }),
                                      FadeIn::create(kTitleFade)));
  }
  // The climber takes a step up from the rung below, or slides down from behind the title, while
  // the title changes.
  if (Node* climber = getChildByTag(kClimberTag)) {
    // The position found here is taken as the resting place, so the climber must be standing still
    // when this runs. With a rest y of 200, status 1 starts it at 154 and a slide down at 246;
    // both end at 200. The move lasts two fades, so it finishes together with the title's fade-in.
    Vec2 rest = climber->getPosition();
    climber->setPosition(rest.x, rest.y + (status == 1 ? -kRungSpacing : kRungSpacing));
    climber->runAction(EaseSineIn::create(MoveTo::create(2 * kTitleFade, rest)));
  }
}

// Runs between the two fades, when the title is fully transparent, so the change of number is not
// seen.
void UpLevelLayer::onChangeLevelShow(Node*) { showRung(GameData::getInstance()->getUpLevel()); }

// Buttons are told apart by tag alone, so a tag changed in the layout must change here too. A
// sender that is not a Node counts as -1 and, like an unlisted tag, only plays the click sound.
void UpLevelLayer::onButtonClicked(Ref* sender) {
  auto* node = dynamic_cast<Node*>(sender);
  int tag = node ? node->getTag() : -1;
  GameData* data = GameData::getInstance();
  if (data->isSoundOn()) SimpleAudioEngine::getInstance().playEffect("sounds/button_click.wav", false, 1, 0, 1);
  switch (tag) {
    case 0:
    case 3:
      showDialog(this, GetCoinsLayout::getLayer(), 50);
      logEvent("level_click_add_coins_up", data->getCoinsCount());
      break;
    case 2:
      showDialog(this, PauseLayer::getLayer(), 50);
      break;
    case 4:
      SendMessageWithParams("startExchangeAd");
      break;
    case 10:
      showDialog(this, AddHeartLayer::getLayer(), 50);
      logEvent("level_click_add_life_up", data->getLifeCount());
      break;
    case 21:
      startCurrentRung();
      break;
    default:
      break;
  }
}

void UpLevelLayer::startCurrentRung() {
  GameData* data = GameData::getInstance();
  // Cleared before any check, so even a refused start uses up the pending step: the next
  // scrollLevel() finds status 0 and does not replay it.
  data->setUpStatus(0);
  if (data->getLifeCount() < 1) {
    showDialog(this, AddHeartLayer::getLayer(), 50);
    return;
  }
  if (upladder::isBeyondLimit(data->getUpLevel(), data->getMaxLevel())) {
    showDialog(this, UpModeLockLayer::getLayer(LocalizedString("up_level_up_limit", "")), 100);
    return;
  }
  // A stage already drawn is kept, so closing the detail dialog and starting again offers the same
  // stage instead of a new draw.
  if (!upladder::isStageChosen(data->getUpCurrentLevelTmp())) {
    data->setUpCurrentLevelTmp(upladder::drawStage(randomUint32(), data->getMaxLevel()));
  }
  int stage = data->getUpCurrentLevelTmp();
  if (!data->getStage(stage)) {
    // A stage table shorter than the draw (levels still being made, or a damaged table): no game,
    // no life spent, and the next start draws again.
    logSystem("main", "up mode: stage %d is not in the stage table; the rung does not start", stage);
    // Forgets the missing stage; if it stayed, isStageChosen() would accept it and each later
    // start would end here again.
    data->setUpCurrentLevelTmp(-1);
    showDialog(this, UpModeLockLayer::getLayer(LocalizedString("up_level_stage_missing", "")), 100);
    return;
  }
  // Reached only after all the checks, so a refused start leaves the current mode untouched. No
  // life is taken in this method.
  data->setCurrentMode(1);
  showDialog(this, LevelDetailUpLayer::getLayer(stage));
  logEvent("up_level_start", data->getUpLevel());
}

// Labels that are not bound are left out rather than written as empty. json_object_set_new() takes
// over the reference, so `labels` belongs to `state` afterwards and must not be released here.
// titleOpacity shows how far a title fade has got.
void UpLevelLayer::inspect(json_t* state) const {
  json_t* labels = json_object();
  auto text = [labels](const char* name, const Label* label) {
    if (label) json_object_set_new(labels, name, json_string(label->getString().c_str()));
  };
  text("lbCoins", lbCoins.get());
  text("lbLeftTime", lbLeftTime.get());
  text("lbVersion", lbVersion.get());
  text("lbInfo", lbInfo.get());
  json_object_set_new(state, "labels", labels);
  if (const Label* label = title()) {
    json_object_set_new(state, "title", json_string(label->getString().c_str()));
    json_object_set_new(state, "titleOpacity", json_integer(label->getOpacity()));
  }
}
