/*
 * Passes each music and effect call straight to the platform's audio output, which is looked up
 * anew every time, so the singleton keeps no state of its own.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include "engine/platform/Platform.h"

namespace engine {

SimpleAudioEngine& SimpleAudioEngine::getInstance() {
  // Built on the first call, and only once even if several threads arrive together.
  static SimpleAudioEngine engine;
  return engine;
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  getPlatform().audio().playMusic(file, loop);
}
void SimpleAudioEngine::stopBackgroundMusic() { getPlatform().audio().stopMusic(); }
void SimpleAudioEngine::pauseBackgroundMusic() { getPlatform().audio().pauseMusic(); }
void SimpleAudioEngine::resumeBackgroundMusic() { getPlatform().audio().resumeMusic(); }
bool SimpleAudioEngine::isBackgroundMusicPlaying() { return getPlatform().audio().isMusicPlaying(); }
unsigned SimpleAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
  // The output's id is returned unchanged, as stopEffect hands it back.
  return getPlatform().audio().playEffect(file, loop, pitch, pan, gain);
}
void SimpleAudioEngine::stopEffect(unsigned id) { getPlatform().audio().stopEffect(id); }
void SimpleAudioEngine::stopAllEffects() { getPlatform().audio().stopAllEffects(); }

}  // namespace engine
