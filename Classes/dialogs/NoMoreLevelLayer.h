// The invitation into the Up mode for a player who has opened every level: a text, a button that
// closes it (tag 0) and one that goes to the Up-mode map (tag 1).
#pragma once
#include <string>

#include "Classes/dialogs/BaseLayer.h"

namespace engine {
class Label;
}

class NoMoreLevelLayer : public BaseLayer {
 public:
  // The text is copied; null keeps the dialog's own text.
  static NoMoreLevelLayer* getLayer(const char* text);
  NoMoreLevelLayer();

 protected:
  void onLoaded() override;
  void onEntrance() override;
  void onButton(int tag, engine::Ref* sender) override;

 private:
  engine::RefPtr<engine::Layer> layerButtons;
  engine::RefPtr<engine::Label> lbContent;
  std::string text_;
  bool hasText_ = false;
};

using NoMoreLevelLayerLoader = DialogLoader<NoMoreLevelLayer>;
