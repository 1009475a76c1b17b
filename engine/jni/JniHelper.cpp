/*
 * Calls static Java methods by name and signature, and converts text between UTF-8 and Java's
 * UTF-16. The typed calls look at javaVM each time: while it is null they go through callTable()
 * to a registered C++ function, otherwise through getEnv() and callJava(). callJava() does the
 * lookups, the clean-up and the exception check, so the lambdas passed to it only make the call
 * and store its result. The function table is shared between threads under one mutex, while an
 * environment belongs to the thread that asked for it.
 */
#include "engine/jni/JniHelper.h"

#include <atomic>
#include <map>
#include <mutex>
#include <tuple>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr const char* kTag = "JniHelper";

// Atomic because one thread may set it while others make calls. Null selects the table transport.
std::atomic<JavaVM*> javaVM{nullptr};

using Key = std::tuple<std::string, std::string, std::string>;

// The mutex and the table are local statics, built on first use, so host functions can be
// registered even from another file's static initialisers.
std::mutex& tableMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<Key, JniHelper::HostFunction>& table() {
  static std::map<Key, JniHelper::HostFunction> functions;
  return functions;
}

// Detaches a thread that getEnv attached, when the thread ends.
struct ThreadDetacher {
  // Stays null on a thread that was attached by someone else, so that thread is not detached here.
  JavaVM* vm = nullptr;
  ~ThreadDetacher() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local ThreadDetacher detacher;

void logNotFound(const char* className, const char* method, const char* signature) {
  logSystem(kTag, "Failed to find static method %s.%s%s", className, method, signature);
}

// The table transport: the answer of the registered function, or nothing when there is none.
bool callTable(const char* className, const char* method, const char* signature, const std::vector<JniValue>& arguments,
               JniValue* answer) {
  JniHelper::HostFunction function;
  {
    // The function is copied out under the lock and called after it is released. It may then
    // register or remove host functions itself, which would deadlock on this non-recursive mutex
    // otherwise.
    std::lock_guard<std::mutex> lock(tableMutex());
    auto it = table().find(Key(className, method, signature));
    if (it != table().end()) function = it->second;
  }
  // An empty function stored in the table counts as not found too.
  if (!function) {
    logNotFound(className, method, signature);
    return false;
  }
  *answer = function(arguments);
  return true;
}

// The Java transport: finds the class and the static method, runs `call` with them and deletes the
// class reference. False when something was not found or the method threw.
template <class Call>
bool callJava(JNIEnv* env, const char* className, const char* method, const char* signature, Call call) {
  jclass klass = env->FindClass(className);
  if (!klass) {
    // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed until it
    // is cleared.
    env->ExceptionClear();
    logSystem(kTag, "Failed to find class %s", className);
    return false;
  }
  jmethodID id = env->GetStaticMethodID(klass, method, signature);
  if (!id) {
    env->ExceptionClear();
    env->DeleteLocalRef(klass);
    logNotFound(className, method, signature);
    return false;
  }
  call(klass, id);
  // Deleting a local reference is permitted while an exception is pending, so the class is let go
  // on both outcomes before the check.
  env->DeleteLocalRef(klass);
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    logSystem(kTag, "%s.%s%s threw an exception", className, method, signature);
    return false;
  }
  return true;
}

// There is no conversion between types: a host function that answers the int 1 to a boolean call
// yields the fallback, false.
template <class T>
T valueOr(const JniValue& value, T fallback) {
  const T* held = std::get_if<T>(&value);
  return held ? *held : fallback;
}

// Expects a valid code point; utf16ToUtf8() replaces lone surrogates before calling it. The lead
// byte gives the length and each later byte carries six bits: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { javaVM = vm; }

// The class reference is deleted as soon as `call` returns, so `call` must not keep it. An
// exception it leaves pending is cleared and turns the answer into false.
bool JniHelper::callStaticMethod(const char* className, const char* method, const char* signature,
                                 const StaticCall& call) {
  JNIEnv* env = getEnv();
  if (!env) return false;
  return callJava(env, className, method, signature, [&](jclass klass, jmethodID id) { call(env, klass, id); });
}

JavaVM* JniHelper::getJavaVM() { return javaVM; }

JNIEnv* JniHelper::getEnv() {
  JavaVM* vm = javaVM;
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (status == JNI_OK) return env;
  // Only a detached thread can be helped by attaching it; any other status, such as an unsupported
  // JNI version, ends here.
  if (status != JNI_EDETACHED) {
    logSystem(kTag, "Failed to get the JNI environment (%d)", static_cast<int>(status));
    return nullptr;
  }
#ifdef __ANDROID__
  // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**.
  status = vm->AttachCurrentThread(&env, nullptr);
#else
  status = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
  if (status != JNI_OK) {
    logSystem(kTag, "Failed to attach the thread to the Java VM (%d)", static_cast<int>(status));
    return nullptr;
  }
  // Set only after this function attached the thread itself, which makes the thread's end detach
  // it.
  detacher.vm = vm;
  return env;
}

void JniHelper::setHostFunction(const std::string& className, const std::string& method, const std::string& signature,
                                HostFunction function) {
  std::lock_guard<std::mutex> lock(tableMutex());
  // Replaces a function registered under the same three names; overloads with different signatures
  // stay apart.
  table()[Key(className, method, signature)] = std::move(function);
}

void JniHelper::removeHostFunction(const std::string& className, const std::string& method,
                                   const std::string& signature) {
  std::lock_guard<std::mutex> lock(tableMutex());
  table().erase(Key(className, method, signature));
}

void JniHelper::clearHostFunctions() {
  std::lock_guard<std::mutex> lock(tableMutex());
  table().clear();
}

