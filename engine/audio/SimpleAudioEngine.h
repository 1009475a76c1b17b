// Simple audio: one looping background track and one-shot effects, by asset name.
// The platform's audio output does the playing (the headless back end records the calls).
#pragma once
#include <string>

namespace engine {

class SimpleAudioEngine {
 public:
  static SimpleAudioEngine& getInstance();
  void playBackgroundMusic(const std::string& file, bool loop = false);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  bool isBackgroundMusicPlaying();
  // Returns an id for stopEffect (0 when nothing plays).
  unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0, float gain = 1);
  void stopEffect(unsigned id);
  void stopAllEffects();
};

}  // namespace engine
