#include "apps/bubble-play/ReplayViewer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Classes/game/GameScene.h"
#include "apps/driver/AppCommands.h"
#include "apps/driver/GameCommands.h"
#include "apps/driver/HostCommands.h"
#include "apps/driver/UiCommands.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/platform/Platform.h"
#include "engine/storage/UserDefault.h"

using engine::Director;

namespace {

// Passed to drawFrame whatever time the window really took, so a slow machine shows the replay
// slower but not differently.
constexpr float kFrameSeconds = 1.0f / 60;
// At single speed this holds the last picture for two seconds: 120 frames of 1/60 s.
constexpr long kEndPauseFrames = 120;

// Shared with the SDL event filter, which runs on the thread that pumps events (this one).
struct Playback {
  bool paused = false;
  int speed = 1;
  bool quit = false;
} playback;

// Keys steer the playback and nothing else reaches the game: the replay's inputs are the game's.
int filterInput(void*, SDL_Event* event) {
  // SDL drops an event when the filter returns 0 and queues it when it returns 1.
  switch (event->type) {
    case SDL_KEYDOWN:
      switch (event->key.keysym.sym) {
        case SDLK_SPACE: playback.paused = !playback.paused; break;
        case SDLK_RIGHT:
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
        // From 8 one press gives 16 and the next leaves it there; halving stops at 1 in the same
        // way, so the stepper always runs at least one frame.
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
      // Everything else passes, the window's close request among it.
      return 1;
  }
}

// The driver's clock and sounds in the window: the real clock, which a replay cannot move (its
// `clock` inputs are refused here), and no recorded sounds.
class WindowAnswers : public sim::DriverPlatform {
 public:
  int64_t wallClockSeconds() override { return engine::getPlatform().wallClockSeconds(); }
  void advanceClock(double) override {}
  std::vector<std::string> takeSoundCalls() override { return {}; }
};

long directorFrame() { return static_cast<long>(Director::getInstance().getFrameCount()); }

}  // namespace

ReplayViewer::ReplayViewer() = default;
ReplayViewer::~ReplayViewer() = default;

bool ReplayViewer::load(const std::string& path, std::string* error) {
  if (!sim::readRecording(path, &recording_, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

float ReplayViewer::windowHeight() const { return recording_.options.windowHeight; }

void ReplayViewer::prepare() {
  for (const auto& [key, value] : recording_.store)
    engine::UserDefault::getInstance()->setStringForKey(key.c_str(), value);
  engine::setFixedRandomSeed(true, recording_.options.seed);
  // The inputs are typed by the driver's own commands, as bubble-sim typed them when recording.
  answers_ = std::make_unique<WindowAnswers>();
  driver_ = std::make_unique<sim::Driver>(recording_.options, *answers_);
  sim::addGameCommands(*driver_);
  sim::addHostCommands(*driver_);
  sim::addUiCommands(*driver_);
  sim::addAppCommands(*driver_);
  driver_->addCommand("clock", [](const std::vector<std::string>&, std::string* error) -> json_t* {
    *error = "the window's clock is the real one";
    return nullptr;
  });
  firstFrame_ = directorFrame();
}

// One input line, typed as bubble-sim typed it. An input refused now that was taken when
// recorded means that the window cannot show the rest as it happened.
bool ReplayViewer::type(const sim::Recording::Input& input, std::string* error) {
  bool quit = false;
  std::string answer = driver_->handle(input.line, &quit);
  std::unique_ptr<json_t, decltype(&json_decref)> parsed(json_loads(answer.c_str(), 0, nullptr), &json_decref);
  json_t* refusal = parsed ? json_object_get(parsed.get(), "error") : nullptr;
  if (!refusal || !input.refused.empty()) return true;
  *error = "the window cannot show '" + input.line + "': " + json_string_value(refusal) +
           " (bubble-sim replay can check it)";
  return false;
}

void ReplayViewer::setSpeed(int speed) { playback.speed = std::clamp(speed, 1, 16); }

void ReplayViewer::step() { Director::getInstance().drawFrame(kFrameSeconds); }

bool ReplayViewer::run(engine::SdlPlatform& platform) {
  SDL_SetEventFilter(filterInput, nullptr);
  // The frames that the inputs were typed at come from the recording: its frame 0 is this run's
  // first, and each input goes in before the frame that carries its stamp.
  // The driver's commands run frames of their own (a new game screen shows after one), so the
  // frame is the director's, counted from the replay's start.
  auto frame = [this] { return directorFrame() - firstFrame_; };
  auto typeDue = [&] {
    const auto& inputs = recording_.inputs;
    while (failure_.empty() && next_ < inputs.size() && inputs[next_].frame <= frame()) {
      std::string error;
      if (!type(inputs[next_], &error)) failure_ = error;
      ++next_;
    }
  };
  typeDue();
  platform.setFrameStepper([&](float) {
    if (playback.quit || !failure_.empty() || frame() > recording_.end + kEndPauseFrames) {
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
  if (const GameScene* game = headless::runningGame(); game && failure_.empty()) {
    PlayState state = game->state();
    if (state.hasStage)
      std::printf("bubble-play: replay of level %d shown to frame %ld: score %d, %d stars left\n", state.stage.stageid,
                  frame(), state.score, state.starsLeft);
  }
  SDL_SetEventFilter(nullptr, nullptr);
  if (!failure_.empty()) {
    std::fprintf(stderr, "bubble-play: %s\n", failure_.c_str());
    return false;
  }
  return true;
}
