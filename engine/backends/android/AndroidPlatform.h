// The phone's platform under the engine: the real clock, sound through the Java players
// (JniAudio), text measured by whatever lays text out for the renderer (an estimate until one is
// set), and the renderer on the GL surface while there is one.
#pragma once
#include <functional>
#include <string>

#include "engine/backends/android/JniAudio.h"
#include "engine/platform/Platform.h"

namespace engine {

class AndroidPlatform : public Platform {
 public:
  using TextMeasure = std::function<Size(const std::string& text, const std::string& fontName, float fontSize)>;
  ~AndroidPlatform() override;

  int64_t wallClockSeconds() override;
  Size measureText(const std::string& text, const std::string& fontName, float fontSize) override;
  AudioOutput& audio() override { return audio_; }
  Renderer* renderer() override { return renderer_; }

  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  void setTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }

 private:
  JniAudio audio_;
  Renderer* renderer_ = nullptr;
  TextMeasure measure_;
};

}  // namespace engine
