// The settings dialog, over the game screen or either map: music, sound effects and reminders
// (each written to the progress store at once), and a leave button that acts by the screen beneath.
#pragma once
#include "Classes/dialogs/GameDialogHost.h"

namespace engine {
class Label;
}

class PauseLayer : public LevelDialog {
 public:
  // `host`: the game screen it is opened over (not owned, it outlives the dialog); null over a map.
  static PauseLayer* getLayer(GameDialogHost* host = nullptr);
  PauseLayer();
  // Each switch's frames and mark as its setting stands.
  void updateToggleButtons();

 protected:
  void onLoaded() override;
  void onEntrance() override;
  void onButton(int tag, engine::Ref* sender) override;

 private:
  engine::RefPtr<engine::Layer> layerButtons;
  engine::RefPtr<engine::Label> lbTitle, lbSound, lbMusic, lbNotify;
  engine::RefPtr<engine::Label> lbSoundOnOff, lbMusicOnOff, lbNotifyOnOff;
};

using PauseLayerLoader = DialogLoader<PauseLayer>;
