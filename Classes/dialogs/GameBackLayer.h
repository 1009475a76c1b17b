// The continue dialog of the game screen. Kind Continue: out of bubbles with stars left, offering
// ten more bubbles for coins (15 + 5 per coin continue already bought) or three for a rewarded
// video, or giving up. Kind Quit: the quit confirmation of a started level.
#pragma once
#include "Classes/bridge/BridgeValue.h"
#include "Classes/dialogs/GameDialogHost.h"

struct LevelState;

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class GameBackLayer : public LevelDialog {
 public:
  // The numbers are the ones the tools see (the pending dialog's argument).
  enum class Kind { Quit = 1, Continue = 2 };
  // `state` is the game screen's record and `host` the game screen; neither is owned, both outlive
  // the dialog (the game screen owns both).
  static GameBackLayer* getLayer(Kind kind, LevelState* state, GameDialogHost* host);
  GameBackLayer();
  void onExit() override;

  Kind kind() const { return kind_; }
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
  Kind kind_ = Kind::Quit;
  LevelState* state_ = nullptr;
};

using GameBackLayerLoader = DialogLoader<GameBackLayer>;
