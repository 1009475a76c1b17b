// The application object that a back end drives through its three moments: launch, going to the
// background and coming back. The game derives one; the back end (the desktop window, the headless
// driver, the Android glue) creates it and calls the hooks. One instance at a time.
#pragma once

namespace engine {

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The instance alive now, or null.
  static Application* getInstance();

  // Once per process, before the first frame; false stops the launch.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
