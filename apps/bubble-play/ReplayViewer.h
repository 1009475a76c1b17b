// bubble-play --replay FILE: a replay (docs/replay-format.md) shown in the window. The inputs are
// typed at their frames on a fixed 1/60 s clock of the viewer's own, so the game plays as it did
// when recorded; Space pauses, Right or + plays faster (up to 16 times), Left or - slower, Escape
// ends. The player's own progress is never touched: the replay plays on a temporary data folder.
// Checking a replay is bubble-sim's job (`bubble-sim replay FILE`); the viewer only shows it.
#pragma once
#include <string>
#include <vector>

namespace engine {
class SdlPlatform;
}

class ReplayViewer {
 public:
  // Reads the file; false with the reason in *error.
  bool load(const std::string& path, std::string* error);
  // The visible design height the replay was played at; the window opens in that shape.
  float windowHeight() const { return windowHeight_; }
  // The store keys and the random seed the replay starts from (after the data folder is set).
  void prepare();
  // Runs the window until the replay and a short pause after it are over, or the window closes.
  // False when an input cannot be shown (the reason is printed).
  bool run(engine::SdlPlatform& platform);
  // Playback speed to start with: 1, 2, 4, 8 or 16 frames per shown frame.
  static void setSpeed(int speed);

 private:
  struct Input {
    long frame;
    std::string line;
  };
  bool type(const std::string& line, std::string* error);
  void step();

  long long seed_ = 0;
  float windowHeight_ = 480;
  std::vector<std::pair<std::string, std::string>> store_;
  std::vector<Input> inputs_;
  long end_ = 0;
  long frame_ = 0;
  size_t next_ = 0;
  std::string failure_;
};
