// bubble-play --replay FILE: a replay (docs/replay-format.md) shown in the window. The inputs are
// typed at their frames by the driver's commands on a fixed 1/60 s clock of the viewer's own, so the game plays as it did
// when recorded; Space pauses, Right or + plays faster (up to 16 times), Left or - slower, Escape
// ends. The player's own progress is never touched: the replay plays on a temporary data folder.
// Checking a replay is bubble-sim's job (`bubble-sim replay FILE`); the viewer only shows it.
#pragma once
#include <memory>
#include <string>

#include "apps/driver/Driver.h"
#include "apps/driver/Replay.h"

namespace engine {
class SdlPlatform;
}

class ReplayViewer {
 public:
  ReplayViewer();
  ~ReplayViewer();
  // Reads the file; false with the reason in *error.
  bool load(const std::string& path, std::string* error);
  // The visible design height the replay was played at; the window opens in that shape.
  float windowHeight() const;
  // The store keys and the random seed the replay starts from (after the data folder is set), and
  // the driver that types the inputs.
  void prepare();
  // Runs the window until the replay and a short pause after it are over, or the window closes.
  // False when an input cannot be shown (the reason is printed).
  bool run(engine::SdlPlatform& platform);
  // Playback speed to start with: 1, 2, 4, 8 or 16 frames per shown frame.
  static void setSpeed(int speed);

 private:
  bool type(const sim::Recording::Input& input, std::string* error);
  void step();

  sim::Recording recording_;
  std::unique_ptr<sim::DriverPlatform> answers_;
  std::unique_ptr<sim::Driver> driver_;
  long firstFrame_ = 0;
  size_t next_ = 0;
  std::string failure_;
};
