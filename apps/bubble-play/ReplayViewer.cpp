#include "apps/bubble-play/ReplayViewer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "Classes/game/GameScene.h"
#include "apps/bubble-sim/Replay.h"
#include "Classes/services/GameData.h"
#include "Classes/services/StageTable.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/storage/UserDefault.h"

using engine::Director;
using Phase = engine::EventDispatcher::TouchPhase;

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr long kEndPauseFrames = 120;

// Shared with the SDL event filter, which runs on the thread that pumps events (this one).
struct Playback {
  bool paused = false;
  int speed = 1;
  bool quit = false;
} playback;

// Keys steer the playback and nothing else reaches the game: the replay's inputs are the game's.
int filterInput(void*, SDL_Event* event) {
  switch (event->type) {
    case SDL_KEYDOWN:
      switch (event->key.keysym.sym) {
        case SDLK_SPACE: playback.paused = !playback.paused; break;
        case SDLK_RIGHT:
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
        case SDLK_EQUALS: playback.speed = std::min(playback.speed * 2, 16); break;
        case SDLK_LEFT:
        case SDLK_MINUS:
        case SDLK_KP_MINUS: playback.speed = std::max(playback.speed / 2, 1); break;
        case SDLK_ESCAPE: playback.quit = true; break;
        default: break;
      }
      return 0;
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return 0;
    default:
      return 1;
  }
}

GameScene* runningGame() {
  engine::Scene* scene = Director::getInstance().getRunningScene();
  if (!scene || scene->getChildrenCount() == 0) return nullptr;
  return dynamic_cast<GameScene*>(scene->getChildren().front());
}

bool number(const std::string& text, double* out) {
  char* end = nullptr;
  *out = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && std::isfinite(*out);
}

}  // namespace

bool ReplayViewer::load(const std::string& path, std::string* error) {
  // bubble-sim's own reader: the window plays exactly the files that the driver checks, and
  // refuses the same ones (a line that is not an input, a header outside its options).
  sim::Recording recording;
  if (!sim::readRecording(path, &recording, error)) {
    *error = path + ": " + *error;
    return false;
  }
  seed_ = recording.options.seed;
  windowHeight_ = recording.options.windowHeight;
  store_ = recording.store;
  for (const auto& input : recording.inputs) inputs_.push_back({input.frame, input.line});
  end_ = recording.end;
  return true;
}

void ReplayViewer::prepare() {
  for (const auto& [key, value] : store_) engine::UserDefault::getInstance()->setStringForKey(key.c_str(), value);
  engine::setFixedRandomSeed(true, seed_);
}

