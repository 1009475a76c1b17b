/*
 * Shows one text with two buttons: loading writes a default line, and a text given to getLayer
 * replaces it on entrance. That text is stored only after openLayout has returned.
 */
#include "Classes/dialogs/NoMoreLevelLayer.h"

#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/services/Screens.h"
#include "engine/ui/Label.h"

NoMoreLevelLayer* NoMoreLevelLayer::getLayer(const char* text) {
  auto* dialog = openLayout<NoMoreLevelLayer>("NoMoreLevelLayer");
  // hasText_ keeps an empty text apart from null: an empty one blanks the label, null leaves the
  // default line.
  if (dialog && text) {
    dialog->text_ = text;
    dialog->hasText_ = true;
  }
  return dialog;
}

NoMoreLevelLayer::NoMoreLevelLayer() : BaseLayer("NoMoreLevelLayer", Entrance::Plain, Buttons::List) {
  member("layerButtons", layerButtons);
  member("lbContent", lbContent);
}

void NoMoreLevelLayer::onLoaded() {
  if (lbContent) lbContent->setString(formatLocalized("level_up_limit", 50));
}

void NoMoreLevelLayer::onEntrance() {
  if (hasText_ && lbContent) lbContent->setString(text_);
}

void NoMoreLevelLayer::onButton(int tag, engine::Ref*) {
  if (tag == 0) {
    close();
  } else if (tag == 1) {
    close();
    // Set before the Up map is asked for, so that code run while the map is built already finds
    // the status at 0.
    GameData::getInstance()->setUpStatus(0);
    replaceWithScreen(Screen::UpMap);
  }
}
