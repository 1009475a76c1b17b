// A shot on the screen: its outcome is resolved when it is fired (Classes/board/ShotResolver.h,
// drawing from the game's own generator), and the screen then plays the resolver's events step by
// step, each step when the animation that leads to it ends: the flight's breaks at their flight
// step, the fades, falls, signs, penalties and waits with the timings they have always had. The
// counters tools read (score, stars and shots left) change as each event is shown.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "Classes/game/GameScene.h"
#include "Classes/services/GameData.h"
#include "Classes/services/StageTable.h"
#include "engine/actions/Action.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/node/ParticleSystem.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {

// The game's own generator as the resolver's source of draws.
class EngineRandom48 : public RandomSource {
 public:
  int32_t next() override { return random48(); }
};

// The picture that carries a timed effect; a missing picture must not cancel the effect.
Node* carrierFor(const char* picture) {
  if (Sprite* sprite = Sprite::create(picture)) return sprite;
  return Node::create();
}

}  // namespace

ShotPlayState GameScene::shotPlayStateFor(const PlayState& state) {
  ShotPlayState play;
  play.score = state.score;
  play.starsLeft = state.starsLeft;
  play.shotsLeft = state.leftBubbleCount;
  for (const std::string& entry : state.shotColors) {
    play.shooterEntries.push_back(parseLenientInt(entry.c_str()));
    play.listColors.push_back(std::atoi(entry.c_str()));
  }
  int count = static_cast<int>(state.shotColors.size());
  play.shotColorIndex = count > 0 ? (state.shotColorIndex + 1) % count : 0;
  play.readyBubble = true;
  play.waitBubble = state.hasWait;
  play.boardLayerY = state.boardLayerY;
  play.finished = state.finished;
  return play;
}

void GameScene::resolveFiredShot(Vec2 direction) {
  Board now = boardValue();
  ShotPlayState play = shotPlayStateFor(state());
  EngineRandom48 random;
  shot_ = std::make_shared<const ShotResult>(
      resolveShot(now, readyBubble->getBubbleColor(), readyBubble->getPosition(), direction, play, random));
  flightStep_ = 0;
  nextBreak_ = 0;
  landedShot_.reset();
  winStarted_ = false;
}

void GameScene::onUpdate(float) {
  if (!readyBubble || !shot_) return;
  ShotInFlight shot{readyBubble->getPosition(), shotVelocity};
  advanceShot(shot, Director::getInstance().getWinSize().width);
  readyBubble->setPosition(shot.position);
  shotVelocity = shot.velocity;
  ++flightStep_;
  std::shared_ptr<const ShotResult> result = shot_;
  const Flight& flight = result->flight;
  while (nextBreak_ < flight.breaks.size() && flight.breaks[nextBreak_].step <= flightStep_) {
    poppedCount = 0;
    playStep(result, result->breakSteps[nextBreak_++], nullptr);
  }
  if (flightStep_ < flight.steps) return;
  poppedCount = 0;
  if (flight.end == Flight::Swallowed) readyBubble->removeFromParent();
  playStep(result, result->landingStep, nullptr);
}

Vec2 GameScene::boardPlaceOf(const Node* node) const {
  // The burst and the points live in the board's space; the win's flying bubbles live in the
  // screen's, and taken as board points they would land a whole board offset higher, piled
  // against the top bar.
  Vec2 position = node->getPosition();
  if (const Node* parent = node->getParent(); parent && parent != boardLayer)
    position = boardLayer->convertToNodeSpace(parent->convertToWorldSpace(position));
  return position;
}

void GameScene::playStep(const std::shared_ptr<const ShotResult>& result, int step, Node* subject) {
  if (step < 0 || static_cast<size_t>(step) >= result->steps.size()) return;
  const ShotResult::Range& range = result->steps[static_cast<size_t>(step)];
  bool skippingWin = false;  // a win the level can no longer have: it was given up meanwhile
  bool shotEnded = false;
  for (size_t i = range.first; i < range.end; ++i) {
    const ShotEvent& e = result->events[i];
    if (skippingWin) {
      skippingWin = e.kind != ShotEventKind::WinWait;
      continue;
    }
    if (e.kind == ShotEventKind::WinBegan && finished) {
      skippingWin = true;
      continue;
    }
    if (e.kind == ShotEventKind::Camera) shotEnded = true;
    playEvent(result, e, subject);
  }
  if (!shotEnded) return;
  // The chain's end is judged when it has ended (releaseShotChain below, or the last of the
  // removals, penalties and the camera that are still under way).
  if (!finished && leftBubbleCount == 10) showTenLeftWarning();
  releaseShotChain();  // the hold the shot took when it was fired
}

