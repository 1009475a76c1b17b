// Sound in the page through WebAudio: looping music and one-shot effects with pitch, pan and gain,
// decoded from the packed asset files on first use. Browsers keep the audio context suspended
// until the player first taps or presses a key; the page resumes it then (WebLibrary.js), and
// effects asked for before that are dropped rather than played late all at once.
//
// When `recordCalls` is on, every call is also written down as the headless audio writes it, for
// the driver's `sounds`.
#pragma once
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/platform/Platform.h"

namespace engine {

class WebAudio : public AudioOutput {
 public:
  void playMusic(const std::string& path, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() override { return musicPlaying_; }
  unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;

  void setRecordCalls(bool record) { record_ = record; }
  std::vector<std::string> takeCalls() { return recorder_.takeCalls(); }

 private:
  std::string resolve(const std::string& path);

  bool musicPlaying_ = false;
  bool musicPaused_ = false;
  unsigned nextEffect_ = 1;
  bool record_ = false;
  HeadlessAudio recorder_;
};

}  // namespace engine
