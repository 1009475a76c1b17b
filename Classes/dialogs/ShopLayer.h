// The guide-tool shop: the aiming guide for good (1000 coins) or for 24 hours (the first pass
// free, then 200 coins), with the running pass's countdown on its disabled button.
#pragma once
#include "Classes/dialogs/BaseLayer.h"

namespace engine {
class Label;
}

class ShopLayer : public BaseLayer {
 public:
  static constexpr int kPermanentPrice = 1000;
  static constexpr int kPassPrice = 200;
  static ShopLayer* getLayer();
  static int getTryNavCoins();
  // "%02d:%02d:%02d" of whole seconds.
  static std::string countdownText(int seconds);
  ShopLayer();
  void onTick(float dt);

 protected:
  void onLoaded() override;
  void onButton(int tag, engine::Ref* sender) override;

 private:
  void buyPermanent();
  void buyPass();

  engine::RefPtr<engine::Layer> layerButtons;
  engine::RefPtr<engine::Label> lbTitle, lbInfo;
  engine::RefPtr<engine::ControlButton> passButton_;
};

using ShopLayerLoader = DialogLoader<ShopLayer>;
