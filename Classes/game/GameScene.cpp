// The game screen's construction, layout contract, build order and play state.
#include "Classes/game/GameScene.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "Classes/services/Analytics.h"
#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/services/StageTable.h"
#include "Classes/game/GuideLayer.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/BuiltInLoaders.h"
#include "engine/layout/LayoutReader.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/tmx/TMXTiledMap.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {

constexpr const char* kSource = "Classes/GameScene";

std::string& buildError() {
  // Kept outside the screen object, so the reason can still be read through lastBuildError() after
  // a failed screen has been discarded.
  static std::string error;
  return error;
}

// The text splits at every comma and an empty piece reads as 0: "1,,2" is 1, 0, 2, "3," is 3, 0
// and an empty text is the one entry 0.
std::vector<std::string> splitReady(const std::string& ready) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t comma = ready.find(',', start);
    pieces.push_back(ready.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return pieces;
}

// A shooter entry names a colour of the game (9 stands for a random basic one).
bool isShooterEntry(int value) { return value >= COLOR_0 && value < COLOR_NONE; }

}  // namespace

Node* GameSceneLoader::createNode() { return makeAutoreleased<GameScene>(); }

const std::string& GameScene::lastBuildError() { return buildError(); }

// Builds the screen by reading its layout: the loader registered here creates the GameScene node,
// and onNodeLoaded runs buildGame during the read. The result is therefore known once the reader
// returns. On failure the caller gets null and the reason stays in lastBuildError() until the next
// call clears it.
Scene* GameScene::scene() {
  buildError().clear();
  RefPtr<NodeLoaderLibrary> library(NodeLoaderLibrary::newDefaultNodeLoaderLibrary());
  RefPtr<NodeLoader> loader(makeAutoreleased<GameSceneLoader>());
  library->registerNodeLoader("GameScene", loader.get());
  RefPtr<LayoutReader> reader(makeAutoreleased<LayoutReader>(library.get()));
  std::string error;
  auto* screen = dynamic_cast<GameScene*>(reader->readNodeGraphFromFile("GameScene", nullptr, &error));
  if (!screen || !screen->isBuilt()) {
    // A reason recorded by onNodeLoaded is more precise and is kept; otherwise the text comes from
    // the missing screen or the reader's error.
    if (buildError().empty()) buildError() = screen ? "the game screen was not built" : "layout GameScene: " + error;
    logSystem("main", "game screen: %s", buildError().c_str());
    return nullptr;
  }
  Scene* scene = Scene::create();
  scene->addChild(screen);
  return scene;
}

// Seeds the generator before the build, which may already draw random shooter colours.
GameScene::GameScene() { seedRandom48FromClock(); }

// levelState is created by getLevelState and owned by the screen, so pointers handed out by that
// method end with it.
GameScene::~GameScene() { delete levelState; }

bool GameScene::init() {
  if (!Layer::init()) return false;
  touchListener = EventListenerTouchOneByOne::create();
  touchListener->setSwallowTouches(true);
  touchListener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
  touchListener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
  touchListener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
  touchListener->onTouchCancelled = [this](Touch*, Event*) { cancelAim(); };
  // Touches stay off while there is no board; setEnable, called at the end of initGame, switches
  // them on.
  touchListener->setEnabled(false);
  Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(touchListener, 1, this);
  initKeyboard();
  auto* keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [this](KeyCode key, Event*) {
    if (key == KeyCode::Back) onBackKey();
  };
  Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
  return true;
}

// Binds the layout's named nodes to members. buildGame requires each of these eight, so a name
// added here as mandatory needs a check there too.
bool GameScene::onAssignMember(Ref*, const char* memberName, Node* node) {
  LAYOUT_BIND_MEMBER("lbLeftBubble", Label, lbLeftBubble, kSource);
  LAYOUT_BIND_MEMBER("lbLevel", Label, lbLevel, kSource);
  LAYOUT_BIND_MEMBER("lbScore", Label, lbScore, kSource);
  LAYOUT_BIND_MEMBER("layerStars", Layer, layerStars, kSource);
  LAYOUT_BIND_MEMBER("lbCoins", Label, lbCoins, kSource);
  LAYOUT_BIND_MEMBER("bottomLayer", Layer, bottomLayer, kSource);
  LAYOUT_BIND_MEMBER("shooterSprite", Sprite, shooterSprite, kSource);
  LAYOUT_BIND_MEMBER("layerBottom", Layer, layerBottom, kSource);
  return false;
}

