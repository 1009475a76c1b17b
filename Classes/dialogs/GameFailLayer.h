// The dialog after a lost level of the normal mode: retry, next level or the map.
#pragma once
#include "Classes/dialogs/GameDialogHost.h"

namespace engine {
class Label;
class Layer;
}  // namespace engine

class GameFailLayer : public LevelDialog {
 public:
  // `host`: the game screen it is opened over (not owned, it outlives the dialog).
  static GameFailLayer* getLayer(GameDialogHost* host);
  GameFailLayer();

 protected:
  void onLoaded() override;
  void onButton(int tag, engine::Ref* sender) override;

 private:
  engine::RefPtr<engine::Layer> layerButtons;
  engine::RefPtr<engine::Label> lbTitle;
};

using GameFailLayerLoader = DialogLoader<GameFailLayer>;
