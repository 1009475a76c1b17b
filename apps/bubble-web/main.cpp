// bubble-web: the game in a web page. GameLaunch starts it as every front end does (the title, then
// the level map), on the web back end, with the desktop's stand-in for the host, stand-in video
// included; the page's address may open a level at once (?level=N, so a level can be shared by a
// link) and choose the language (?lang=en|zh; otherwise the browser's). The keyboard moves the
// focus and aims as on the desktop (KeyboardFocus). A page never ends itself: where the game would
// end the application (the back key on the level map), it says how to leave and plays on.
// window.bubblecore.command(line) runs one bubble-sim command on the running game.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "Classes/GameLaunch.h"
#include "Classes/screens/KeyboardFocus.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/services/StageTable.h"
#include "apps/driver/AppCommands.h"
#include "apps/driver/Driver.h"
#include "apps/driver/GameCommands.h"
#include "apps/driver/HostCommands.h"
#include "apps/driver/UiCommands.h"
#include "engine/backends/web/WebPlatform.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Node.h"
#include "host/desktop/VideoStandIn.h"

extern "C" {
// In WebLibrary.js.
void bc_web_query(const char* name, char* out, int size);
void bc_web_when_store_ready(int needsMaps);
void bc_web_show_note(const char* text, double seconds);
}

namespace {

std::string query(const char* name) {
  char value[64] = {0};
  bc_web_query(name, value, sizeof value);
  return value;
}

// The driver's clock and sounds on the page's platform.
class PageAnswers : public sim::DriverPlatform {
 public:
  explicit PageAnswers(engine::WebPlatform& platform) : platform_(platform) {}
  int64_t wallClockSeconds() override { return platform_.wallClockSeconds(); }
  void advanceClock(double seconds) override { platform_.advanceClock(seconds); }
  std::vector<std::string> takeSoundCalls() override {
    // Calls are written down from the first driver command on, so a page nobody drives keeps none.
    platform_.webAudio().setRecordCalls(true);
    return platform_.webAudio().takeCalls();
  }

 private:
  engine::WebPlatform& platform_;
};

// The page lives until it is closed: these are never destroyed.
engine::WebPlatform* platform = nullptr;
sim::Driver* driver = nullptr;
LaunchOptions launch;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* bubble_web_command(const char* line) {
  static std::string answer;
  if (!driver) return "{\"error\":\"the game has not started\"}";
  platform->webAudio().setRecordCalls(true);
  bool quit = false;
  answer = driver->handle(line ? line : "", &quit);
  return answer.c_str();
}

int main() {
  launch.assets = "/assets";
  launch.data = "/data";
  launch.lang = query("lang") == "zh" ? "zh" : "en";
  if (std::string level = query("level"); !level.empty()) {
    char* end = nullptr;
    long n = std::strtol(level.c_str(), &end, 10);
    if (*end == '\0' && n >= 1 && n <= 100000) launch.level = static_cast<int>(n);
  }
  std::string warning;
  if (!GameLaunch::prepare(launch, &warning)) engine::logSystem("main", "%s", warning.c_str());
  platform = new engine::WebPlatform();
  engine::setPlatform(platform);
  platform->setOnEndRefused([] { bc_web_show_note(LocalizedString("web_leave_hint", ""), 3); });
  // The progress store may still be on its way from IndexedDB; the stage table needs none of it,
  // so it is read meanwhile (the title finds it loaded, as it lives for the process anyway).
  loadStageTableOnce();
  bc_web_when_store_ready(launch.level > 0 ? 1 : 0);  // then bubble_web_launch
  return 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void bubble_web_launch() {
  sim::Options options;
  options.assets = launch.assets;
  options.data = launch.data;
  options.lang = launch.lang;
  driver = new sim::Driver(options, *new PageAnswers(*platform));
  sim::addGameCommands(*driver);
  sim::addHostCommands(*driver);
  sim::addUiCommands(*driver);
  sim::addAppCommands(*driver);
  driver->addCommand("screenshot", [](const std::vector<std::string>&, std::string* error) -> json_t* {
    *error = "in the page, the browser takes the screenshots";
    return nullptr;
  });

  // Videos, prices and alarms answered as on the desktop; the page has no threads, so the video's
  // reward comes from the main loop.
  host::startDesktopVideos(host::VideoReplies::FromMainLoop);
  KeyboardFocus::install();
  launch.beforeNewScreen = [] { platform->adoptWindowShape(); };
  if (!GameLaunch::launch(launch)) engine::logSystem("main", "the game did not start");
  // The screen the game launched with, for tests (a whole `state` would cost the first frame more).
  engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  engine::Node* screen = scene && scene->getChildrenCount() ? scene->getChildren().front() : scene;
  std::string launched = screen ? sim::className(screen) : "";
  EM_ASM({ Module.bc.launchScene = UTF8ToString($0) || null; }, launched.c_str());
  platform->run(&GameLaunch::afterFrame);
}