void GameScene::playEvent(const std::shared_ptr<const ShotResult>& result, const ShotEvent& e,
                          Node* subject) {
  Bubble* at = bubbleAt(e.cell.row, e.cell.column);
  // Runs `animation` on `node` and then plays the step `e` opens, holding the chain meanwhile; a
  // sign or a skull leaves the screen first.
  auto thenPlay = [this, result, step = e.opens](Node* node, std::vector<FiniteTimeAction*> animation,
                                                 bool removeAfter = false) {
    holdShotChain();
    animation.push_back(CallFuncN::create([this, result, step, removeAfter](Node* ended) {
      if (removeAfter) ended->removeFromParent();
      playStep(result, step, ended);
      releaseShotChain();
    }));
    node->runAction(Sequence::create(std::move(animation)));
  };
  // Waits on the screen itself, as the shot's own hold covers them.
  auto afterDelay = [this, result, step = e.opens](float delay) {
    runAction(Sequence::create(DelayTime::create(delay),
                               CallFunc::create([this, result, step] { playStep(result, step, nullptr); })));
  };
  switch (e.kind) {
    case ShotEventKind::Pierced:
    case ShotEventKind::Swallowed:
      break;  // what breaks follows as its own events
    case ShotEventKind::Landed:
      readyBubble->setPosition(cellCentre(e.cell.row, e.cell.column, boardHeight));
      placeOnBoard(readyBubble, e.cell.row, e.cell.column);
      landedShot_.reset(readyBubble);
      shotVelocity = {};
      break;
    case ShotEventKind::Lost:
      // Only a board full down to its last row has no free cell behind the shot.
      readyBubble->removeFromParent();
      shotVelocity = {};
      break;
    case ShotEventKind::FadeStarted: {
      Bubble* bubble = e.ofShot ? landedShot_.get() : at;
      if (!bubble) break;
      poppedCount = e.amount;
      thenPlay(bubble, {DelayTime::create(static_cast<float>(e.amount * 0.05)), FadeOut::create(0.2f)});
      takeOffBoard(bubble);
      break;
    }
    case ShotEventKind::FallStarted: {
      if (!at) break;
      float y0 = boardLayer->getPositionY();
      double u = drawFraction(e.draw);
      Vec2 target(static_cast<float>(at->getPositionX() + (2 * u - 1) * 30), 230 - y0);
      float duration = std::min(std::fabs(at->getPositionY() - target.y) / 300.0f, 0.9f);
      thenPlay(at, {EaseSineIn::create(MoveTo::create(duration, target))});
      takeOffBoard(at);
      break;
    }
    case ShotEventKind::Removed:
    case ShotEventKind::Fell:
    case ShotEventKind::Points:
      if (subject) showRemoved(subject, e.type == TYPE_STAR);
      break;
    case ShotEventKind::ShieldStarted:
      if (!at) break;
      at->runAction(Sequence::create(
          DelayTime::create(std::min(static_cast<float>(e.amount) * 0.05f, 0.5f)),
          CallFuncN::create([this, result, step = e.opens](Node* node) { playStep(result, step, node); })));
      break;
    case ShotEventKind::Shielded:
      if (auto* bubble = dynamic_cast<Bubble*>(subject)) bubble->setBubbleType(TYPE_NORMAL);
      break;
    case ShotEventKind::SignStarted: {
      bool poison = e.type == TYPE_POISON;
      counterEffect(poison ? Color4F{0, 1, 0, 1} : Color4F{1, 1, 0, 1}, true);
      const char* picture = poison ? "share/minus3.png" : "share/add3.png";
      Node* sign = carrierFor(picture);
      sign->setPosition(15, 15);
      sign->setOpacity(0);
      (leftBubbleLabel ? static_cast<Node*>(leftBubbleLabel) : this)->addChild(sign);
      thenPlay(sign, {FadeIn::create(0.2f), DelayTime::create(0.2f), FadeOut::create(0.1f)}, true);
      if (poison) {
        if (Sprite* mark = at ? Sprite::create(picture) : nullptr) {
          mark->setPosition(15, 15);
          mark->setOpacity(0);
          at->addChild(mark);
          mark->runAction(Sequence::create(Spawn::create(FadeIn::create(0.2f), ScaleTo::create(0.2f, 2)),
                                           DelayTime::create(0.2f), FadeOut::create(0.1f),
                                           RemoveSelf::create()));
        }
        playEffect("sounds/remove_step.wav");
      } else {
        playEffect("sounds/add_step.wav");
      }
      break;
    }
    case ShotEventKind::DieStarted: {
      counterEffect({0, 0, 0, 1}, true);
      Node* skull = carrierFor("share/die.png");
      if (at) skull->setPosition(at->getPosition());
      skull->setOpacity(0);
      boardLayer->addChild(skull);
      thenPlay(
          skull,
          {FadeIn::create(0.2f), ScaleTo::create(0.3f, 2), DelayTime::create(0.6f), FadeOut::create(0.3f)},
          true);
      playEffect("sounds/add_time.wav");
      break;
    }
    case ShotEventKind::Recolored:
      if (at) at->setBubbleColor(e.color);
      break;
    case ShotEventKind::ShotRecolored:
      if (landedShot_) landedShot_->setBubbleColor(e.color);
      break;
    case ShotEventKind::Retyped:
      if (at) at->setBubbleType(e.type);
      break;
    case ShotEventKind::SpawnColor:
      if (at) at->pendingSpawnColor = e.amount;
      break;
    case ShotEventKind::Countdown:
      if (at) at->setCountDown(e.amount);
      break;
    case ShotEventKind::Spawned:
      if (Bubble* spawner = bubbleAt(e.from.row, e.from.column))
        addBoardBubble(spawner, e.color, TYPE_NORMAL, 0, e.cell.row, e.cell.column);
      break;
    case ShotEventKind::Star:
      --starsLeft;
      if (starsLeftLabel) starsLeftLabel->setString(std::to_string(std::max(starsLeft, 0)));
      playEffect("sounds/powerup_star.mp3");
      if (subject) showHappyStar(boardPlaceOf(subject));
      break;
    case ShotEventKind::PopBonus:
      showPopBonusScore(e.points);
      break;
    case ShotEventKind::DropBonus:
      showDropBonusScore(e.points);
      break;
    case ShotEventKind::WinBegan:
      winStarted_ = true;
      if (readyBubble) readyBubble->setVisible(false);
      if (waitBubble) waitBubble->setVisible(false);
      if (leftBubbleLabel) leftBubbleLabel->setString("0");
      break;
    case ShotEventKind::Celebrated: {
      Bubble* bubble = createBubble(e.color, TYPE_NORMAL);
      if (!bubble) break;
      bubble->setPosition(49, 80);
      addChild(bubble);
      Size window = Director::getInstance().getWinSize();
      double u = drawFraction(e.draw), v = drawFraction(e.draw2);
      Vec2 target(static_cast<float>(u * window.width), static_cast<float>(v * (window.height - 132) + 100));
      bubble->runAction(Sequence::create(
          DelayTime::create(static_cast<float>(e.amount) * 0.1f), MoveTo::create(0.5f, target),
          CallFuncN::create([this, result, step = e.opens](Node* node) { playStep(result, step, node); })));
      break;
    }
    case ShotEventKind::FinishBonus:
      showFinishBonusScore(e.points);
      if (e.amount > 0) addScore(e.amount);
      break;
    case ShotEventKind::WinWait:
      // The win is recorded after its delay, and never before the shot's last points are in.
      holdShotChain();
      winHeld_ = true;
      afterDelay(std::max(1.0f, static_cast<float>(e.amount) * 0.1f + 0.5f));
      logFinish();
      break;
    case ShotEventKind::Won:
      if (!winStarted_) break;
      win();
      if (winHeld_) {
        winHeld_ = false;
        releaseShotChain();
      }
      break;
    case ShotEventKind::ShotCounted:
      countShot();
      break;
    case ShotEventKind::ShotsChanged:
      addBubbleCount(e.amount);
      break;
    case ShotEventKind::ShooterFilled:
      // An energy sign that counts after the level was given up fills nothing.
      if (e.step == result->landingStep || isGameOpen()) fillShooter(e.amount, e.color);
      break;
    case ShotEventKind::RemovalsWait: {
      poppedCount = e.amount;
      if (e.amount == 0) playEffect("sounds/bubble_stick.mp3");
      double wait = e.amount != 0 ? e.amount * 0.05 + 0.2 + 0.5 : 0;
      afterDelay(static_cast<float>(wait));
      break;
    }
    case ShotEventKind::DropWait:
      droppedCount = e.amount;
      afterDelay(e.amount > 0 ? 1.0f : 0.0f);
      break;
    case ShotEventKind::AdvanceWait:
      afterDelay(0);
      break;
    case ShotEventKind::Camera:
      updateCurRowCount();
      updateCamera(true);
      break;
  }
}