// Only "onButtonClicked" is known; another selector name gets an empty handler.
ControlHandler GameScene::onResolveControlSelector(Ref*, const char* selectorName) {
  if (std::string(selectorName) == "onButtonClicked") {
    return [this](Ref* sender, ControlEvent event) { onButtonClicked(sender, event); };
  }
  return {};
}

MenuHandler GameScene::onResolveMenuItemSelector(Ref*, const char*) { return {}; }

// Builds the level once the layout's nodes are bound. A failure is only recorded here, and scene()
// then discards the screen.
void GameScene::onNodeLoaded(Node*, NodeLoader*) {
  std::string error;
  built_ = buildGame(&error);
  if (!built_) {
    buildError() = error;
    // The level does not start, so its music must not go on over the screen that stays.
    if (GameData::getInstance()->isMusicOn()) SimpleAudioEngine::getInstance().stopBackgroundMusic();
  }
}

bool GameScene::buildGame(std::string* error) {
  if (!lbLeftBubble || !lbLevel || !lbScore || !layerStars || !lbCoins || !bottomLayer || !shooterSprite ||
      !layerBottom) {
    *error = "layout GameScene lacks a member of the game screen";
    return false;
  }
  GameData* data = GameData::getInstance();
  if (data->isMusicOn()) SimpleAudioEngine::getInstance().playBackgroundMusic("sounds/bg2.mp3", true);
  // The bubble frames are loaded before initGame, which creates the board and the first shooter
  // balls from them.
  SpriteFrameCache::getInstance().addSpriteFramesWithFile("bubbles.plist");
  if (!initGame(error)) return false;
  initScoreLabels();
  initGameUI();
  // The coin label is created by initGameUI with an empty text, so it gets its number only after
  // that.
  updateCoins();
  GameData::watchCoinsAndLives(this, [this] { updateCoins(); });
  // The stage is set by now, because initGame fails without one.
  if (GuideLayer::hasGuide(stage->stageid)) addChild(GuideLayer::create(stage->stageid), 100);
  return true;
}

// Wraps the index into the shooter list, negative ones included: with three entries, index 4 reads
// entry 1 and index -1 reads entry 2. The list has at least one entry after splitReady, so the
// remainder never divides by zero.
int GameScene::shotColorEntry(int entryIndex) const {
  int count = static_cast<int>(shotColors.size());
  return parseLenientInt(shotColors[static_cast<size_t>(((entryIndex % count) + count) % count)].c_str());
}

// A random entry is drawn anew on each call, so asking twice for one entry may give two colours;
// callers must keep the result.
BUBBLE_COLOR GameScene::shooterColorForEntry(int entryIndex) {
  int value = shotColorEntry(entryIndex);
  if (value == RANDOM_BASIC_ENTRY) return static_cast<BUBBLE_COLOR>(random48() % kBasicColorCount);
  return static_cast<BUBBLE_COLOR>(value);
}

// Sets up the play state in dependent steps: stage, shooter list, board, the two shooter balls,
// camera, then input. On failure it fills in error and returns false before input is enabled.
bool GameScene::initGame(std::string* error) {
  GameData* data = GameData::getInstance();
  // The Up mode keeps its position in a separate value, so playing a rung does not read the normal
  // mode's current level.
  int position = data->getCurrentMode() == 1 ? data->getUpCurrentLevelTmp() : data->getCurrentLevel();
  stage = data->getStage(position);
  if (!stage) {
    *error = "the stage table holds no stage " + std::to_string(position);
    return false;
  }
  leftBubbleCount = stage->move;
  shotColors = splitReady(stage->ready);
  shotColorIndex = 0;
  // The whole list is checked before play, because shooterColorForEntry casts the numbers to
  // colours without a check of its own.
  for (const std::string& entry : shotColors) {
    if (!isShooterEntry(parseLenientInt(entry.c_str()))) {
      *error = "stage " + std::to_string(stage->stageid) + ": shooter entry '" + entry + "' is not a colour of the game";
      return false;
    }
  }
  shooterOrigin = {160, 74.75f};
  if (!initBoard()) {
    *error = boardError_;
    return false;
  }
  initReadyBubble(shooterColorForEntry(0), TYPE_NORMAL);
  // With a single-entry list, index 1 wraps to entry 0, so both balls come from the same entry.
  initWaitBubble(shooterColorForEntry(1), TYPE_NORMAL);
  updateCurRowCount();
  updateCamera(false);
  guideNode = Node::create();
  guideNode->setPosition(shooterOrigin);
  addChild(guideNode);
  // Input comes last, when board, balls and aiming node all exist.
  setEnable();
  return true;
}

