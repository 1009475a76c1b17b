// The lives dialog: one life for 12 coins or a refill to five for 50, whatever is missing.
#pragma once
#include "Classes/dialogs/BaseLayer.h"

namespace engine {
class Label;
}

class AddHeartLayer : public BaseLayer {
 public:
  static constexpr int kOneLifePrice = 12;
  static constexpr int kRefillPrice = 50;
  static AddHeartLayer* getLayer();
  AddHeartLayer();

 protected:
  void onLoaded() override;
  void onButton(int tag, engine::Ref* sender) override;

 private:
  void buyOne();
  void buyRefill();
  void disableBuyingWhenFull();
  void openNoCoins();

  engine::RefPtr<engine::Layer> layerButtons;
  engine::RefPtr<engine::Label> lbTitle, lbInfo;
};

using AddHeartLayerLoader = DialogLoader<AddHeartLayer>;
