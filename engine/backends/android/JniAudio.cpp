/*
 * Turns sound names into paths the Java players can open and forwards playback calls to one Java
 * class. The two play calls pass through resolve() first and never reach Java when it yields an
 * empty path; the other calls go straight across. The only state kept on this side is the set of
 * names already logged as missing.
 */
#include "engine/backends/android/JniAudio.h"

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

constexpr const char* kAssetsFolder = "assets/";

}  // namespace

// Cuts the seven characters of "assets/" off a package entry, so assets/sounds/pop.wav becomes
// sounds/pop.wav. An entry outside that folder gives an empty string, which resolve() treats like
// a missing file.
std::string JniAudio::playerPath(const std::string& name) {
  FileUtils* files = FileUtils::getInstance();
  std::string full = files->fullPathForFilename(name);
  if (full.empty()) return {};
  std::string entry = files->archiveEntryOf(full);
  if (entry.empty()) return full;
  // The platform's asset manager names entries under assets/ without that folder.
  return entry.starts_with(kAssetsFolder) ? entry.substr(std::char_traits<char>::length(kAssetsFolder)) : std::string();
}

std::string JniAudio::resolve(const std::string& name) {
  std::string path = playerPath(name);
  // insert() reports true only for a name not yet in the set, which keeps repeated plays from
  // flooding the log.
  if (path.empty() && reportedMissing_.insert(name).second) logSystem("audio", "sound not found: %s", name.c_str());
  return path;
}

void JniAudio::playMusic(const std::string& name, bool loop) {
  std::string path = resolve(name);
  if (path.empty()) return;
  JniHelper::callStaticMethod(kPlayerClass, "playMusic", "(Ljava/lang/String;Z)V",
                              [&](JNIEnv* env, jclass klass, jmethodID method) {
                                jstring text = JniHelper::newStringUtf8(env, path);
                                env->CallStaticVoidMethod(klass, method, text, loop ? JNI_TRUE : JNI_FALSE);
                                // Without this the reference would last until the thread returns
                                // to Java.
                                env->DeleteLocalRef(text);
                              });
}

void JniAudio::stopMusic() { JniHelper::callStaticVoidMethod(kPlayerClass, "stopMusic"); }
void JniAudio::pauseMusic() { JniHelper::callStaticVoidMethod(kPlayerClass, "pauseMusic"); }
void JniAudio::resumeMusic() { JniHelper::callStaticVoidMethod(kPlayerClass, "resumeMusic"); }
bool JniAudio::isMusicPlaying() { return JniHelper::callStaticBooleanMethod(kPlayerClass, "isMusicPlaying"); }

unsigned JniAudio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
  std::string path = resolve(name);
  if (path.empty()) return 0;
  jint id = 0;
  JniHelper::callStaticMethod(kPlayerClass, "playEffect", "(Ljava/lang/String;ZFFF)I",
                              [&](JNIEnv* env, jclass klass, jmethodID method) {
                                jstring text = JniHelper::newStringUtf8(env, path);
                                id = env->CallStaticIntMethod(klass, method, text, loop ? JNI_TRUE : JNI_FALSE,
                                                              pitch, pan, gain);
                                env->DeleteLocalRef(text);
                              });
  return id > 0 ? static_cast<unsigned>(id) : 0;
}

void JniAudio::stopEffect(unsigned id) {
  // Java takes a signed 32-bit int, so a larger id cannot be passed on; playEffect never returns
  // one.
  if (id == 0 || id > 0x7FFFFFFFu) return;
  JniHelper::callStaticMethod(kPlayerClass, "stopEffect", "(I)V", [&](JNIEnv* env, jclass klass, jmethodID method) {
    env->CallStaticVoidMethod(klass, method, static_cast<jint>(id));
  });
}

void JniAudio::stopAllEffects() { JniHelper::callStaticVoidMethod(kPlayerClass, "stopAllEffects"); }

}  // namespace engine
