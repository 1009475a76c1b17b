// bubble-play: the game in a desktop window, launched as every front end launches it (GameLaunch):
// the title, then the level map. With --replay FILE it shows a recorded run instead.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/GameLaunch.h"
#include "Classes/screens/KeyboardFocus.h"
#include "Classes/services/SearchPaths.h"
#include "apps/bubble-play/DesktopSettings.h"
#include "apps/bubble-play/ReplayViewer.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "host/desktop/DesktopHost.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Motion.h"
#include "engine/platform/Device.h"
#include "engine/storage/UserDefault.h"
#include "host/desktop/VideoStandIn.h"

namespace {

using engine::Director;

// Used both when no display is configured and when the window fails to open.
constexpr const char* kNoDisplay =
    "bubble-play: no display available; play headless with build/bin/bubble-sim (see README.md)";

// An empty string means the option was not given. parseOptions fills in the folders, the language
// and the progress file at its end; replay stays empty for a normal game.
struct Options {
  int level = 0;  // 0: start on the level map
  long frames = 0;  // quit after this many frames (0 = play on): for start-up timings and smoke runs
  std::string assets, data, lang;
  std::string progressFile;  // what the settings' Export writes and Import reads
  bool reducedMotion = false;
  std::string replay;  // show this replay instead of playing
  int replaySpeed = 1;
};

void printUsage() {
  std::fprintf(stderr,
               "usage: bubble-play [--level N] [--assets DIR] [--data DIR] [--lang en|zh] [--frames N] [--reduced-motion]\n"
               "                   [--progress-file PATH]   (Export and Import in the settings; default ~/bubblecore-progress.json)\n"
               "       bubble-play --replay FILE [--replay-speed 1|2|4|8|16]   (Space pauses, Right/+ faster, Left/- slower, Escape ends)\n"
               "  keys: arrows aim (Shift: finer), Space or Enter fires, Tab swaps, 1-3 props, Escape is back\n");
}

// Follows the Linux link to the running program, so the result does not depend on how it was
// called. If the link cannot be read, the working folder stands in.
std::filesystem::path executableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

std::string defaultDataFolder() {
  // Only an absolute path is accepted; a relative or empty value falls through to the folder under
  // HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    return (std::filesystem::path(xdg) / "bubblecore").string();
  }
  const char* home = std::getenv("HOME");
  return (std::filesystem::path(home && *home ? home : ".") / ".local/share/bubblecore").string();
}

// False with an empty *error means that help was asked for, which main turns into exit status 0
// instead of 2.
bool parseOptions(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      *error = "";
      return false;
    }
    if (arg == "--reduced-motion") {
      o->reducedMotion = true;
      continue;
    }
    // Names are checked before values, so a misspelt last option is reported as unknown and not as
    // lacking a value. It also means that the final branches below can only be --lang; a new
    // option must be added here as well.
    if (arg != "--level" && arg != "--assets" && arg != "--data" && arg != "--lang" && arg != "--frames" &&
        arg != "--replay" && arg != "--replay-speed" && arg != "--progress-file") {
      *error = "unknown option " + arg;
      return false;
    }
    if (i + 1 >= argc) {
      *error = arg + " needs a value";
      return false;
    }
    // The next argument is taken as the value even if it starts with dashes.
    std::string value = argv[++i];
    if (arg == "--frames") {
      char* end = nullptr;
      errno = 0;
      long frames = std::strtol(value.c_str(), &end, 10);
      // errno catches a number too big for long, an unmoved end catches text without digits, and
      // *end catches a tail as in "12x".
      if (errno != 0 || end == value.c_str() || *end != '\0' || frames < 1) {
        *error = "--frames needs a number of frames from 1, not '" + value + "'";
        return false;
      }
      o->frames = frames;
    } else if (arg == "--level") {
      char* end = nullptr;
      errno = 0;
      long level = std::strtol(value.c_str(), &end, 10);
      // The upper bound also keeps the cast to int below within range.
      if (errno != 0 || end == value.c_str() || *end != '\0' || level < 1 || level > 100000) {
        *error = "--level needs a level number from 1, not '" + value + "'";
        return false;
      }
      o->level = static_cast<int>(level);
    } else if (arg == "--assets") {
      o->assets = value;
    } else if (arg == "--data") {
      o->data = value;
    } else if (arg == "--replay") {
      o->replay = value;
    } else if (arg == "--progress-file") {
      std::error_code ec;
      // Made absolute against the folder the program was started in, so Export and Import keep
      // meaning the same file. A folder is refused here rather than at the first export.
      std::filesystem::path path = std::filesystem::absolute(value, ec);
      if (value.empty() || ec || std::filesystem::is_directory(path, ec)) {
        *error = "--progress-file needs the path of a file, not '" + value + "'";
        return false;
      }
      o->progressFile = path.lexically_normal().string();
    } else if (arg == "--replay-speed") {
      if (value != "1" && value != "2" && value != "4" && value != "8" && value != "16") {
        *error = "--replay-speed must be 1, 2, 4, 8 or 16";
        return false;
      }
      // Only the five spellings above get here, so atoi needs no check of its own.
      o->replaySpeed = std::atoi(value.c_str());
    } else if (value != "en" && value != "zh") {
      *error = "--lang must be en or zh";
      return false;
    } else {
      o->lang = value;
    }
  }
  // Defaults come after the loop, so the order of the options does not matter. For a program at
  // /opt/game/bin/bubble-play the assets are looked for in /opt/game/assets.
  if (o->assets.empty()) o->assets = (executableFolder().parent_path() / "assets").string();
  if (o->data.empty()) o->data = defaultDataFolder();
  if (o->progressFile.empty()) o->progressFile = defaultProgressFile();
  // Any device language other than zh gets English.
  if (o->lang.empty()) o->lang = engine::getDeviceLanguage() == "zh" ? "zh" : "en";
  return true;
}

