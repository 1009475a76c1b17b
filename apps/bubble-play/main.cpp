// bubble-play: the game in a desktop window.
//
// The win and fail dialogs lead on by themselves. Until the level map and the other dialogs exist,
// the rest is answered here: running out of bubbles refuses the continue (the fail dialog opens),
// quitting a started level starts it again after a short pause, leaving for the map quits, and
// the pause dialog is ignored.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/services/GameData.h"
#include "Classes/services/Screens.h"
#include "Classes/services/SearchPaths.h"
#include "Classes/game/GameScene.h"
#include "Classes/services/StageTable.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace {

using engine::Director;

constexpr const char* kNoDisplay =
    "bubble-play: no display available; play headless with build/bin/bubble-sim (see README.md)";
constexpr double kPauseAfterFail = 1.0;

struct Options {
  int level = 1;
  std::string assets, data, lang;
};

void printUsage() {
  std::fprintf(stderr, "usage: bubble-play [--level N] [--assets DIR] [--data DIR] [--lang en|zh]\n");
}

std::filesystem::path executableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

std::string defaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    return (std::filesystem::path(xdg) / "bubblecore").string();
  }
  const char* home = std::getenv("HOME");
  return (std::filesystem::path(home && *home ? home : ".") / ".local/share/bubblecore").string();
}

bool parseOptions(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      *error = "";
      return false;
    }
    if (arg != "--level" && arg != "--assets" && arg != "--data" && arg != "--lang") {
      *error = "unknown option " + arg;
      return false;
    }
    if (i + 1 >= argc) {
      *error = arg + " needs a value";
      return false;
    }
    std::string value = argv[++i];
    if (arg == "--level") {
      char* end = nullptr;
      errno = 0;
      long level = std::strtol(value.c_str(), &end, 10);
      if (errno != 0 || end == value.c_str() || *end != '\0' || level < 1 || level > 100000) {
        *error = "--level needs a level number from 1, not '" + value + "'";
        return false;
      }
      o->level = static_cast<int>(level);
    } else if (arg == "--assets") {
      o->assets = value;
    } else if (arg == "--data") {
      o->data = value;
    } else if (value != "en" && value != "zh") {
      *error = "--lang must be en or zh";
      return false;
    } else {
      o->lang = value;
    }
  }
  if (o->assets.empty()) o->assets = (executableFolder().parent_path() / "assets").string();
  if (o->data.empty()) o->data = defaultDataFolder();
  if (o->lang.empty()) o->lang = engine::getDeviceLanguage() == "zh" ? "zh" : "en";
  return true;
}

bool hasDisplay() {
  // A chosen video driver (kmsdrm, offscreen, ...) is the user's call; otherwise X11 or Wayland.
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

void setUpFiles(const Options& o) {
  auto* files = engine::FileUtils::getInstance();
  files->setAssetRoot(o.assets);
  installLanguageSearchPaths(o.lang);
  std::error_code ec;
  std::filesystem::create_directories(o.data, ec);
  if (ec)
    std::fprintf(stderr, "bubble-play: cannot make %s (%s); progress will not be kept\n", o.data.c_str(),
                 ec.message().c_str());
  files->setWritablePath(o.data);
  engine::UserDefault::reset();
  engine::setDeviceLanguage(o.lang);
}

// Stores the level, builds its screen and shows it; false (with the reason printed) when it cannot be built.
bool showLevel(int level) {
  GameData* data = GameData::getInstance();
  data->setCurrentMode(0);
  data->setCurrentLevel(level);
  engine::Scene* scene = GameScene::scene();
  if (!scene) {
    std::fprintf(stderr, "bubble-play: cannot build level %d: %s\n", level,
                 GameScene::lastBuildError().c_str());
    return false;
  }
  Director& director = Director::getInstance();
  if (director.getRunningScene()) {
    director.replaceScene(scene);
  } else {
    director.runWithScene(scene);
  }
  return true;
}

// Watches the game screen's dialogs and answers those that end a level.
class LevelFlow {
 public:
  explicit LevelFlow(engine::SdlPlatform& platform) : platform_(platform) {}

  void afterFrame() {
    Director& director = Director::getInstance();
    if (next_ > 0 && director.getTotalTime() >= nextAt_) {
      int level = next_;
      next_ = 0;
      platform_.adoptWindowShape();  // the next screen is laid out for the window as it is now
      if (!showLevel(level)) {
        platform_.quit();
        return;
      }
      watched_ = nullptr;
    }
    GameScene* game = runningGame();
    if (!game || director.hasPendingScene()) return;
    if (game != watched_) {
      watched_ = game;
      seen_ = game->dialogsOpened;
    }
    if (game->dialogsOpened == seen_) return;
    seen_ = game->dialogsOpened;
    const std::string& dialog = game->pendingDialog;
    if (dialog == "GameBackLayer" && game->pendingDialogArguments == std::vector<int>{2}) {
      game->fail();  // the continue is refused: the fail dialog takes over
    } else if (dialog == "GameBackLayer") {
      schedule(GameData::getInstance()->getCurrentLevel(), kPauseAfterFail);
    } else if (dialog == "LevelLayer") {
      platform_.quit();
    }
  }

 private:
  static GameScene* runningGame() {
    engine::Scene* scene = Director::getInstance().getRunningScene();
    if (!scene || scene->getChildrenCount() == 0) return nullptr;
    return dynamic_cast<GameScene*>(scene->getChildren().front());
  }
  void schedule(int level, double pause) {
    next_ = level;
    nextAt_ = Director::getInstance().getTotalTime() + pause;
  }

  engine::SdlPlatform& platform_;
  const GameScene* watched_ = nullptr;
  size_t seen_ = 0;
  int next_ = 0;
  double nextAt_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, &options, &error)) {
    if (!error.empty()) std::fprintf(stderr, "bubble-play: %s\n", error.c_str());
    printUsage();
    return error.empty() ? 0 : 2;
  }
  if (!hasDisplay()) {
    std::fprintf(stderr, "%s\n", kNoDisplay);
    return 1;
  }
  setUpFiles(options);
  Director::getInstance().setDesignResolution(320, 480);
  auto platform = engine::SdlPlatform::openWindow({}, &error);
  if (!platform) {
    // The reason is in the system log (BUBBLECORE_LOG_STDERR=1 shows it).
    engine::logSystem("main", "%s", error.c_str());
    std::fprintf(stderr, "%s\n", kNoDisplay);
    return 1;
  }
  engine::setPlatform(platform.get());
  loadStageTableOnce();
  // The result dialogs start the next game; it is laid out for the window as it is then.
  registerScreen(Screen::Game, [&platform] {
    platform->adoptWindowShape();
    return GameScene::scene();
  });
  int status = 0;
  if (showLevel(options.level)) {
    LevelFlow flow(*platform);
    platform->run([&flow] { flow.afterFrame(); });
  } else {
    status = 1;
  }
  Director::getInstance().reset();
  engine::UserDefault::reset();
  engine::setPlatform(nullptr);
  return status;
}