void GameScene::showRemoved(Node* node, bool star) {
  Vec2 position = boardPlaceOf(node);
  if (ParticleSystem* burst = ParticleSystem::create("share/particle/caiseguanghuan.plist")) {
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(position);
    boardLayer->addChild(burst);
  }
  if (!star) playEffect("sounds/bubble_pop_03.mp3");
  showScore(10, position);
  node->removeFromParent();
}

void GameScene::countShot() {
  unschedule("flight");
  ++shotCount;
  if (leftBubbleCount > 0) --leftBubbleCount;
  if (leftBubbleLabel) leftBubbleLabel->setString(std::to_string(leftBubbleCount));
  if (leftBubbleCount == 8 && leftBubbleLabel) {
    if (ParticleSystem* glow = ParticleSystem::create("share/particle/shengyukuang.plist")) {
      glow->setStartSize(50);
      glow->setEndSize(100);
      Size size = leftBubbleLabel->getContentSize();
      glow->setPosition(size.width / 2, size.height / 2);
      glow->setTag(1);
      leftBubbleLabel->addChild(glow);
    }
  }
  readyBubble = nullptr;
  if (!waitBubble) return;
  // The waiting bubble moves up; a new one, when the shots left allow it, follows as its own event.
  readyBubble = waitBubble;
  waitBubble = nullptr;
  updateCamera(false);
}