// One input line of the driver, as far as a window can type it.
bool ReplayViewer::type(const std::string& line, std::string* error) {
  std::istringstream words(line);
  std::vector<std::string> w;
  for (std::string word; words >> word;) w.push_back(word);
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  double a = 0, b = 0;
  if (w.size() >= 2 && w[0] == "play" && number(w[1], &a)) {
    double mode = 0;
    if (w.size() == 3 && !number(w[2], &mode)) return *error = "bad play", false;
    loadStageTableOnce();
    GameData* data = GameData::getInstance();
    data->setCurrentMode(static_cast<int>(mode));
    if (mode == 0) {
      data->setCurrentLevel(static_cast<int>(a));
    } else {
      data->setUpCurrentLevelTmp(static_cast<int>(a));
    }
    engine::Scene* scene = GameScene::scene();
    if (!scene) return *error = "cannot build the game screen: " + GameScene::lastBuildError(), false;
    Director& director = Director::getInstance();
    if (director.getRunningScene()) {
      director.replaceScene(scene);
      step();  // the driver runs the frame that shows it
    } else {
      director.runWithScene(scene);
    }
    return true;
  }
  if (w.size() == 2 && (w[0] == "shoot" || w[0] == "aim") && number(w[1], &a)) {
    GameScene* game = runningGame();
    double radians = a * M_PI / 180, sine = std::sin(radians);
    if (!game || !(sine > 0.3)) return true;  // refused when recorded as well
    double top = Director::getInstance().getWinSize().height - 33;
    double y = std::clamp(game->shooterOrigin.y + 150 * sine, 101.0, top);
    double distance = (y - game->shooterOrigin.y) / sine;
    engine::Vec2 point(static_cast<float>(game->shooterOrigin.x + distance * std::cos(radians)), static_cast<float>(y));
    if (!game->isAiming()) {
      if (dispatcher.isTouchActive()) return true;
      dispatcher.dispatchTouch(Phase::Began, point);
      if (!game->isAiming()) {
        if (dispatcher.isTouchActive()) dispatcher.dispatchTouch(Phase::Ended, point);
        return true;
      }
    }
    dispatcher.dispatchTouch(Phase::Moved, point);
    if (w[0] == "shoot") dispatcher.dispatchTouch(Phase::Ended, point);
    return true;
  }
  if (w.size() == 4 && w[0] == "touch" && number(w[2], &a) && number(w[3], &b)) {
    Phase phase = w[1] == "down" ? Phase::Began : w[1] == "move" ? Phase::Moved : Phase::Ended;
    if (phase != Phase::Began && !dispatcher.isTouchActive()) return true;
    dispatcher.dispatchTouch(phase, {static_cast<float>(a), static_cast<float>(b)});
    return true;
  }
  if (w.size() == 3 && w[0] == "tap" && number(w[1], &a) && number(w[2], &b)) {
    dispatcher.dispatchTouch(Phase::Began, {static_cast<float>(a), static_cast<float>(b)});
    dispatcher.dispatchTouch(Phase::Ended, {static_cast<float>(a), static_cast<float>(b)});
    return true;
  }
  if (!w.empty() && w[0] == "key" && w.size() >= 2) {
    using engine::KeyCode;
    static const std::map<std::string, KeyCode> names = {
        {"back", KeyCode::Back}, {"menu", KeyCode::Menu},   {"left", KeyCode::Left},   {"right", KeyCode::Right},
        {"up", KeyCode::Up},     {"down", KeyCode::Down},   {"enter", KeyCode::Enter}, {"space", KeyCode::Space},
        {"tab", KeyCode::Tab},   {"1", KeyCode::Digit1},    {"2", KeyCode::Digit2},    {"3", KeyCode::Digit3}};
    auto it = names.find(w[1]);
    if (it == names.end()) return *error = "unknown key in '" + line + "'", false;
    dispatcher.setFineModifier(w.size() == 3 && w[2] == "fine");
    dispatcher.dispatchKey(it->second, true);
    dispatcher.dispatchKey(it->second, false);
    dispatcher.setFineModifier(false);
    return true;
  }
  *error = "the window cannot show '" + line + "' (bubble-sim replay can check it)";
  return false;
}

void ReplayViewer::setSpeed(int speed) { playback.speed = std::clamp(speed, 1, 16); }

void ReplayViewer::step() {
  Director::getInstance().drawFrame(kFrameSeconds);
  ++frame_;
}

bool ReplayViewer::run(engine::SdlPlatform& platform) {
  SDL_SetEventFilter(filterInput, nullptr);
  // The frames that the inputs were typed at come from the recording: its frame 0 is this run's
  // first, and each input goes in before the frame that carries its stamp.
  auto typeDue = [this] {
    while (failure_.empty() && next_ < inputs_.size() && inputs_[next_].frame <= frame_) {
      std::string error;
      if (!type(inputs_[next_].line, &error)) failure_ = error;
      ++next_;
    }
  };
  typeDue();
  platform.setFrameStepper([&](float) {
    if (playback.quit || !failure_.empty() || frame_ > end_ + kEndPauseFrames) {
      platform.quit();
      Director::getInstance().drawFrame(0);
      return;
    }
    if (playback.paused) {
      Director::getInstance().drawFrame(0);  // shows the frame again; the replay's clock stands
      return;
    }
    for (int i = 0; i < playback.speed; ++i) {
      step();
      typeDue();
    }
  });
  platform.run();
  platform.setFrameStepper(nullptr);
  if (GameScene* game = runningGame(); game && game->stage && failure_.empty())
    std::printf("bubble-play: replay of level %d shown to frame %ld: score %d, %d stars left\n", game->stage->stageid,
                frame_, game->score, game->starsLeft);
  SDL_SetEventFilter(nullptr, nullptr);
  if (!failure_.empty()) {
    std::fprintf(stderr, "bubble-play: %s\n", failure_.c_str());
    return false;
  }
  return true;
}