// Looks only at the environment, where an empty variable counts as unset. A true result does not
// promise a window; main still handles openWindow failing.
bool hasDisplay() {
  // A chosen video driver (kmsdrm, offscreen, ...) is the user's call; otherwise X11 or Wayland.
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

// Sets up the data folder, the store and the window, then either shows a replay or runs the game,
// and takes everything down before returning. The exit status is 2 for bad options or an unusable
// replay file, 1 when the window, the replay or the launch fails, and 0 otherwise, help included.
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
  ReplayViewer viewer;
  std::string replayData;  // a replay plays on a folder of its own, never on the player's progress
  if (!options.replay.empty()) {
    // Loaded before the temporary folder is made, so a bad file leaves no folder behind.
    if (!viewer.load(options.replay, &error)) {
      std::fprintf(stderr, "bubble-play: %s\n", error.c_str());
      return 2;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "bubble-replay-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X in place, which is why it gets the string's
    // own buffer; pattern is the real folder afterwards.
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "bubble-play: cannot make a temporary folder for the replay\n");
      return 1;
    }
    // This overrides --data too. A non-empty replayData marks replay mode from here on.
    options.data = replayData = pattern;
  }
  LaunchOptions launch{options.assets, options.data, options.lang, options.level, {}};
  if (!GameLaunch::prepare(launch, &error)) std::fprintf(stderr, "bubble-play: %s\n", error.c_str());
  // The option calms this run; the stored setting every run.
  engine::setReducedMotion(options.reducedMotion ||
                           engine::UserDefault::getInstance()->getBoolForKey(kReducedMotionKey, false));
  engine::SdlPlatform::WindowOptions window;
  if (!replayData.empty()) {
    // The shape the replay was played at: the camera and the aim depend on the visible height.
    window.width = 640;
    // 640 pixels for 320 design units is a scale of two, so a recorded height of 480 gives a
    // window 960 high.
    window.height = static_cast<int>(std::lround(640 * viewer.windowHeight() / 320));
  }
  auto platform = engine::SdlPlatform::openWindow(window, &error);
  if (!platform) {
    // The reason is in the system log (BUBBLECORE_LOG_STDERR=1 shows it).
    engine::logSystem("main", "%s", error.c_str());
    std::fprintf(stderr, "%s\n", kNoDisplay);
    return 1;
  }
  // Must stay set while scenes run, and is cleared on both ways out before the unique_ptr destroys
  // the platform.
  engine::setPlatform(platform.get());
  host::startDesktopVideos();  // videos, prices and alarms answered on the desktop
  KeyboardFocus::install();
  installDesktopSettings(options.progressFile);
  int status = 0;
  if (!replayData.empty()) {
    // A replay does not go through GameLaunch::launch, so the search paths are installed here.
    installLanguageSearchPaths(options.lang);
    // The recorded values go into the temporary store, and before run, whose first input may build
    // the game.
    viewer.prepare();
    ReplayViewer::setSpeed(options.replaySpeed);
    status = viewer.run(*platform) ? 0 : 1;
    Director::getInstance().reset();
    host::DesktopHost::getInstance().uninstall();
    engine::UserDefault::reset();
    engine::setPlatform(nullptr);
    std::error_code ignored;
    // Removed only after the store has been reset. A failure to remove is ignored and does not
    // change the exit status.
    std::filesystem::remove_all(replayData, ignored);
    return status;
  }
  // Set only now because no window existed when launch was filled in. It refers to the local
  // platform, so it must not be called after main returns.
  launch.beforeNewScreen = [&platform] { platform->adoptWindowShape(); };
  if (GameLaunch::launch(launch)) {
    long framesLeft = options.frames;
    platform->run([&] {
      GameLaunch::afterFrame();
      // With --frames 3 the third frame quits; 0 fails the first test and never counts down.
      if (framesLeft > 0 && --framesLeft == 0) platform->quit();
    });
  } else {
    status = 1;
  }
  // Runs after a failed launch as well, so both outcomes leave through the same steps.
  GameLaunch::shutdown();
  Director::getInstance().reset();
  host::DesktopHost::getInstance().uninstall();
  engine::UserDefault::reset();
  engine::setPlatform(nullptr);
  return status;
}