void GameScene::fillShooter(int slot, BUBBLE_COLOR color) {
  Bubble*& place = slot == 0 ? readyBubble : waitBubble;
  if (place) return;
  place = createBubble(color, TYPE_NORMAL);
  if (!place) return;
  boardLayer->addChild(place);
  updateCamera(false);
}

void GameScene::takeOffBoard(Bubble* bubble) {
  int r = bubble->getRowIndex(), c = bubble->getColumnIndex();
  if (bubbleAt(r, c) == bubble) board[static_cast<size_t>(r)][static_cast<size_t>(c)] = nullptr;
  auto it = std::find(boardBubbles.begin(), boardBubbles.end(), bubble);
  if (it != boardBubbles.end()) boardBubbles.erase(it);
}

std::vector<RowCol> GameScene::boardCells() const {
  std::vector<RowCol> cells;
  cells.reserve(boardBubbles.size());
  for (const Bubble* b : boardBubbles) cells.push_back({b->getRowIndex(), b->getColumnIndex()});
  return cells;
}

void GameScene::counterEffect(Color4F startColor, bool autoRemove) {
  if (!leftBubbleLabel) return;
  ParticleSystem* glow = ParticleSystem::create("share/particle/shengyukuang.plist");
  if (!glow) return;
  glow->setStartSize(50);
  glow->setEndSize(100);
  glow->setStartColor(startColor);
  glow->setAutoRemoveOnFinish(autoRemove);
  Size size = leftBubbleLabel->getContentSize();
  glow->setPosition(size.width / 2, size.height / 2);
  leftBubbleLabel->addChild(glow);
}

void GameScene::showTenLeftWarning() {
  Size win = Director::getInstance().getWinSize();
  // A missing picture must not hold the controls back, but it is said: a language folder that is
  // not searched loses exactly these.
  Node* banner = Sprite::create("share/badbubble.png");
  if (!banner) {
    logSystem("main", "ten-left warning: picture share/badbubble.png is missing");
    banner = Node::create();
  }
  float height = banner->getContentSize().height;
  banner->setPosition(win.width * 0.5f, win.height + height);
  if (Sprite* text = Sprite::create("text/text_left_10_bubbles.png")) {
    text->setPosition(banner->getContentSize().width / 2, height / 2);
    banner->addChild(text);
  } else {
    logSystem("main", "ten-left warning: picture text/text_left_10_bubbles.png is missing");
  }
  addChild(banner, 1000);
  holdShotChain();
  banner->runAction(Sequence::create(
      EaseBackOut::create(MoveTo::create(0.3f, {win.width * 0.5f, win.height * 0.5f})), DelayTime::create(1),
      MoveTo::create(0.3f, {win.width * 0.5f, -height}), CallFuncN::create([this](Node* node) {
        node->removeFromParent();
        releaseShotChain();
      })));
}

void GameScene::playEffect(const char* file) {
  if (GameData::getInstance()->isSoundOn()) SimpleAudioEngine::getInstance().playEffect(file);
}

void GameScene::placeOnBoard(Bubble* bubble, int row, int column) {
  board[static_cast<size_t>(row)][static_cast<size_t>(column)] = bubble;
  bubble->setRowIndex(row);
  bubble->setColumnIndex(column);
  boardBubbles.push_back(bubble);
}

void GameScene::addBoardBubble(Bubble* from, BUBBLE_COLOR color, BUBBLE_TYPE type, int countdown, int row,
                               int column) {
  Bubble* bubble = createBubble(color, type);
  if (!bubble) return;
  bubble->setCountDown(countdown);
  bubble->setPosition(from->getPosition());
  bubble->setScale(0.2f);
  bubble->runAction(Sequence::create(
      Spawn::create(ScaleTo::create(0.3f, 1), MoveTo::create(0.3f, cellCentre(row, column, boardHeight))),
      CallFunc::create([] {})));
  boardLayer->addChild(bubble);
  placeOnBoard(bubble, row, column);
}
