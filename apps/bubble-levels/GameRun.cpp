#include "apps/bubble-levels/GameRun.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "host/desktop/DesktopHost.h"
#include "Classes/game/GameScene.h"
#include "Classes/game/GuideLayer.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "Classes/services/Analytics.h"
#include "Classes/services/GameData.h"
#include "Classes/services/SearchPaths.h"
#include "Classes/services/StageTable.h"
#include "engine/platform/Device.h"
#include "apps/bubble-levels/Bot.h"
#include "apps/shared/HeadlessSession.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/ui/ControlButton.h"

namespace {

constexpr long kSettleFrames = 60 * 60;  // a shot's chain never takes a minute
constexpr int kMaxShots = 400;

double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }


// The recorders of a headless run keep everything until asked; a long check must not pile up.
void drain(headless::Session& session) {
  AnalyticsRecorder::getInstance().takeCalls();
  host::DesktopHost::getInstance().takeCalls();
  engine::takeLogLines();
  session.platform().headlessAudio().takeCalls();
}

const char* colorName(int color) {
  static const char* names[] = {"0", "1", "2", "3", "4", "5", "6", "7", "pierce", "absorb", "row bomb", "bomb",
                                "colorful", "anchor", "color bomb", "die", "countdown", "swallow", "mystery",
                                "paint", "spawner", "fragile", "converter", "box", "infect", "none"};
  return color >= 0 && color <= 25 ? names[color] : "?";
}

// The game as driver input lines: every action the bot takes, with the frames run before it.
class DriverLines {
 public:
  DriverLines(headless::Session& session, std::FILE* out) : session_(session), out_(out) {}
  void runFrames(long count) {
    session_.runFrames(count);
    pending_ += count;
  }
  void line(const std::string& text) {
    flushFrames();
    if (out_) std::fprintf(out_, "%s\n", text.c_str());
  }
  // Time that passes after the last action (a win's celebration) counts too.
  ~DriverLines() {
    flushFrames();
    if (out_) std::fflush(out_);
  }

 private:
  headless::Session& session_;
  std::FILE* out_;
  long pending_ = 0;
  void flushFrames() {
    if (out_ && pending_ > 0) std::fprintf(out_, "frames %ld\n", pending_);
    pending_ = 0;
  }
};

// Shortest text that reads back as the same number.
std::string exact(double v) {
  char text[32];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  return text;
}

// A player taps the tutorial card away first: on the levels that introduce a prop, on the prop's
// button under the hole; elsewhere anywhere.
void dismissTutorial(DriverLines& lines, GameScene* game) {
  auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
  for (int attempt = 0; attempt < 5; ++attempt) {
    GuideLayer* guide = nullptr;
    for (engine::Node* child : game->getChildren()) {
      if (auto* g = dynamic_cast<GuideLayer*>(child)) guide = g;
    }
    if (!guide) return;
    engine::Vec2 at(160, 300);
    engine::Rect hole = guide->getHole();
    if (guide->getToolGuideIndex() < 3) at = engine::Vec2(hole.minX() + hole.size.width / 2, hole.minY() + hole.size.height / 2);
    // As the driver's `tap` does it, at the same point to the last bit of a float.
    lines.line("tap " + exact(at.x) + " " + exact(at.y));
    dispatcher.dispatchTouch(engine::EventDispatcher::TouchPhase::Began, at);
    dispatcher.dispatchTouch(engine::EventDispatcher::TouchPhase::Ended, at);
    lines.runFrames(12);
  }
}

// The win's celebration runs until the result dialog opens; its points count.
bool waitForWinDialog(DriverLines& lines, const GameScene* game) {
  size_t dialogs = game->state().dialogsOpened;
  long frames = 0;
  while (game->state().dialogsOpened == dialogs && frames++ < kSettleFrames) lines.runFrames(1);
  return true;
}

}  // namespace

void prepareGameAssets() {
  engine::setDeviceLanguage("en");
  installLanguageSearchPaths("en");
}

