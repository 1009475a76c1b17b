// The Up-mode win dialog: one rung up. Shows the rung won, its score and the coins awarded, lights
// the stars that the stage's thresholds give the score (0.3 s apart, from 0.3 s after it enters),
// rewards a first share of the level, and leads back to the Up-mode map with the climb to show
// (tag 0 always, tag 1 while the game is in the Up mode).
#pragma once
#include "Classes/bridge/ShareCallback.h"
#include "Classes/dialogs/GameDialogHost.h"

namespace engine {
class Label;
}

class GameWinUpLayer : public LevelDialog, public ShareCallback {
 public:
  static constexpr float kStarDelay = 0.3f;

  // The result of the rung `rung`: coins awarded, the game's score and its stars (0 to 3).
  // `host`: the game screen it is opened over (not owned, it outlives the dialog).
  static GameWinUpLayer* getLayer(int coins, int score, int stars, int rung, GameDialogHost* host);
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
  int coins_ = 0, score_ = 0, stars_ = 0, rung_ = 0;
};

using GameWinUpLayerLoader = DialogLoader<GameWinUpLayer>;
