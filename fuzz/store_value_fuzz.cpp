// libFuzzer: the progress store's reading of stored text as numbers and flags. Any text gives a
// number in the int32 range or no number, agrees with a plain decimal reading where one applies, and
// a number written back reads as itself. The text also goes through the store itself, as a key and as
// a value inside a frame's transaction, and must come back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/storage/FileUtils.h"
#include "engine/storage/StoredValue.h"
#include "engine/storage/UserDefault.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::text(data, size);
  int value = 0;
  bool flag = false;
  bool isNumber = engine::parseStoredInteger(text, &value);
  bool isFlag = engine::parseStoredFlag(text, &flag);
  if (isNumber && (!isFlag || flag != (value != 0))) std::abort();
  if (isNumber) {
    int again = 0;
    if (!engine::parseStoredInteger(std::to_string(value), &again) || again != value) std::abort();
  }
  // Text that is only an optional sign and a few digits reads exactly as strtoll reads it.
  size_t digits = text.find_first_not_of("0123456789", text.size() && (text[0] == '-' || text[0] == '+'));
  if (!text.empty() && digits == std::string::npos && text.size() <= 10 && text.find_first_of("0123456789") != std::string::npos) {
    long long plain = std::strtoll(text.c_str(), nullptr, 10);
    long long clamped = plain > INT32_MAX ? INT32_MAX : plain < INT32_MIN ? INT32_MIN : plain;
    if (!isNumber || value != clamped) std::abort();
  }

  // Every key is new, so the file starts afresh now and then instead of growing for the whole run.
  static unsigned runs = 0;
  if (runs++ % 4096 == 0) {
    engine::FileUtils::getInstance()->setWritablePath(fuzz::scratchFolder());
    engine::UserDefault::reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((fuzz::scratchFolder() + "UserDefault.sqlite" + suffix).c_str());
  }
  auto* store = engine::UserDefault::getInstance();
  std::string key = text.substr(0, text.find('\0'));  // keys are C strings
  store->beginBatch();
  store->setIntegerForKey("n", value);
  store->setStringForKey(key.c_str(), text);
  if (store->getStringForKey(key.c_str(), "?") != text) std::abort();
  store->endBatch();
  if (store->getStringForKey(key.c_str(), "?") != text) std::abort();
  if (key != "n" && store->getIntegerForKey("n", value == INT32_MAX ? 0 : value + 1) != value) std::abort();
  if (isNumber && store->getIntegerForKey(key.c_str(), 0) != value) std::abort();
  return 0;
}
