// The daily check-in dialog: on entrance it hands over to the rewarded-video coins dialog in its
// own parent and removes itself. It grants nothing.
#pragma once
#include "Classes/dialogs/BaseLayer.h"

namespace engine {
class Label;
}

class CheckinLayer : public BaseLayer {
 public:
  // `shortOfCoins`: the chain was entered because a purchase lacked coins, which the
  // rewarded-video coins dialog at its end says.
  static CheckinLayer* getLayer(bool shortOfCoins = false);
  CheckinLayer();

 protected:
  void onLoaded() override;
  void onEntrance() override;

 private:
  bool shortOfCoins_ = false;
  engine::RefPtr<engine::Node> nodes;
  engine::RefPtr<engine::Label> lbTitle, lbInfo;
};

using CheckinLayerLoader = DialogLoader<CheckinLayer>;
