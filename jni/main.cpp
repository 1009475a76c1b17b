// The library entry: Java has loaded the library. The application object lives for the process;
// the engine's Android glue (or the JVM test host) drives it through launch, background and
// foreground.
#include "Classes/GameApplication.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "jni/HostExports.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  engine::logSystem("main", "JNI_OnLoad");
  static GameApplication* application = new GameApplication();  // never destroyed
  (void)application;
  // Every caller into Java (the helpers, the bridge, the analytics plug-in layer) goes through the
  // engine's JNI utility, which now holds the VM.
  engine::JniHelper::setJavaVM(vm);
  return JNI_VERSION_1_6;
}
