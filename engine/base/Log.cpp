#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {
namespace {

// Host threads log too (the bridge's replies arrive on them).
std::mutex& linesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::string>& lines() {
  static std::vector<std::string> stored;
  return stored;
}

void append(std::string line) {
  static const bool echo = std::getenv("BUBBLECORE_LOG_STDERR") != nullptr;
  std::lock_guard<std::mutex> lock(linesMutex());
  if (echo) std::fprintf(stderr, "%s\n", line.c_str());
  // The driver drains this list; without a reader it must not grow for ever.
  if (lines().size() >= 10000) lines().erase(lines().begin(), lines().begin() + 5000);
  lines().push_back(std::move(line));
}

}  // namespace

void logAssertion(const char* source, const char* function, int line) {
  char text[512];
  std::snprintf(text, sizeof text, "%s function:%s line:%d", source, function, line);
  append(std::string("A ") + text);
}

void logSystem(const char* tag, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
#ifdef __ANDROID__
  // On the phone the lines go to its system log too, where `adb logcat` shows them.
  __android_log_write(ANDROID_LOG_INFO, tag, text);
#endif
  append(std::string(tag) + ": " + text);
}

std::vector<std::string> takeLogLines() {
  std::vector<std::string> out;
  std::lock_guard<std::mutex> lock(linesMutex());
  out.swap(lines());
  return out;
}

}  // namespace engine
