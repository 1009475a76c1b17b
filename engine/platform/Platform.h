// What a back end gives the engine: the wall clock, text metrics, audio and a renderer.
// The core only talks to this interface; engine/backends/headless and engine/backends/sdl
// implement it. Without an installed platform a quiet default answers (real clock, estimated
// text sizes, no sound, no drawing).
#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Types.h"

namespace engine {

class Renderer;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Files are asset names as the game asks for them; a back end that plays them resolves them
  // through FileUtils.
  virtual void playMusic(const std::string& path, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual bool isMusicPlaying() = 0;
  virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Seconds since the Unix epoch.
  virtual int64_t wallClockSeconds() = 0;
  // Size of one line (or the lines separated by '\n') of text in a system font, in design units.
  virtual Size measureText(const std::string& text, const std::string& fontName, float fontSize) = 0;
  virtual AudioOutput& audio() = 0;
  // Null when frames are not drawn.
  virtual Renderer* renderer() = 0;
  // The game asks to end the application (the back key at its root screen, its leave button):
  // true lets the director end. A back end whose host is not the game's to close (a page: the
  // browser closes it) answers false, and the game goes on as it was.
  virtual bool requestEnd() { return true; }
};

// The installed platform; not owned. Passing null restores the default.
void setPlatform(Platform* platform);
Platform& getPlatform();

// Estimated text size used where no font is loaded: a fixed advance per UTF-8 character.
Size estimateTextSize(const std::string& text, float fontSize);

}  // namespace engine
