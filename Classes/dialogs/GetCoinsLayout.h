// The coin store: asks the host for the four packs' prices, then, on entrance, hands over to the
// daily check-in dialog in its own parent and removes itself.
#pragma once
#include "Classes/dialogs/BaseLayer.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class GetCoinsLayout : public BaseLayer {
 public:
  static constexpr int kPacks = 4;
  // `shortOfCoins`: the chain was entered because a purchase lacked coins, which the
  // rewarded-video coins dialog at its end says.
  static GetCoinsLayout* getLayer(bool shortOfCoins = false);
  GetCoinsLayout();

 protected:
  void onLoaded() override;
  void onEntrance() override;

 private:
  bool shortOfCoins_ = false;
  engine::RefPtr<engine::Node> nodes;
  engine::RefPtr<engine::Label> lbTitle, lbInfo, lbFeedback;
  engine::RefPtr<engine::Sprite> icon_remove_ad;
};

using GetCoinsLayoutLoader = DialogLoader<GetCoinsLayout>;
