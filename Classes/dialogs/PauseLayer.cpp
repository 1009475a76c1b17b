/*
 * Drives the settings dialog: loading fills in the captions, switches and extra buttons, entrance
 * hides two buttons, and onButton acts on the tag of the pressed one. A switch flips its setting
 * in GameData and then calls updateToggleButtons, which reads the settings back, so pictures and
 * marks follow the stored values. The host given to getLayer decides what leaving does and which
 * music track is started.
 */
#include "Classes/dialogs/PauseLayer.h"

#include "Classes/dialogs/SettingsExtras.h"
#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "Classes/services/Screens.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/layout/BuiltInLoaders.h"
#include "engine/ui/Label.h"

PauseLayer* PauseLayer::getLayer(GameDialogHost* host) {
  PauseLayer* dialog = openLayout<PauseLayer>("GameSetting");
  if (dialog) dialog->setHost(host);
  return dialog;
}

PauseLayer::PauseLayer() : LevelDialog("GameSetting", Entrance::DimmedPopIn, Buttons::NoList) {
  member("layerButtons", layerButtons);
  member("lbTitle", lbTitle);
  member("lbSound", lbSound);
  member("lbMusic", lbMusic);
  member("lbNotify", lbNotify);
  member("lbSoundOnOff", lbSoundOnOff);
  member("lbMusicOnOff", lbMusicOnOff);
  member("lbNotifyOnOff", lbNotifyOnOff);
}

void PauseLayer::onLoaded() {
  auto text = [](engine::RefPtr<engine::Label>& label, const char* key) {
    if (label) label->setString(LocalizedString(key, nullptr));
  };
  text(lbTitle, "game_setting");
  text(lbSound, "game_sound");
  text(lbMusic, "game_music");
  text(lbNotify, "game_notify");
  updateToggleButtons();
  // Comes after loading because the row is placed relative to the layout's Close button, found by
  // tag 0.
  addSettingsExtras(*this);
}

void PauseLayer::onEntrance() {
  // onButton has no case for tags 2 and 6, so these buttons are hidden; a layout without them is
  // accepted too.
  for (int tag : {2, 6}) {
    if (engine::ControlButton* button = buttonByTag(tag)) button->setVisible(false);
  }
}

void PauseLayer::updateToggleButtons() {
  GameData* data = GameData::getInstance();
  struct Switch {
    int tag;
    bool on;
    engine::Label* mark;
  };
  // Each row ties a button tag to its setting and its mark, and the tags must match the cases in
  // onButton. Button and mark are checked separately, so a layout may lack either.
  for (const Switch& s : {Switch{3, data->isMusicOn(), lbMusicOnOff.get()},
                          Switch{4, data->isSoundOn(), lbSoundOnOff.get()},
                          Switch{5, data->isNotify(), lbNotifyOnOff.get()}}) {
    if (engine::ControlButton* button = buttonByTag(s.tag)) {
      engine::SpriteFrame* frame = engine::findPicture(s.on ? "images/toggle_on.png" : "images/toggle_off.png");
      button->setBackgroundSpriteFrameForState(frame, engine::ControlButton::State::Normal);
      // The highlighted state gets the same frame, so a held switch does not show a picture that
      // contradicts its setting.
      button->setBackgroundSpriteFrameForState(frame, engine::ControlButton::State::Highlighted);
    }
    if (s.mark) s.mark->setString(LocalizedString(s.on ? "game_check_on" : "game_check_off", nullptr));
  }
}

void PauseLayer::onButton(int tag, engine::Ref*) {
  GameData* data = GameData::getInstance();
  engine::Node* parent = getParent();
  GameDialogHost* game = host();
  switch (tag) {
    case 0:
      close();
      return;
    case 1: {
      auto* screen = dynamic_cast<ScreenIdentity*>(parent);
      // A game host takes precedence. Without one, leaving ends the application from the level map
      // and returns to the level map from the Up map; over any other parent the dialog just
      // closes.
      if (game) {
        game->onBack();
      } else if (screen && screen->screenKind() == Screen::LevelMap) {
        engine::Director::getInstance().end();
      } else if (screen && screen->screenKind() == Screen::UpMap) {
        replaceWithScreen(Screen::LevelMap);
      }
      close();
      return;
    }
    case 3: {
      data->setMusicOn(!data->isMusicOn());
      auto& audio = engine::SimpleAudioEngine::getInstance();
      // The setting has already been flipped, so this reads the new value. Music has to start or
      // stop here, while the sound switch below only stores its value.
      if (data->isMusicOn()) {
        audio.playBackgroundMusic(game ? "sounds/bg2.mp3" : "sounds/bg1.mp3", true);
      } else {
        audio.stopBackgroundMusic();
      }
      updateToggleButtons();
      return;
    }
    case 4:
      data->setSoundOn(!data->isSoundOn());
      updateToggleButtons();
      return;
    case 5:
      data->setNotify(!data->isNotify());
      updateToggleButtons();
      return;
    // Tags without a case, such as those of the extras from 100 up, change nothing here.
    default:
      return;
  }
}
