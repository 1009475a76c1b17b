// The Up-mode fail dialog: the player has slipped down the ladder (the game has already moved
// them). Both buttons clear the stage the rung played and lead back to the Up-mode map.
#pragma once
#include "Classes/dialogs/GameDialogHost.h"

namespace engine {
class Label;
}

class GameFailUpLayer : public LevelDialog {
 public:
  // `host`: the game screen it is opened over (not owned, it outlives the dialog).
  static GameFailUpLayer* getLayer(GameDialogHost* host);
  GameFailUpLayer();

 protected:
  void onLoaded() override;
  void onButton(int tag, engine::Ref* sender) override;

 private:
  engine::RefPtr<engine::Layer> layerButtons;
  engine::RefPtr<engine::Label> lbTitle, lbLevel;
};

using GameFailUpLayerLoader = DialogLoader<GameFailUpLayer>;