GameResult playOneGame(headless::Session& session, int level, uint64_t seed, const PlayOptions& options) {
  double started = processorSeconds();
  GameResult result;
  result.level = level;
  result.seed = seed;
  loadStageTableOnce();
  GameData* data = GameData::getInstance();
  StageInfo* stage = level > 0 && static_cast<size_t>(level) < data->getStageCount() ? data->getStage(level) : nullptr;
  if (!stage) return result;
  int32_t shippedMove = stage->move;
  if (options.moveOverride > 0) stage->move = options.moveOverride;
  engine::setFixedRandomSeed(true, static_cast<int64_t>(seed));
  std::string error;
  DriverLines lines(session, options.driverLines);
  lines.line("play " + std::to_string(level) + (options.mode == 1 ? " 1" : ""));
  GameScene* game = headless::startGame(level, options.mode, &error);
  stage->move = shippedMove;
  if (!game) {
    if (options.shotLog) std::fprintf(options.shotLog, "level %d: %s\n", level, error.c_str());
    drain(session);
    return result;
  }
  result.played = true;
  PlayState start = game->state();
  result.move = start.leftBubbleCount;
  result.onestar = start.stage.onestar;
  result.twostar = start.stage.twostar;
  result.threestar = start.stage.threestar;
  result.bubbles = static_cast<int32_t>(game->boardContents().size());

  dismissTutorial(lines, game);
  Bot bot(options.noise, options.policy);
  AimNoise noise(seed ^ (static_cast<uint64_t>(level) << 40));
  int shots = 0;
  bool celebrated = false;
  for (;;) {
    long frames = 0;
    while (game->isGameOpen() && !game->isAcceptingInput() && frames++ < kSettleFrames) lines.runFrames(1);
    if (!game->isGameOpen() || !game->isAcceptingInput() || shots >= kMaxShots) break;
    BotChoice choice = bot.choose(*game);
    // The driver presses these through their keys, which reach the same commands.
    if (choice.swap) lines.line("key tab"), game->swap();
    if (choice.propTag >= 0) {
      lines.line(choice.propTag == 3 ? "key 2" : "key 3");
      game->useProp(choice.propTag == 3 ? Prop::Bomb : Prop::ColorBubble);
    }
    double angle = choice.angle + (options.noise > 0 ? options.noise * noise.gaussian() : 0);
    angle = std::fmax(Bot::kLowestAngle - 0.4, std::fmin(Bot::kHighestAngle + 0.4, angle));
    PlayState before = game->state();
    int scoreBefore = before.score, starsBefore = before.starsLeft;
    lines.line("shoot " + exact(angle));
    if (!headless::aimFromShooter(game, angle, true, &error)) break;
    ++shots;
    if (options.shotLog) {
      frames = 0;
      while (game->isGameOpen() && !game->isAcceptingInput() && frames++ < kSettleFrames) lines.runFrames(1);
      // A winning shot has scored its last points when the result dialog opens.
      if (game->state().starsLeft <= 0) celebrated = waitForWinDialog(lines, game);
      PlayState after = game->state();
      const ShotOutcome& e = choice.expected;
      std::fprintf(options.shotLog,
                   "shot %d: angle %.2f (aimed %.2f)%s%s colour %s: popped %d, fell %d, stars %d (expected %d/%d/%d), "
                   "score %d (+%d, expected %d), board %s, shots left %d\n",
                   shots, angle, choice.angle, choice.swap ? " swap" : "",
                   choice.propTag == 3 ? " bomb" : choice.propTag == 4 ? " colour bubble" : "",
                   colorName(choice.color), after.poppedCount, after.droppedCount, starsBefore - after.starsLeft,
                   e.popped, e.dropped, e.stars, after.score, after.score - scoreBefore, e.scoreAfter,
                   boardHash(boardOf(*game)) == e.boardAfter ? "as expected" : "differs", after.leftBubbleCount);
    }
    drain(session);
  }
  result.won = game->state().starsLeft <= 0;
  if (result.won && !celebrated) waitForWinDialog(lines, game);
  PlayState end = game->state();
  result.score = end.score;
  result.stars = starsForScore(end.score, end.stage);
  result.shotsLeft = end.leftBubbleCount;
  result.shots = shots;
  drain(session);
  result.seconds = processorSeconds() - started;
  return result;
}
