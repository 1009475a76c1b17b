// The rewarded-video coins dialog, the end of the coin chain: it asks the host for a video and
// confirms the reward; the host credits the coins itself.
#pragma once
#include "Classes/bridge/BridgeValue.h"
#include "Classes/dialogs/BaseLayer.h"

namespace engine {
class Label;
}

class RewardCoinsLayer : public BaseLayer {
 public:
  // `shortOfCoins`: the chain was entered because a purchase lacked coins, which the
  // rewarded-video coins dialog at its end says.
  static RewardCoinsLayer* getLayer(bool shortOfCoins = false);
  RewardCoinsLayer();
  // A video request still waiting leaves with the dialog (see GameBackLayer::onExit).
  void onExit() override;
  void updateStatus();
  void onAdVideoRewarded(engine::Node* target, const BridgeValue* data);

 protected:
  void onLoaded() override;
  void onEntrance() override;
  void onButton(int tag, engine::Ref* sender) override;

 private:
  bool shortOfCoins_ = false;
  engine::RefPtr<engine::Node> nodes;
  engine::RefPtr<engine::Label> lbTitle, lbInfo;
};

using RewardCoinsLayerLoader = DialogLoader<RewardCoinsLayer>;
