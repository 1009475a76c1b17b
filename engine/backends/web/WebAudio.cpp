/*
 * Hands music and effect calls to the page's script, turning each sound name into a full path
 * first. Two flags track the music, playing and paused, and they are never both set, so pause and
 * resume reach the script only from the matching state. While recording is on, a call is noted
 * before any early return, so even one that changes nothing is written down.
 */
#include "engine/backends/web/WebAudio.h"

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

extern "C" {
// In WebLibrary.js.
void bc_web_music_play(const char* path, int loop);
void bc_web_music_stop();
void bc_web_music_pause();
void bc_web_music_resume();
void bc_web_effect_play(unsigned id, const char* path, int loop, float pitch, float pan, float gain);
void bc_web_effect_stop(unsigned id);
void bc_web_effect_stop_all();
}

namespace engine {

std::string WebAudio::resolve(const std::string& path) {
  std::string full = FileUtils::getInstance()->fullPathForFilename(path);
  if (full.empty()) logSystem("web", "sound not found: %s", path.c_str());
  return full;
}

void WebAudio::playMusic(const std::string& path, bool loop) {
  if (record_) recorder_.playMusic(path, loop);
  std::string full = resolve(path);
  // A missing file counts as nothing playing, and the script is told to stop, so the previous
  // track doesn't run on after a failed request.
  musicPlaying_ = !full.empty();
  musicPaused_ = false;
  if (full.empty()) {
    bc_web_music_stop();
    return;
  }
  bc_web_music_play(full.c_str(), loop ? 1 : 0);
}

void WebAudio::stopMusic() {
  if (record_) recorder_.stopMusic();
  musicPlaying_ = musicPaused_ = false;
  bc_web_music_stop();
}

void WebAudio::pauseMusic() {
  if (record_) recorder_.pauseMusic();
  if (!musicPlaying_) return;
  musicPlaying_ = false;
  musicPaused_ = true;
  bc_web_music_pause();
}

void WebAudio::resumeMusic() {
  if (record_) recorder_.resumeMusic();
  // Only music halted by pauseMusic resumes; after stopMusic or a failed playMusic this has no
  // effect.
  if (!musicPaused_) return;
  musicPaused_ = false;
  musicPlaying_ = true;
  bc_web_music_resume();
}

unsigned WebAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
  if (record_) recorder_.playEffect(path, loop, pitch, pan, gain);
  unsigned id = nextEffect_++;
  // Zero is skipped when the counter wraps. An id is used up even when the sound isn't found.
  if (nextEffect_ == 0) nextEffect_ = 1;
  std::string full = resolve(path);
  if (!full.empty()) bc_web_effect_play(id, full.c_str(), loop ? 1 : 0, pitch, pan, gain);
  return id;
}

void WebAudio::stopEffect(unsigned id) {
  if (record_) recorder_.stopEffect(id);
  bc_web_effect_stop(id);
}

void WebAudio::stopAllEffects() {
  if (record_) recorder_.stopAllEffects();
  bc_web_effect_stop_all();
}

}  // namespace engine
