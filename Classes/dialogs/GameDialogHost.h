// What the dialogs over a level ask of the game screen that opened them, and nothing more: the
// opener hands itself to the dialog as this interface, so that no dialog knows the screen's class
// or finds it by casting its parent.
#pragma once
#include "Classes/dialogs/BaseLayer.h"

class GameDialogHost {
 public:
  // The continue dialog: n more shots (10 bought with coins, 3 for a video).
  virtual void addGameContinueBubbles(int n) = 0;
  // The continue dialog's "give up".
  virtual void fail() = 0;
  // The settings' "leave": the quit question of a started level, or the map.
  virtual void onBack() = 0;
  // The coins changed (a continue bought, a share paid).
  virtual void updateCoins() = 0;
  // The continue dialog's coins fell short.
  virtual void openNoCoinsDialog() = 0;
  // The way out of a result dialog when the screen asked for is not registered.
  virtual void leaveToMap() = 0;

 protected:
  ~GameDialogHost() = default;
};

// A dialog that may be opened over a level. It reaches the game it was handed only while it is
// still shown (a closed dialog asks nothing of the game); opened elsewhere (a map) it has none.
class LevelDialog : public BaseLayer {
 public:
  void setHost(GameDialogHost* host) { host_ = host; }

 protected:
  using BaseLayer::BaseLayer;
  GameDialogHost* host() const { return getParent() ? host_ : nullptr; }

 private:
  GameDialogHost* host_ = nullptr;
};
