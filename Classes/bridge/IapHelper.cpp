/*
 * Passes the item index to the host's static price method and returns its text unchanged.
 */
#include "Classes/bridge/IapHelper.h"

#include "Classes/bridge/HostActivity.h"
#include "engine/jni/JniHelper.h"

std::string IapHelper::getIapLocalizedPrice(int index) {
  return engine::JniHelper::callStaticStringMethod(kHostActivityClass, "getIapLocalizedPrice", index);
}
