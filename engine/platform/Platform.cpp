/*
 * Holds the pointer to the installed platform and a silent default that answers while that pointer
 * is null. The default takes its text sizes from estimateTextSize, which walks the UTF-8 bytes
 * once and needs no font.
 */
#include "engine/platform/Platform.h"

#include <algorithm>
#include <ctime>

namespace engine {
namespace {

class QuietAudio : public AudioOutput {
 public:
  void playMusic(const std::string&, bool) override {}
  void stopMusic() override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  bool isMusicPlaying() override { return false; }
  unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
  void stopEffect(unsigned) override {}
  void stopAllEffects() override {}
};

class DefaultPlatform : public Platform {
 public:
  int64_t wallClockSeconds() override { return static_cast<int64_t>(std::time(nullptr)); }
  Size measureText(const std::string& text, const std::string&, float fontSize) override {
    return estimateTextSize(text, fontSize);
  }
  AudioOutput& audio() override { return audio_; }
  Renderer* renderer() override { return nullptr; }

 private:
  QuietAudio audio_;
};

Platform* installed = nullptr;

}  // namespace

void setPlatform(Platform* platform) { installed = platform; }

// The choice is made anew on each call, so a reference kept across setPlatform still points to the
// earlier platform.
Platform& getPlatform() {
  static DefaultPlatform fallback;
  return installed ? *installed : fallback;
}

Size estimateTextSize(const std::string& text, float fontSize) {
  // Wide (CJK) characters take a full em, others about 0.6 em; lines stack at 1.2 em.
  float lineWidth = 0, widest = 0;
  int lines = 1;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      widest = std::max(widest, lineWidth);
      lineWidth = 0;
      ++lines;
      ++i;
      continue;
    }
    // The lead byte alone gives the length, and three bytes or more count as wide: "aé中" at size
    // 10 is 6 + 6 + 10 = 22 wide.
    int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    lineWidth += fontSize * (length >= 3 ? 1.0f : 0.6f);
    i += static_cast<size_t>(length);
  }
  // The last line has no '\n' to close it, so it is compared here; empty text is still one line
  // high.
  widest = std::max(widest, lineWidth);
  return {widest, static_cast<float>(lines) * fontSize * 1.2f};
}

}  // namespace engine
