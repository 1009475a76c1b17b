// The Up-mode win dialog: one rung up. Shows a score of 0 and the coins awarded, lights one star
// 0.3 s after it enters, rewards a first share of the level, and leads back to the Up-mode map
// with the climb to show (tag 0 always, tag 1 while the game is in the Up mode).
#pragma once
#include "Classes/bridge/ShareCallback.h"
#include "Classes/dialogs/GameDialogHost.h"

namespace engine {
class Label;
}

class GameWinUpLayer : public LevelDialog, public ShareCallback {
 public:
  static constexpr float kStarDelay = 0.3f;

  // `host`: the game screen it is opened over (not owned, it outlives the dialog).
  static GameWinUpLayer* getLayer(int coins, GameDialogHost* host);
  GameWinUpLayer();
  ~GameWinUpLayer() override;

  // Lights star `index`: its frame, a sparkle and the star sound.
  void onShowStar(int index);
  void onUmShared(int code, const char* message) override;

 protected:
  void onLoaded() override;
  void onEntrance() override;
  void onButton(int tag, engine::Ref* sender) override;

 private:
  void backToUpMap(GameDialogHost* from);

  engine::RefPtr<engine::Layer> layerButtons, starLayer;
  engine::RefPtr<engine::Label> lbScore, lbCoins, lbTitle, lbLevel;
  int coins_ = 0;
};

using GameWinUpLayerLoader = DialogLoader<GameWinUpLayer>;
