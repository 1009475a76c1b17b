/*
 * Builds a message dialog and adds it to the running scene; without a scene or dialog nothing is
 * shown.
 */
#include "jni/TopDialog.h"

#include "Classes/dialogs/UpModeLockLayer.h"
#include "engine/base/Director.h"
#include "engine/node/Node.h"

void showTopDialog(const std::string& text) {
  engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  if (!scene) return;
  if (UpModeLockLayer* dialog = UpModeLockLayer::getLayer(text.c_str())) scene->addChild(dialog, 1000);
}
