// The Up-mode start dialog: the rung, the normal-mode stars already earned on the stage the rung
// plays, its target score, and the buttons to close (tag 0) or play (tag 1). Opened by the Up-mode
// map once it has drawn the stage and set the Up mode.
#pragma once
#include "Classes/dialogs/BaseLayer.h"

namespace engine {
class Label;
}

class LevelDetailUpLayer : public BaseLayer {
 public:
  // `stage`: the stage-table position the rung plays.
  static LevelDetailUpLayer* getLayer(int stage);
  LevelDetailUpLayer();

 protected:
  void onLoaded() override;
  void onEntrance() override;
  void onButton(int tag, engine::Ref* sender) override;

 private:
  engine::RefPtr<engine::Layer> layerButtons, starLayer;
  engine::RefPtr<engine::Label> lbScoreTarget, lbTargetType, lbTitle, lbLevel;
  int stage_ = 0;
};

using LevelDetailUpLayerLoader = DialogLoader<LevelDetailUpLayer>;
