// The headless back end: a virtual clock, exact sizes without pixels, and audio calls recorded.
// The wall clock is the start time plus the virtual time of the frames run plus any offset the
// caller adds (the driver's `clock`), so a run replays exactly.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace engine {

class HeadlessAudio : public AudioOutput {
 public:
  void playMusic(const std::string& path, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() override { return musicPlaying_; }
  unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  // Every call since the last take, as "music <file> loop|once", "effect <file>", "pause music", …
  std::vector<std::string> takeCalls();

 private:
  std::vector<std::string> calls_;
  bool musicPlaying_ = false;
  unsigned nextEffect_ = 1;
};

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(int64_t startEpochSeconds) : start_(startEpochSeconds) {}
  int64_t wallClockSeconds() override;
  Size measureText(const std::string& text, const std::string& fontName, float fontSize) override;
  AudioOutput& audio() override { return audio_; }
  Renderer* renderer() override { return nullptr; }

  void advanceClock(double seconds) { offset_ += seconds; }
  // Real font metrics in place of the estimate, so that a renderer drawing this run's labels
  // (the driver's screenshots) sees the sizes it draws.
  using TextMeasurer = std::function<Size(const std::string& text, const std::string& fontName, float fontSize)>;
  void setTextMeasurer(TextMeasurer measurer) { measurer_ = std::move(measurer); }
  HeadlessAudio& headlessAudio() { return audio_; }

  // One frame of the fixed step.
  static constexpr float kFrameSeconds = 1.0f / 60;

 private:
  int64_t start_;
  double offset_ = 0;
  TextMeasurer measurer_;
  HeadlessAudio audio_;
};

}  // namespace engine
