// The dialog after a won level of the normal mode: the level's best score, the coins just awarded,
// the stars of the best score lighting one by one, and next level / play again / map. It listens
// for share results for as long as it exists: the first successful share of a level pays 3 coins.
#pragma once
#include "Classes/bridge/ShareCallback.h"
#include "Classes/dialogs/GameDialogHost.h"

namespace engine {
class Label;
class Layer;
}  // namespace engine

class GameWinLayer : public LevelDialog, public ShareCallback {
 public:
  // Seconds from the entrance to the first star, and between stars.
  static constexpr float kStarInterval = 0.3f;

  // `coins`: what the game has just awarded for the win.
  // `host`: the game screen it is opened over (not owned, it outlives the dialog).
  static GameWinLayer* getLayer(int coins, GameDialogHost* host);
  GameWinLayer();
  ~GameWinLayer() override;

  // Lights star `index` (0 to 2) of "starLayer": the earned frame, a sparkle and the star sound.
  void onShowStar(int index);
  void onUmShared(int code, const char* message) override;
  void inspect(json_t* state) const override;

 protected:
  void onLoaded() override;
  void onEntrance() override;
  void onButton(int tag, engine::Ref* sender) override;

 private:
  engine::RefPtr<engine::Layer> layerButtons, starLayer;
  engine::RefPtr<engine::Label> lbScore, lbCoins, lbTitle;
  int coins_ = 0;
  // The level that was won: shares reward it even after a button has moved the stored level on.
  int level_ = 0;
  int starsLit_ = 0;
};

using GameWinLayerLoader = DialogLoader<GameWinLayer>;
