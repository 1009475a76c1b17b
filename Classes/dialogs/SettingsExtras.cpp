/*
 * Holds one program-wide list of extras and builds a centred row of buttons from it beside the
 * dialog's Close button. The list must be set before a settings dialog is built, because the row
 * is made once from what the list holds then.
 */
#include "Classes/dialogs/SettingsExtras.h"

#include "Classes/dialogs/PauseLayer.h"
#include "engine/layout/BuiltInLoaders.h"
#include "engine/ui/ControlButton.h"

namespace {

std::vector<SettingsExtra> extras;

constexpr float kButtonWidth = 84, kButtonHeight = 26, kGap = 6;
constexpr float kAboveDialogButtons = 46;  // from the centre of the Close button to the row's

}  // namespace

void setSettingsExtras(std::vector<SettingsExtra> list) { extras = std::move(list); }
const std::vector<SettingsExtra>& settingsExtras() { return extras; }

void addSettingsExtras(PauseLayer& dialog) {
  engine::ControlButton* close = dialog.buttonByTag(0);
  // Without extras or a placed Close button there is no row. The empty check also keeps size() - 1
  // below from wrapping around.
  if (extras.empty() || !close || !close->getParent()) return;
  engine::Node* panel = close->getParent();
  // Two extras take 2 * 84 + 6 = 174 units, three take 264.
  float width = static_cast<float>(extras.size()) * kButtonWidth + static_cast<float>(extras.size() - 1) * kGap;
  // The dialog's middle is converted through world space because the buttons are positioned in the
  // panel's own coordinates.
  float centreX = panel->convertToNodeSpace(dialog.convertToWorldSpace({dialog.getContentSize().width / 2, 0})).x;
  float y = close->getPositionY() + kAboveDialogButtons;
  engine::SpriteFrame* background = engine::findPicture("images/btn_grey.png");
  for (size_t i = 0; i < extras.size(); ++i) {
    const SettingsExtra& extra = extras[i];
    engine::ControlButton* button = engine::ControlButton::create(extra.title(), "Arial", 11, background);
    button->setPreferredSize({kButtonWidth, kButtonHeight});
    button->setTag(kSettingsExtraFirstTag + static_cast<int>(i));
    // Positions are button centres: with two extras they lie 45 left and 45 right of centreX.
    button->setPosition(centreX - width / 2 + kButtonWidth / 2 + static_cast<float>(i) * (kButtonWidth + kGap), y);
    // The action is copied, so replacing the list later does not affect buttons already made. The
    // dialog is held by reference, so the buttons must not outlive it.
    button->addTargetWithActionForControlEvents(
        [action = extra.action, &dialog](engine::Ref* sender, engine::ControlEvent) {
          auto* pressed = static_cast<engine::ControlButton*>(sender);
          std::string result = action(dialog);
          pressed->setTitleForState(result, engine::ControlButton::State::Normal);
        },
        engine::ControlEvent::TouchUpInside);
    panel->addChild(button);
  }
}