// Puts a label with digits from a picture sheet where the layout has a placeholder. Position,
// anchor and parent are taken over, while scale and tag are not, so callers set those themselves.
// The placeholder is hidden rather than removed, and its members and tag remain valid.
Label* GameScene::replaceWithCharMap(Node* placeholder, const char* sheet, int width, int height,
                                     const std::string& text) {
  Label* label = Label::createWithCharMap(sheet, width, height, '0');
  label->setString(text);
  label->setPosition(placeholder->getPosition());
  label->setAnchorPoint(placeholder->getAnchorPoint());
  placeholder->setVisible(false);
  if (Node* parent = placeholder->getParent()) parent->addChild(label);
  return label;
}

void GameScene::initGameUI() {
  leftBubbleLabel = replaceWithCharMap(lbLeftBubble.get(), "share/fnt_left_bubble.png", 13, 15,
                                       std::to_string(leftBubbleCount));
  levelLabel = replaceWithCharMap(lbLevel.get(), "share/fnt_level.png", 15, 18, std::to_string(stage->stageid));
  scoreLabel = replaceWithCharMap(lbScore.get(), "share/fnt_score.png", 12, 14, "0");
  coinsLabel = replaceWithCharMap(lbCoins.get(), "share/fnt_coins.png", 8, 10, "");
  coinsLabel->setScale(1.4f);  // the coin sheet's glyphs are 8 x 10: small for the bar
  // The bars' captions name their numbers; their layout texts are localisation keys.
  for (Node* bar : {lbLevel->getParent(), static_cast<Node*>(layerBottom.get())}) {
    if (!bar) continue;
    for (const char* name : {"captionLevel", "captionScore", "captionStars", "captionBubbles"}) {
      if (auto* caption = dynamic_cast<Label*>(bar->getChildByName(name))) {
        caption->setString(LocalizedString(caption->getString().c_str(), "bar caption"));
      }
    }
  }
  // The stars still to free, which win the level; optional, as layouts made before it lack it.
  if (Node* bar = lbLevel->getParent()) {
    topBarBackground = dynamic_cast<Sprite*>(bar->getChildByName("barBackground"));
    updateTopBarLook(true);
    if (Node* placeholder = bar->getChildByName("lbStarsLeft")) {
      starsLeftLabel = replaceWithCharMap(placeholder, "share/fnt_score.png", 12, 14, std::to_string(starsLeft));
    }
  }
  // Prices by button slot, in the order of the placeholder tags 10, 11 and 12.
  const int prices[] = {15, 10, 10};
  for (int i = 0; i < 3; ++i) {
    Node* placeholder = layerBottom->getChildByTag(10 + i);
    if (!placeholder) continue;
    Label* price = replaceWithCharMap(placeholder, "share/fnt_prop_coins.png", 16, 20, std::to_string(prices[i]));
    // The hidden placeholder keeps its tag, so the label needs its own: slot 1 has placeholder 11
    // and price label 21.
    price->setTag(20 + i);
    price->setScale(0.7f);  // two digits of the sheet's 16-pixel cells beside a coin, inside a 40-wide button
    // The coin says what the number is, the more so when it rises after a purchase.
    price->setPositionX(price->getPositionX() + 5);
    if (SpriteFrame* picture = findPicture("images/icon_coin.png")) {
      Sprite* coin = Sprite::createWithSpriteFrame(picture);
      coin->setScale(0.42f);
      // Measured from the already shifted price: for a placeholder at x 100 the price stands at
      // 105 and the coin at 87.
      coin->setPosition(price->getPositionX() - 18, price->getPositionY());
      layerBottom->addChild(coin, 2);
    }
  }
  // Runs after the loop because the price labels must exist before they can be adjusted.
  adjustPropPricesForStage();
}

