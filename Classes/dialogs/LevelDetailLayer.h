// The level start dialog: the level's number, the stars already earned on it and the score of
// the first star; play (tag 1) opens the game screen for the level the map stored, close (tag 0)
// leaves the map as it was. It checks no lives: the map does that for the frontier level only.
#pragma once
#include "Classes/dialogs/BaseLayer.h"

namespace engine {
class Label;
}

class LevelDetailLayer : public BaseLayer {
 public:
  // The map has stored the level and mode 0 before it opens this.
  static LevelDetailLayer* getLayer(int level);
  LevelDetailLayer();

 protected:
  void onLoaded() override;
  void onEntrance() override;
  void onButton(int tag, engine::Ref* sender) override;

 private:
  engine::RefPtr<engine::Layer> layerButtons;
  engine::RefPtr<engine::Layer> starLayer;
  engine::RefPtr<engine::Label> lbScoreTarget;
  engine::RefPtr<engine::Label> lbTargetType;
  engine::RefPtr<engine::Label> lbTitle;
  int level_ = 0;
};

using LevelDetailLayerLoader = DialogLoader<LevelDetailLayer>;
