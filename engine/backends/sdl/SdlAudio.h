// Sound for the SDL back end (SDL_mixer): one music stream and effects on mixing channels.
// Files are asset names resolved through FileUtils and kept loaded once read. Sound is never
// fatal: without an audio device everything is silent, and a file that is missing or does not
// decode is logged once and skipped. Effects ignore the pitch; pan and gain apply per channel.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudio : public AudioOutput {
 public:
  // Opens the default audio device when `openDevice` is set; otherwise (and when that fails) silent.
  explicit SdlAudio(bool openDevice);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  bool isOpen() const { return open_; }

  void playMusic(const std::string& path, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() override;
  // 0 when nothing plays.
  unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;

  static constexpr int kChannels = 16;

 private:
  std::string resolve(const std::string& name);
  void reportOnce(const std::string& name, const char* what, const char* detail);

  bool open_ = false;
  bool subsystem_ = false;
  Mix_Music* music_ = nullptr;
  std::string musicPath_;
  std::map<std::string, Mix_Chunk*> chunks_;  // by full path; null = does not decode
  std::set<std::string> reported_;
  std::vector<unsigned> channelEffect_;  // the effect id playing on each channel
  unsigned nextEffect_ = 1;
};

}  // namespace engine
