// The continue dialog of the game screen. Kind 2: out of bubbles with stars left, offering ten more
// bubbles for coins (15 + 5 per coin continue already bought) or three for a rewarded video, or
// giving up. Kind 1: the quit confirmation of a started level. Its parent must be the game screen.
#pragma once
#include "Classes/bridge/BridgeValue.h"
#include "Classes/dialogs/BaseLayer.h"

struct LevelState;

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class GameBackLayer : public BaseLayer {
 public:
  // `state` is the game screen's record; not owned, it outlives the dialog (its parent owns both).
  static GameBackLayer* getLayer(int kind, LevelState* state);
  GameBackLayer();
  void onExit() override;

  int kind() const { return kind_; }
  // The price of the next coin continue.
  int continuePrice() const;
  // The host's reward for the video continue (registered with the bridge in group "GameBackLayer").
  void onAdVideoRewarded(engine::Node* node, const BridgeValue* data);

 protected:
  void onEntrance() override;
  void onButton(int tag, engine::Ref* sender) override;

 private:
  engine::RefPtr<engine::Layer> layerButtons;
  engine::RefPtr<engine::Label> lbTargetScore;
  engine::RefPtr<engine::Layer> layerTargetIce;
  engine::RefPtr<engine::Sprite> iconAddFive;
  engine::RefPtr<engine::Sprite> iconAdd3;
  engine::RefPtr<engine::Label> lbTitle;
  int kind_ = 1;
  LevelState* state_ = nullptr;
};

using GameBackLayerLoader = DialogLoader<GameBackLayer>;
