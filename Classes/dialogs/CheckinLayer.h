// The daily check-in dialog: on entrance it hands over to the rewarded-video coins dialog in its
// own parent and removes itself. It grants nothing.
#pragma once
#include "Classes/dialogs/BaseLayer.h"

namespace engine {
class Label;
}

class CheckinLayer : public BaseLayer {
 public:
  static CheckinLayer* getLayer();
  CheckinLayer();

 protected:
  void onLoaded() override;
  void onEntrance() override;

 private:
  engine::RefPtr<engine::Node> nodes;
  engine::RefPtr<engine::Label> lbTitle, lbInfo;
};

using CheckinLayerLoader = DialogLoader<CheckinLayer>;
