// The engine's audio on the phone: every call goes through JNI to the static methods of the Java
// glue's players (org.nestorly.game.BubbleAudio: one looping music player, a small pool of effect
// players). A sound is handed over as the path of its entry under the package's assets/ folder
// ("sounds/pop.wav"), which the Java side opens with the platform's asset manager, or as an
// absolute path for a file on disk. A file that cannot be found is logged once and not played.
// Without a Java VM (or without the class) every call does nothing and answers false or 0.
#pragma once
#include <set>
#include <string>

#include "engine/platform/Platform.h"

namespace engine {

class JniAudio : public AudioOutput {
 public:
  static constexpr const char* kPlayerClass = "org/nestorly/game/BubbleAudio";

  void playMusic(const std::string& path, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() override;
  unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;

  // The name the Java players open for an asset name: its entry under assets/ in the package, an
  // absolute path on disk, or empty when the file is not found.
  static std::string playerPath(const std::string& name);

 private:
  std::string resolve(const std::string& name);
  std::set<std::string> reportedMissing_;
};

}  // namespace engine
