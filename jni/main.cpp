// The library entry: Java has loaded the library.
#include "Classes/GameApplication.h"
#include "Classes/services/Analytics.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "jni/HostExports.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  engine::logSystem("main", "JNI_OnLoad");
  // The engine's glue drives the application object from here on; it lives for the process.
  static GameApplication* application = new GameApplication();
  (void)application;
  engine::JniHelper::setJavaVM(vm);
  return JNI_VERSION_1_6;
}
