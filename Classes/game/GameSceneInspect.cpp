// What the headless driver reports of a game screen: the play state by its field names, the
// shooter, the counters' texts, the lit stars, the guide's dots and the board.
#include "Classes/game/GameScene.h"
#include "engine/base/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {

// Reads the game screen out in two forms: plain values (state, boardValue, boardContents,
// guideDots) and JSON (inspect, describeBoard). The methods are const and copy what they find, so
// a result does not follow later changes to the screen. The board readers walk boardBubbles and
// keep its order, not the order of rows. JSON values are handed on with the _new calls, which take
// over the reference, so a value must not be released after it has been attached.
json_t* bubbleJson(const Bubble* b) {
  if (!b) return json_null();
  json_t* o = json_object();
  json_object_set_new(o, "color", json_integer(b->getBubbleColor()));
  json_object_set_new(o, "type", json_integer(b->getBubbleType()));
  json_object_set_new(o, "x", json_real(b->getPositionX()));
  json_object_set_new(o, "y", json_real(b->getPositionY()));
  return o;
}

// A label that does not exist becomes JSON null, so its key is still present in the report.
json_t* text(const Label* label) { return label ? json_string(label->getString().c_str()) : json_null(); }

// The braces fill PlacedBubble by position, so this order has to follow the order of its fields.
// The pointer is not checked: callers test the ready and waiting bubbles first.
PlacedBubble placed(const Bubble* b) {
  return {b->getRowIndex(), b->getColumnIndex(), b->getBubbleColor(), b->getBubbleType(), b->getCountDown(),
          b->getPosition(), b->getRotation()};
}

}  // namespace

// The has flags must be read before the values they guard: stage, ready and wait are filled only
// when their pointer is set, and otherwise keep what PlayState starts with.
PlayState GameScene::state() const {
  PlayState s;
  s.built = built_;
  s.hasStage = stage != nullptr;
  if (stage) s.stage = *stage;
  s.score = score;
  s.leftBubbleCount = leftBubbleCount;
  s.starsLeft = starsLeft;
  s.starsTotal = starsTotal;
  s.shotCount = shotCount;
  s.poppedCount = poppedCount;
  s.droppedCount = droppedCount;
  s.shotColors = shotColors;
  s.shotColorIndex = shotColorIndex;
  s.propCode = propCode;
  s.coinContinues = coinContinues;
  s.videoContinues = videoContinues;
  s.bombBuys = bombBuys;
  s.colorBuys = colorBuys;
  s.curRowCount = curRowCount;
  s.boardHeight = boardHeight;
  // Without a layer the height reads 0, the same as a layer that rests at 0.
  s.boardLayerY = boardLayer ? boardLayer->getPositionY() : 0;
  s.shotAngle = shotAngle;
  s.shooterOrigin = shooterOrigin;
  s.navActive = navActive;
  s.controlsEnabled = controlsEnabled;
  s.levelStarted = levelStarted;
  s.finished = finished;
  s.busy = isShotChainRunning();
  s.acceptingInput = isAcceptingInput();
  s.aiming = aiming_;
  s.keyboardAiming = keyboardAiming_;
  s.tutorial = hasTutorialCard();
  s.hasReady = readyBubble != nullptr;
  if (readyBubble) s.ready = placed(readyBubble);
  s.hasWait = waitBubble != nullptr;
  if (waitBubble) s.wait = placed(waitBubble);
  s.dialogsOpened = dialogsOpened;
  s.pendingDialog = pendingDialog;
  s.pendingDialogArguments = pendingDialogArguments;
  return s;
}

// The dots are children of guideNode, while bubbles live in boardLayer. Going through world space
// applies the guide's own position and rotation, so the dots can be compared directly with bubble
// positions. The list is empty while either node is missing.
std::vector<Vec2> GameScene::guideDots() const {
  std::vector<Vec2> dots;
  if (!guideNode || !boardLayer) return dots;
  for (const Node* dot : guideNode->getChildren())
    dots.push_back(boardLayer->convertToNodeSpace(guideNode->convertToWorldSpace(dot->getPosition())));
  return dots;
}

// Rebuilds the board as a value from the bubbles' own row and column indexes, not from the pointer
// grid. Whoever moves a bubble to another cell has to keep those indexes right.
Board GameScene::boardValue() const {
  Board value;
  value.boardHeight = boardHeight;
  value.windowWidth = Director::getInstance().getWinSize().width;
  value.anchorCells = anchorCells;
  for (const Bubble* b : boardBubbles) {
    RowCol c{b->getRowIndex(), b->getColumnIndex()};
    value.put(c, b->getBubbleColor(), b->getBubbleType(), b->getCountDown());
    // put takes only colour, type and countdown, so the pending spawn colour has to be carried
    // over separately.
    value.setSpawnColor(c, b->pendingSpawnColor);
  }
  return value;
}

// The entries are copies and stay valid after the bubbles themselves have been removed.
std::vector<PlacedBubble> GameScene::boardContents() const {
  std::vector<PlacedBubble> bubbles;
  bubbles.reserve(boardBubbles.size());
  for (const Bubble* b : boardBubbles) bubbles.push_back(placed(b));
  return bubbles;
}

