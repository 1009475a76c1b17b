// The not-enough-coins dialog: the first link of the coin chain. It never stays: on entrance it
// hands over to the coin store in its own parent and removes itself.
#pragma once
#include "Classes/dialogs/BaseLayer.h"

namespace engine {
class Label;
}

class NoCoinsLayout : public BaseLayer {
 public:
  static NoCoinsLayout* getLayer();
  NoCoinsLayout();

 protected:
  void onLoaded() override;
  void onEntrance() override;
  // Its buttons are members of their own: the back key cancels.
  void onBackKey() override { pressIfShown(btnCancel.get()); }

 private:
  engine::RefPtr<engine::ControlButton> btnConfirm, btnCancel;
  engine::RefPtr<engine::Label> lbContent;
};

using NoCoinsLayoutLoader = DialogLoader<NoCoinsLayout>;