bool JniHelper::callStaticBooleanMethod(const char* className, const char* method) {
  const char* signature = "()Z";
  if (JavaVM* vm = javaVM; !vm) {
    JniValue answer;
    return callTable(className, method, signature, {}, &answer) && valueOr(answer, false);
  }
  JNIEnv* env = getEnv();
  // Also covers a VM that was unset between the test above and getEnv(), which reads it again.
  if (!env) return false;
  jboolean result = JNI_FALSE;
  bool called = callJava(env, className, method, signature,
                         [&](jclass klass, jmethodID id) { result = env->CallStaticBooleanMethod(klass, id); });
  // After an exception the returned value means nothing, so it counts only when the call
  // succeeded.
  return called && result == JNI_TRUE;
}

// A caller cannot tell a failed call from a method that really answered 0.
int JniHelper::callStaticIntMethod(const char* className, const char* method) {
  const char* signature = "()I";
  if (JavaVM* vm = javaVM; !vm) {
    JniValue answer;
    return callTable(className, method, signature, {}, &answer) ? valueOr(answer, 0) : 0;
  }
  JNIEnv* env = getEnv();
  if (!env) return 0;
  jint result = 0;
  bool called = callJava(env, className, method, signature,
                         [&](jclass klass, jmethodID id) { result = env->CallStaticIntMethod(klass, id); });
  return called ? static_cast<int>(result) : 0;
}

bool JniHelper::callStaticVoidMethod(const char* className, const char* method) {
  const char* signature = "()V";
  if (JavaVM* vm = javaVM; !vm) {
    JniValue answer;
    // True means that a function was found and ran; its answer is ignored.
    return callTable(className, method, signature, {}, &answer);
  }
  JNIEnv* env = getEnv();
  if (!env) return false;
  return callJava(env, className, method, signature,
                  [&](jclass klass, jmethodID id) { env->CallStaticVoidMethod(klass, id); });
}

std::string JniHelper::callStaticStringMethod(const char* className, const char* method, int argument) {
  const char* signature = "(I)Ljava/lang/String;";
  if (JavaVM* vm = javaVM; !vm) {
    JniValue answer;
    return callTable(className, method, signature, {argument}, &answer) ? valueOr(answer, std::string()) : "";
  }
  JNIEnv* env = getEnv();
  if (!env) return "";
  std::string text;
  bool called = callJava(env, className, method, signature, [&](jclass klass, jmethodID id) {
    auto result = static_cast<jstring>(env->CallStaticObjectMethod(klass, id, static_cast<jint>(argument)));
    // On an exception the text stays empty and callJava() clears and logs it. A null answer is not
    // a failure and gives the empty text.
    if (env->ExceptionCheck() || !result) return;
    text = jstringToUtf8(env, result);
    // On a thread attached from native code no Java frame returns to free local references, so
    // they would pile up until it detaches.
    env->DeleteLocalRef(result);
  });
  return called ? text : "";
}

bool JniHelper::callStaticVoidMethod(const char* className, const char* method, const std::string& text) {
  const char* signature = "(Ljava/lang/String;)V";
  if (JavaVM* vm = javaVM; !vm) {
    JniValue answer;
    return callTable(className, method, signature, {text}, &answer);
  }
  JNIEnv* env = getEnv();
  if (!env) return false;
  return callJava(env, className, method, signature, [&](jclass klass, jmethodID id) {
    jstring argument = newStringUtf8(env, text);
    if (!argument) return;  // out of memory: the pending exception reports it
    env->CallStaticVoidMethod(klass, id, argument);
    env->DeleteLocalRef(argument);
  });
}

std::string JniHelper::jstringToUtf8(JNIEnv* env, jstring text, bool* isNull) {
  if (isNull) *isNull = text == nullptr;
  if (!text) return "";
  jsize length = env->GetStringLength(text);
  std::u16string units(static_cast<size_t>(length), u'\0');
  // Copies the UTF-16 units into our own buffer, so there are no borrowed characters to release.
  if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
  return utf16ToUtf8(units.data(), units.size());
}

// The length is passed along, so a NUL inside the text does not end it. The caller owns the local
// reference; a null result comes with a pending exception.
jstring JniHelper::newStringUtf8(JNIEnv* env, const std::string& text) {
  std::u16string units = utf8ToUtf16(text);
  return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string JniHelper::utf16ToUtf8(const char16_t* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step of i skips the low
      // half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  return out;
}

std::u16string JniHelper::utf8ToUtf16(const std::string& text) {
  std::u16string out;
  // Enough for the whole result: no sequence yields more units than it has bytes, and a malformed
  // byte yields one.
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size();
  for (size_t i = 0; i < n;) {
    unsigned char lead = bytes[i];
    // The number of continuation bytes the lead byte announces; -1 for a byte that cannot start a
    // sequence, such as a stray continuation byte.
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    char32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    size_t tail = extra > 0 ? static_cast<size_t>(extra) : 0;
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    bool ok = extra >= 0 && i + tail < n;
    for (size_t k = 1; ok && k <= tail; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (bytes[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // C0 AF decodes to 0x2F, below the least value 0x80 for two bytes, and is refused. Testing ok
    // first keeps an extra of -1 from being used as an index.
    if (ok && (c < kLeast[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) ok = false;
    if (!ok) {
      out += u'\uFFFD';
      // Only one byte is skipped, so valid text after a broken sequence survives: E2 82 41 gives
      // two U+FFFD and then "A".
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, make D83D and the lower ten, 0x200, make
      // DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += tail + 1;
  }
  return out;
}

}  // namespace engine
