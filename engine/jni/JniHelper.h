// Calls from native code into static methods of the host's Java classes, over one of two
// transports: a real Java VM (once setJavaVM has been given one, as the library entry does when
// Java loads the library) or a table of C++ host functions (the desktop host and tests).
// Either way every call looks its class and method up afresh; a class or method that cannot be
// found, or a Java method that throws, is written to the system log (tag "JniHelper") and answered
// with false, 0 or the empty text, and the game carries on. The Java transport deletes every local
// reference it makes (the class and a returned string).
// Texts cross as UTF-8 with their length: NUL and characters outside the Basic Multilingual Plane
// survive both ways (Java's own "modified UTF-8" is not used).
#pragma once
#include <jni.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// An argument or answer of a host function of the table transport: none (void), a boolean, an
// int or a text.
using JniValue = std::variant<std::monostate, bool, int, std::string>;

class JniHelper {
 public:
  static void setJavaVM(JavaVM* vm);
  static JavaVM* getJavaVM();
  // The calling thread's environment, attaching the thread to the VM when it is not yet attached
  // (and detaching it again when the thread ends); null without a VM.
  static JNIEnv* getEnv();

  // The table transport, used while no VM is set. The class is named as JNI names it
  // ("org/nestorly/game/MainActivity"), the method by name and JNI signature ("()Z"). Safe from
  // any thread; a function is called without the table's lock held.
  using HostFunction = std::function<JniValue(const std::vector<JniValue>& arguments)>;
  static void setHostFunction(const std::string& className, const std::string& method,
                              const std::string& signature, HostFunction function);
  static void removeHostFunction(const std::string& className, const std::string& method,
                                 const std::string& signature);
  static void clearHostFunctions();

  // "()Z": false when not found.
  static bool callStaticBooleanMethod(const char* className, const char* method);
  // "()I": 0 when not found.
  static int callStaticIntMethod(const char* className, const char* method);
  // "()V": false when not found.
  static bool callStaticVoidMethod(const char* className, const char* method);
  // "(I)Ljava/lang/String;": empty when not found or when Java answers null.
  static std::string callStaticStringMethod(const char* className, const char* method, int argument);
  // "(Ljava/lang/String;)V": false when not found.
  static bool callStaticVoidMethod(const char* className, const char* method, const std::string& text);

  // Any other static method, over the Java transport only: finds it and runs `call` with it; false
  // (logged as above) without a VM, when it is not found or when it threw.
  using StaticCall = std::function<void(JNIEnv* env, jclass klass, jmethodID method)>;
  static bool callStaticMethod(const char* className, const char* method, const char* signature,
                               const StaticCall& call);

  // A Java string as UTF-8; null gives the empty text and sets *isNull when asked.
  static std::string jstringToUtf8(JNIEnv* env, jstring text, bool* isNull = nullptr);
  // A new local Java string of UTF-8 text (malformed bytes become U+FFFD).
  static jstring newStringUtf8(JNIEnv* env, const std::string& text);

  // The conversions both use. Unpaired surrogates and malformed UTF-8 become U+FFFD.
  static std::string utf16ToUtf8(const char16_t* text, size_t length);
  static std::u16string utf8ToUtf16(const std::string& text);
};

}  // namespace engine
