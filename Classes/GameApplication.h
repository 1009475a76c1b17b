// The game's application object: what the game does when the back end launches it, sends it to
// the background and brings it back.
//
// Launch starts the analytics services, fixes the screen geometry, installs the search paths
// through which the device language picks its assets, registers the screens and runs the title.
// Going to the background stops the frame loop, the music and the analytics session and, when the
// player is short of lives and allows reminders, asks the host for an alarm at the moment the
// lives are full again; coming back cancels the alarms and restarts what was stopped.
#pragma once
#include <string>

#include "engine/platform/Application.h"

class EventAnalytics;

class GameApplication : public engine::Application {
 public:
  // The game-analytics application id when BUBBLECORE_ANALYTICS_APP_ID does not set another.
  static constexpr const char* kDefaultAnalyticsAppId = "7A1E5C93D20B46F8E1A9C07B35D2E684";
  static constexpr const char* kAnalyticsChannel = "App Store";
  static constexpr long kSessionContinueMillis = 10000;
  static constexpr float kContentScaleFactor = 2;

  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // Seconds until five lives are back, counted in whole life intervals; the alarm's delay.
  static int alarmDelaySeconds(int lives);
  static std::string analyticsAppId();

  // The analytics plug-in loaded at launch (null before), and the key its sessions start with.
  static EventAnalytics* analytics();
  static const std::string& applicationKey();
};
