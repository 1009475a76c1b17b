// The Up-mode fail dialog: the player has slipped down the ladder (the game has already moved
// them). Both buttons clear the stage the rung played and lead back to the Up-mode map.
#pragma once
#include "Classes/dialogs/BaseLayer.h"

namespace engine {
class Label;
}

class GameFailUpLayer : public BaseLayer {
 public:
  static GameFailUpLayer* getLayer();
  GameFailUpLayer();

 protected:
  void onLoaded() override;
  void onButton(int tag, engine::Ref* sender) override;

 private:
  engine::RefPtr<engine::Layer> layerButtons;
  engine::RefPtr<engine::Label> lbTitle, lbLevel;
};

using GameFailUpLayerLoader = DialogLoader<GameFailUpLayer>;
