// Which dialogs stand on a screen, for tests that follow a chain of dialogs.
#pragma once
#include <string>

#include "Classes/dialogs/BaseLayer.h"
#include "engine/node/Node.h"

inline bool hasDialog(engine::Node* screen, const std::string& className) {
  for (engine::Node* child : screen->getChildren()) {
    auto* dialog = dynamic_cast<BaseLayer*>(child);
    if (dialog && dialog->className() == className) return true;
  }
  return false;
}
