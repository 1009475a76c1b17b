/*
 * Plays one music stream and overlapping effects through SDL_mixer, and stays silent when the
 * device did not open. A name is resolved to a full path, which identifies the loaded music and
 * keys the effect cache, so a repeat does not load the file again. Callers get effect ids, not
 * channel numbers; the channel table links the two so that a stop reaches the right sound.
 */
#include "engine/backends/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

SdlAudio::SdlAudio(bool openDevice) : channelEffect_(kChannels, 0) {
  if (!openDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logSystem("sdl", "no audio (%s): playing silently", SDL_GetError());
    return;
  }
  subsystem_ = true;
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    logSystem("sdl", "no audio device (%s): playing silently", Mix_GetError());
    return;
  }
  Mix_AllocateChannels(kChannels);
  open_ = true;
}

SdlAudio::~SdlAudio() {
  // Playback stops before the chunks and the music are freed, and the device closes after them.
  // The two flags differ when the subsystem started but the device did not open; then only the
  // last block has something to shut down.
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  for (auto& [path, chunk] : chunks_) {
    if (chunk) Mix_FreeChunk(chunk);
  }
  if (music_) Mix_FreeMusic(music_);
  if (open_) Mix_CloseAudio();
  if (subsystem_) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudio::reportOnce(const std::string& name, const char* what, const char* detail) {
  // The insert tells whether the name is new, so a name is logged once, even if it later fails in
  // another way.
  if (reported_.insert(name).second) logSystem("sdl", "%s %s: %s", what, name.c_str(), detail);
}

std::string SdlAudio::resolve(const std::string& name) {
  std::string path = FileUtils::getInstance()->fullPathForFilename(name);
  if (path.empty()) reportOnce(name, "sound", "not found");
  return path;
}

void SdlAudio::playMusic(const std::string& name, bool loop) {
  if (!open_) return;
  std::string path = resolve(name);
  if (path.empty()) return;
  if (path != musicPath_) {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = Mix_LoadMUS(path.c_str());
    // Stored even when loading failed, so asking for the same file again does not reload it:
    // music_ stays null and the play below is skipped.
    musicPath_ = path;
    if (!music_) reportOnce(name, "music", Mix_GetError());
  }
  if (music_ && Mix_PlayMusic(music_, loop ? -1 : 0) != 0) reportOnce(name, "music", Mix_GetError());
}

void SdlAudio::stopMusic() {
  if (open_) Mix_HaltMusic();
}
void SdlAudio::pauseMusic() {
  if (open_) Mix_PauseMusic();
}
void SdlAudio::resumeMusic() {
  if (open_) Mix_ResumeMusic();
}
// Paused music still counts as playing, as the headless back end reports it.
bool SdlAudio::isMusicPlaying() { return open_ && Mix_PlayingMusic() != 0; }

unsigned SdlAudio::playEffect(const std::string& name, bool loop, float, float pan, float gain) {
  if (!open_) return 0;
  std::string path = resolve(name);
  if (path.empty()) return 0;
  auto it = chunks_.find(path);
  if (it == chunks_.end()) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) reportOnce(name, "sound", Mix_GetError());
    // A failed load is cached as null, so later calls for that path return 0 at once.
    it = chunks_.emplace(path, chunk).first;
  }
  if (!it->second) return 0;
  int channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return 0;  // every channel busy: the effect is dropped
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  pan = std::clamp(pan, -1.0f, 1.0f);
  auto side = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  // At pan 0 both sides get 255. At 0.5 the left gets 128 (127.5 rounded) and the right is clamped
  // to 255, so panning only lowers the far side.
  Mix_SetPanning(channel, side(1 - pan), side(1 + pan));
  unsigned id = nextEffect_++;
  // Id 0 means that nothing plays, so the counter skips it when it wraps.
  if (nextEffect_ == 0) nextEffect_ = 1;
  channelEffect_[static_cast<size_t>(channel)] = id;
  return id;
}

void SdlAudio::stopEffect(unsigned id) {
  if (!open_ || id == 0) return;
  for (int channel = 0; channel < kChannels; ++channel) {
    if (channelEffect_[static_cast<size_t>(channel)] == id) {
      // The channel may have moved on to another effect since; only stop the one asked for.
      channelEffect_[static_cast<size_t>(channel)] = 0;
      // An effect that ended by itself keeps its id in the table until the channel is reused,
      // hence the check.
      if (Mix_Playing(channel)) Mix_HaltChannel(channel);
    }
  }
}

void SdlAudio::stopAllEffects() {
  if (open_) Mix_HaltChannel(-1);
  std::fill(channelEffect_.begin(), channelEffect_.end(), 0);
}

}  // namespace engine
