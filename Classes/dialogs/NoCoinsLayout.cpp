/*
 * Localises the dialog's texts as the layout loads, then on entrance puts the coin store in its
 * place. Either button only closes the dialog.
 */
#include "Classes/dialogs/NoCoinsLayout.h"

#include "Classes/dialogs/GetCoinsLayout.h"
#include "Classes/services/LocalizedString.h"
#include "engine/ui/Label.h"

using namespace engine;

NoCoinsLayout* NoCoinsLayout::getLayer() { return openLayout<NoCoinsLayout>("NoCoinsLayout"); }

NoCoinsLayout::NoCoinsLayout() : BaseLayer("NoCoinsLayout", Entrance::Plain, Buttons::List, "") {
  member("btnConfirm", btnConfirm);
  member("btnCancel", btnCancel);
  member("lbContent", lbContent);
  handler("onConfirmClicked", [this](engine::Ref*) { close(); });
  handler("onCancelClicked", [this](engine::Ref*) { close(); });
}

void NoCoinsLayout::onLoaded() {
  for (ControlButton* button : {btnConfirm.get(), btnCancel.get()}) {
    if (!button) continue;
    // The title set in the layout is itself the localisation key, so it is read before the
    // translation overwrites it.
    std::string key = button->getTitleForState(ControlButton::State::Normal);
    button->setTitleForState(LocalizedString(key.c_str(), ""), ControlButton::State::Normal);
    addToButtonList(button);
  }
  if (lbContent) lbContent->setString(LocalizedString("no_coins", ""));
}

void NoCoinsLayout::onEntrance() {
  // close() takes the dialog out of its parent, so this reference keeps the object alive until the
  // function returns. The store goes in first because getParent() is needed for it.
  RefPtr<NoCoinsLayout> keep(this);
  showDialog(getParent(), GetCoinsLayout::getLayer(true), 150);
  close();
}
