/*
 * Stands in for sound, time and text measurement without any device. Audio calls become strings in
 * a log that the caller drains, the clock follows the director's total time, and text sizes come
 * from an installed measurer or else the estimate.
 */
#include "engine/backends/headless/HeadlessPlatform.h"

#include <cmath>

#include "engine/base/Director.h"

namespace engine {

void HeadlessAudio::playMusic(const std::string& path, bool loop) {
  musicPlaying_ = true;
  calls_.push_back("music " + path + (loop ? " loop" : " once"));
}
void HeadlessAudio::stopMusic() {
  musicPlaying_ = false;
  calls_.push_back("stop music");
}
void HeadlessAudio::pauseMusic() { calls_.push_back("pause music"); }
void HeadlessAudio::resumeMusic() { calls_.push_back("resume music"); }
unsigned HeadlessAudio::playEffect(const std::string& path, bool loop, float, float, float) {
  calls_.push_back("effect " + path + (loop ? " loop" : ""));
  return nextEffect_++;
}
void HeadlessAudio::stopEffect(unsigned id) { calls_.push_back("stop effect " + std::to_string(id)); }
void HeadlessAudio::stopAllEffects() { calls_.push_back("stop effects"); }
std::vector<std::string> HeadlessAudio::takeCalls() {
  std::vector<std::string> out;
  out.swap(calls_);
  return out;
}

int64_t HeadlessPlatform::wallClockSeconds() {
  // The 1e-9 keeps a sum of frame times that lands a hair under a whole second from flooring to
  // the one before: 2.9999999999 counts as 3.
  return start_ + static_cast<int64_t>(std::floor(Director::getInstance().getTotalTime() + offset_ + 1e-9));
}

Size HeadlessPlatform::measureText(const std::string& text, const std::string& fontName, float fontSize) {
  return measurer_ ? measurer_(text, fontName, fontSize) : estimateTextSize(text, fontSize);
}

}  // namespace engine