// Adds its keys to the object the caller passes in and keeps no reference to it. A key that is
// already there is replaced.
void GameScene::inspect(json_t* state) const {
  auto integer = [state](const char* key, long long v) { json_object_set_new(state, key, json_integer(v)); };
  auto flag = [state](const char* key, bool v) { json_object_set_new(state, key, json_boolean(v)); };
  json_t* colors = json_array();
  for (const auto& c : shotColors) json_array_append_new(colors, json_string(c.c_str()));
  json_object_set_new(state, "shotColors", colors);
  integer("shotColorIndex", shotColorIndex);
  integer("score", score);
  integer("leftBubbleCount", leftBubbleCount);
  flag("navActive", navActive);
  flag("controlsEnabled", controlsEnabled);
  flag("levelStarted", levelStarted);
  integer("starsLeft", starsLeft);
  integer("poppedCount", poppedCount);
  integer("droppedCount", droppedCount);
  integer("starsTotal", starsTotal);
  // Stage 0 is reported when no stage is set.
  integer("stageid", stage ? stage->stageid : 0);
  integer("shotCount", shotCount);
  integer("propCode", propCode);
  flag("finished", finished);
  integer("coinContinues", coinContinues);
  integer("videoContinues", videoContinues);
  integer("bombBuys", bombBuys);
  integer("colorBuys", colorBuys);
  integer("curRowCount", curRowCount);
  json_object_set_new(state, "boardHeight", json_real(boardHeight));
  json_object_set_new(state, "boardLayerY", json_real(boardLayer ? boardLayer->getPositionY() : 0));
  json_object_set_new(state, "shotAngle", json_real(shotAngle));
  // Flying is narrower than busy: finishShot unschedules "flight" as soon as the shot has landed,
  // while the shot chain can run on through fades and falls.
  flag("flying", isScheduled("flight"));
  flag("busy", isShotChainRunning());
  flag("tutorial", hasTutorialCard());
  json_object_set_new(state, "readyBubble", bubbleJson(readyBubble));
  json_object_set_new(state, "waitBubble", bubbleJson(waitBubble));

  json_t* labels = json_object();
  json_object_set_new(labels, "leftBubble", text(leftBubbleLabel));
  json_object_set_new(labels, "level", text(levelLabel));
  json_object_set_new(labels, "score", text(scoreLabel));
  json_object_set_new(labels, "starsLeft", text(starsLeftLabel));
  json_object_set_new(labels, "coins", text(coinsLabel));
  for (int tag = 20; tag <= 22; ++tag) {
    // A missing bar, a missing child and a child that is not a label all end as a null pointer,
    // which text turns into JSON null. Tag 21, for example, is reported as priceBomb.
    auto* price = layerBottom ? dynamic_cast<const Label*>(layerBottom->getChildByTag(tag)) : nullptr;
    json_object_set_new(labels, tag == 20 ? "priceNav" : tag == 21 ? "priceBomb" : "priceColor", text(price));
  }
  json_object_set_new(state, "labels", labels);

  json_t* stars = json_array();
  SpriteFrame* lit = SpriteFrameCache::getInstance().getSpriteFrameByName("images/xxx2.png");
  for (int tag = 0; tag < 3; ++tag) {
    auto* icon = layerStars ? dynamic_cast<const Sprite*>(layerStars->getChildByTag(tag)) : nullptr;
    // A star counts as lit when its icon is showing this frame right now, not by the starsLeft
    // counter. If the layer, the icon or the frame is missing the entry is false, so the array has
    // three entries in any case.
    json_array_append_new(stars, json_boolean(icon && lit && icon->isFrameDisplayed(lit)));
  }
  json_object_set_new(state, "stars", stars);

  json_t* guide = json_array();
  for (Vec2 p : guideDots()) {
    json_t* point = json_array();
    json_array_append_new(point, json_real(p.x));
    json_array_append_new(point, json_real(p.y));
    json_array_append_new(guide, point);
  }
  json_object_set_new(state, "guide", guide);

  // No pending dialog is written as null, not as an empty string. The arguments array follows
  // either way and may be empty.
  json_object_set_new(state, "pendingDialog", pendingDialog.empty() ? json_null() : json_string(pendingDialog.c_str()));
  json_t* args = json_array();
  for (int a : pendingDialogArguments) json_array_append_new(args, json_integer(a));
  json_object_set_new(state, "pendingDialogArguments", args);
}

// Returns a new JSON array whose reference belongs to the caller, who attaches or releases it. An
// empty board gives an empty array, not null.
json_t* GameScene::describeBoard() const {
  json_t* list = json_array();
  for (const PlacedBubble& b : boardContents()) {
    json_t* o = json_object();
    json_object_set_new(o, "row", json_integer(b.row));
    json_object_set_new(o, "column", json_integer(b.column));
    json_object_set_new(o, "color", json_integer(b.color));
    json_object_set_new(o, "type", json_integer(b.type));
    json_object_set_new(o, "countdown", json_integer(b.countdown));
    json_object_set_new(o, "x", json_real(b.position.x));
    json_object_set_new(o, "y", json_real(b.position.y));
    json_array_append_new(list, o);
  }
  return list;
}
