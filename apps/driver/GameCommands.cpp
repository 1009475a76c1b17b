/*
 * Adds the commands that start a game, aim and fire, describe the board, wait for a shot to
 * finish, and report progress and analytics. Each handler checks its words first, then answers
 * with a JSON object, or with null for a refusal whose message goes out through the error pointer.
 * The handlers keep no game between commands: the running one is looked up again each time,
 * because a command or a passing frame can replace the screen. Before adding them, addGameCommands
 * applies the driver's language and online values and registers the game screen.
 */
#include "apps/driver/GameCommands.h"

#include <algorithm>
#include <cmath>

#include "Classes/services/Analytics.h"
#include "Classes/services/GameData.h"
#include "Classes/services/Screens.h"
#include "Classes/services/ProgressTransfer.h"
#include "Classes/services/SearchPaths.h"
#include "Classes/game/GameScene.h"
#include "Classes/services/StageTable.h"
#include "apps/driver/Driver.h"
#include "apps/shared/HeadlessSession.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Device.h"

namespace sim {
namespace {

using engine::Director;
using Phase = engine::EventDispatcher::TouchPhase;

using headless::runningGame;

// The number is read as a double, so a text worth 5.5 differs from its floor, 5, and is refused.
// Both bounds are inclusive and tested before the cast, and *out keeps its old value on failure.
bool parseInt(const std::string& text, long long low, long long high, long long* out) {
  double v = 0;
  if (!parseNumber(text, &v) || v != std::floor(v) || v < static_cast<double>(low) || v > static_cast<double>(high))
    return false;
  *out = static_cast<long long>(v);
  return true;
}

json_t* jsonLines(const std::vector<std::string>& lines) {
  json_t* array = json_array();
  for (const auto& line : lines) {
    // With flags 0 the parser takes objects and arrays only; a line holding anything else, a bare
    // number included, goes in as a string instead of being dropped.
    json_t* value = json_loads(line.c_str(), 0, nullptr);
    json_array_append_new(array, value ? value : json_string(line.c_str()));
  }
  return array;
}

// The score list depends on the stage count, so the caller loads the stage table before calling
// this.
json_t* progress() {
  GameData* d = GameData::getInstance();
  json_t* o = json_object();
  auto i = [o](const char* key, int v) { json_object_set_new(o, key, json_integer(v)); };
  auto b = [o](const char* key, bool v) { json_object_set_new(o, key, json_boolean(v)); };
  i("life", d->getLifeCount());
  i("lst", d->getLifeShortageTime());
  i("coins", d->getCoinsCount());
  i("level", d->getCurrentLevel());
  i("ml", d->getMaxLevel());
  i("mode", d->getCurrentMode());
  i("upl", d->getUpLevel());
  i("upstatus", d->getUpStatus());
  i("updiff", d->getUpDiff());
  i("utl", d->getUpCurrentLevelTmp());
  b("adr", d->isAdRemoved());
  i("ckn", d->getLastCheckinTimeNew());
  b("hpnt", d->hasPermNavTool());
  i("try_nav_t", d->getTryNavTimes());
  i("unlimited_nav_1", d->getBuyUnlimitedLifeTime(1));
  i("adt", d->getLastShowAdTime());
  i("trt", d->getTodayRewardTimes());
  b("music", d->isMusicOn());
  b("sound", d->isSoundOn());
  b("notify", d->isNotify());
  i("totalStars", d->getOwnTotalStarsCount());
  json_t* scores = json_object();
  int stages = static_cast<int>(d->getStageCount());
  // Levels start at 1 and the bound is exclusive: a stage count of 4 visits levels 1, 2 and 3. A
  // best of 0 is left out, so a missing key means no score.
  for (int level = 1; level < stages; ++level) {
    int best = d->getLevelMaxScore(level);
    if (best != 0) json_object_set_new(scores, ("score" + std::to_string(level)).c_str(), json_integer(best));
  }
  json_object_set_new(o, "scores", scores);
  return o;
}

// `progress export FILE` and `progress import FILE`; an import answers what it replaced.
json_t* transferProgress(const std::vector<std::string>& args, std::string* error) {
  // The caller has already made sure of two words and of the first being export or import, so
  // whatever is not an export is an import here.
  bool done = args[0] == "export" ? exportProgressToFile(args[1], error) : importProgressFromFile(args[1], error);
  if (!done) {
    *error = "progress " + args[0] + ": " + *error;
    return nullptr;
  }
  return okResult();
}

// Touch down (or move, when the game already aims with a touch) at a point on the ray from the
// shooter's origin at DEG that lies inside the aiming band; `shoot` also lifts it (fires).
bool aim(const std::vector<std::string>& args, bool fire, std::string* error) {
  double degrees = 0;
  // The angle is checked only while a game runs. Without one, a bad angle gives no usage message:
  // the null game goes on to aimFromShooter with 0 degrees.
  if (runningGame() && (args.size() != 1 || !parseNumber(args[0], &degrees))) {
    *error = fire ? "usage: shoot DEG" : "usage: aim DEG";
    return false;
  }
  return headless::aimFromShooter(runningGame(), degrees, fire, error);
}

}  // namespace

void addGameCommands(Driver& driver) {
  engine::setDeviceLanguage(driver.options().lang);
  installLanguageSearchPaths(driver.options().lang);
  for (const auto& [key, value] : driver.options().online) AnalyticsRecorder::getInstance().setOnlineValue(key, value);
  // The result dialogs start new game screens by name.
  registerScreen(Screen::Game, [] { return GameScene::scene(); });

  driver.addCommand("play", [](const auto& args, std::string* error) -> json_t* {
    // MODE may be left out and then stays 0. Level and mode are parsed within bounds that fit an
    // int, which makes the casts below lossless.
    long long level = 0, mode = 0;
    if (args.empty() || args.size() > 2 || !parseInt(args[0], 0, 100000, &level) ||
        (args.size() == 2 && !parseInt(args[1], 0, 1, &mode))) {
      *error = "usage: play LEVEL [MODE]  (MODE 0 = level, 1 = Up mode)";
      return nullptr;
    }
    if (!headless::startGame(static_cast<int>(level), static_cast<int>(mode), error)) return nullptr;
    return okResult();
  });
  driver.addCommand("board", [](const auto& args, std::string* error) -> json_t* {
    GameScene* game = runningGame();
    // One test covers two refusals; whether game is null decides which message is given, so a
    // missing game wins over surplus words.
    if (!game || !args.empty()) {
      *error = game ? "usage: board" : "no game screen is running";
      return nullptr;
    }
    json_t* result = json_object();
    json_object_set_new(result, "board", game->describeBoard());
    return result;
  });
  driver.addCommand("aim", [](const auto& args, std::string* error) -> json_t* {
    return aim(args, false, error) ? okResult() : nullptr;
  });
  driver.addCommand("shoot", [](const auto& args, std::string* error) -> json_t* {
    return aim(args, true, error) ? okResult() : nullptr;
  });
  driver.addCommand("settle", [&driver](const auto& args, std::string* error) -> json_t* {
    double limit = 30;
    if (args.size() > 1 || (args.size() == 1 && (!parseNumber(args[0], &limit) || limit < 0 || limit > 3600))) {
      *error = "usage: settle [MAX]  (seconds, at most 3600)";
      return nullptr;
    }
    GameScene* game = runningGame();
    if (!game) {
      *error = "no game screen is running";
      return nullptr;
    }
    // Compared with later counts, this shows a dialog opening during the wait, even if it has
    // closed again by the time of the test.
    size_t dialogsAtStart = game->state().dialogsOpened;
    // Time is counted in frames of 1/60 second, rounded up: a MAX of 0.01 gives 0.6 and so one
    // frame, while 0 runs none and just reports the present state.
    long frames = 0, maxFrames = static_cast<long>(std::ceil(limit * 60));
    // The order of the tests matters: a closed or replaced screen differs from game and ends the
    // wait before g, which may then be null, is read.
    auto settled = [&] {
      GameScene* g = runningGame();
      return g != game || g->state().dialogsOpened != dialogsAtStart || !g->isShotChainRunning();
    };
    while (!settled() && frames < maxFrames) {
      driver.runFrames(1);
      ++frames;
    }
    json_t* result = json_object();
    // Asked again after the loop, because the last allowed frame may have finished the shot; false
    // means the limit ran out first.
    json_object_set_new(result, "settled", json_boolean(settled()));
    json_object_set_new(result, "seconds", json_real(static_cast<double>(frames) / 60.0));
    return result;
  });
  driver.addCommand("progress", [](const auto& args, std::string* error) -> json_t* {
    // An export or import without its file name does not match here and falls through to the usage
    // message.
    if (args.size() == 2 && (args[0] == "export" || args[0] == "import")) return transferProgress(args, error);
    if (!args.empty()) {
      *error = "usage: progress | progress export FILE | progress import FILE";
      return nullptr;
    }
    loadStageTableOnce();
    return progress();
  });
  driver.addCommand("analytics", [](const auto& args, std::string* error) -> json_t* {
    if (!args.empty()) {
      *error = "usage: analytics";
      return nullptr;
    }
    json_t* result = json_object();
    json_object_set_new(result, "analytics", jsonLines(AnalyticsRecorder::getInstance().takeCalls()));
    return result;
  });
}

}  // namespace sim