void GameScene::updateCoins() {
  // The label is missing until initGameUI has run, and earlier calls do nothing.
  if (coinsLabel) coinsLabel->setString(std::to_string(GameData::getInstance()->getCoinsCount()));
}

// Creates the state on first use and refreshes it on each call. The same object is returned every
// time, so a pointer kept from before shows the new values after the next call, not the old ones.
LevelState* GameScene::getLevelState() {
  if (!levelState) levelState = new LevelState();
  levelState->score = score;
  levelState->targetScore = stage ? stage->onestar : 0;
  // With 5 stars in total and 2 left, 3 are collected.
  levelState->starsCollected = starsTotal - starsLeft;
  levelState->starsTotal = starsTotal;
  levelState->coinContinues = coinContinues;
  levelState->videoContinues = videoContinues;
  return levelState;
}

// Adds n balls, or takes some away when n is negative, but only while the game is open. The chain
// is settled after the count and its label are updated, so it works with the new number.
void GameScene::addBubbleCount(int n) {
  if (!isGameOpen()) return;
  // The sum is made in 64 bits so that it cannot overflow before it is clamped: 3 left with n = -5
  // gives 0, and a sum above INT_MAX stays at INT_MAX.
  long long count = static_cast<long long>(leftBubbleCount) + n;
  leftBubbleCount = count < 0 ? 0 : count > INT_MAX ? INT_MAX : static_cast<int>(count);
  if (leftBubbleLabel) leftBubbleLabel->setString(std::to_string(leftBubbleCount));
  settleShotChain();
}

// Stricter than controlsEnabled alone: a running shot chain or a board still moving also holds
// input back.
bool GameScene::isAcceptingInput() const {
  return controlsEnabled && !isShotChainRunning() && boardLayer && boardLayer->getNumberOfRunningActions() == 0;
}

// Refuses while the game is closed or a shot chain runs, so a caller may ask too early without
// opening input in the middle of a shot. The touch listener and the swap button, tag 1, change
// together with the flag.
void GameScene::setEnable() {
  if (controlsEnabled || !isGameOpen() || isShotChainRunning()) return;
  controlsEnabled = true;
  touchListener->setEnabled(true);
  if (auto* swap = dynamic_cast<ControlButton*>(layerBottom ? layerBottom->getChildByTag(1) : nullptr)) {
    swap->setEnabled(true);
  }
}

// Unlike setEnable this asks nothing about the game state, so input can be shut off at any moment;
// a repeated call returns at once.
void GameScene::setDisableEnable() {
  if (!controlsEnabled) return;
  controlsEnabled = false;
  touchListener->setEnabled(false);
  if (auto* swap = dynamic_cast<ControlButton*>(layerBottom ? layerBottom->getChildByTag(1) : nullptr)) {
    swap->setEnabled(false);
  }
}

// Charges the life at the first shot, so opening a level and leaving without shooting costs
// nothing here.
void GameScene::onFirstShot() {
  GameData* data = GameData::getInstance();
  // In the normal mode only the frontier level costs a life: with a highest level of 50, stage 50
  // takes one and stage 12 none. The Up mode takes one for every stage.
  if (data->getCurrentMode() == 1 || stage->stageid == data->getMaxLevel()) data->addLifeCount(-1);
  levelStarted = true;
  char mission[32];
  // Stage 12 is reported under two names, "level12" and "mission12". The buffer has room for the
  // longer prefix with any int.
  std::snprintf(mission, sizeof mission, "level%d", stage->stageid);
  gameAnalytics().beginMission(mission);
  std::snprintf(mission, sizeof mission, "mission%d", stage->stageid);
  gameAnalytics().beginMission(mission);
}
