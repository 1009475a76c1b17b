/*
 * Shows a caller's text in place of the words the layout gave the label. The text is stored once
 * openLayout has returned and reaches the label on entrance.
 */
#include "Classes/dialogs/UpModeLockLayer.h"

#include "engine/ui/Label.h"

UpModeLockLayer* UpModeLockLayer::getLayer(const char* text) {
  auto* dialog = openLayout<UpModeLockLayer>("UpModeLockLayer");
  // Null keeps the layout's words; an empty text blanks the label.
  if (dialog && text) {
    dialog->text_ = text;
    dialog->hasText_ = true;
  }
  return dialog;
}

UpModeLockLayer::UpModeLockLayer() : BaseLayer("UpModeLockLayer", Entrance::DimmedPopIn, Buttons::NoList) {
  member("layerButtons", layerButtons);
  member("lbContent", lbContent);
}

void UpModeLockLayer::onEntrance() {
  if (hasText_ && lbContent) lbContent->setString(text_);
}

void UpModeLockLayer::onButton(int, engine::Ref*) { close(); }
