// A headless game environment for tests: a fresh data folder, a virtual clock at a fixed epoch,
// an asset tree of the test's own (a temporary folder searched first) and a clean director.
#pragma once
#include <string>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/base/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "host/desktop/DesktopHost.h"
#include "Classes/bridge/NDKHelper.h"
#include "tests/support/TempDir.h"

class GameEnvironment {
 public:
  static constexpr int64_t kEpoch = 1'700'000'000;

  GameEnvironment() : platform_(kEpoch) {
    engine::setPlatform(&platform_);
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(data_.path());
    files->clearSearchPathsFront();
    files->addSearchPathFront(assets_.path());
    engine::UserDefault::reset();
    engine::Director::getInstance().reset();
    engine::Director::getInstance().setDesignResolution(320, 480);
    engine::Director::getInstance().setVisibleHeight(480);
    host::DesktopHost::getInstance().reset();
    host::DesktopHost::getInstance().install();
    NDKHelper::removeAllSelectors();
  }
  ~GameEnvironment() {
    engine::Director::getInstance().reset();
    NDKHelper::removeAllSelectors();
    host::DesktopHost::getInstance().uninstall();
    engine::UserDefault::reset();
    engine::FileUtils::getInstance()->clearSearchPathsFront();
    engine::setPlatform(nullptr);
  }

  // Moves the wall clock by whole seconds (may be negative).
  void advanceClock(double seconds) { platform_.advanceClock(seconds); }
  int now() { return static_cast<int>(platform_.wallClockSeconds()); }
  const TempDir& assets() const { return assets_; }
  const TempDir& data() const { return data_; }
  engine::HeadlessPlatform& platform() { return platform_; }

 private:
  TempDir data_, assets_;
  engine::HeadlessPlatform platform_;
};
