/*
 * Gives dialogs their shared behaviour: binding layout nodes to members, routing button presses,
 * keeping touches from what lies beneath, the entrance and the back key. While a layout loads,
 * onAssignMember binds named nodes and the control resolver returns a closure for each selector it
 * knows. onNodeLoaded then checks the bindings, localizes button titles and calls onLoaded.
 * Members and named handlers must be declared before the layout is read, because both are looked
 * up by name at that point.
 */
#include "Classes/dialogs/BaseLayer.h"

#include "Classes/services/GameData.h"
#include "Classes/services/LocalizedString.h"
#include "engine/actions/Action.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/node/LayerColor.h"
#include "engine/ui/Label.h"

using namespace engine;

void ButtonList::clear() {
  buttons_.clear();
  captured_.reset();
  hasCaptured_ = false;
}

// Offers the touch to the buttons in the order they were added and stops at the first that accepts
// it; that button alone gets the rest of the touch.
bool ButtonList::touchBegan(Touch* touch) {
  captured_.reset();
  hasCaptured_ = false;
  for (const auto& button : buttons_) {
    if (button->onTouchBegan(touch, nullptr)) {
      captured_ = button;
      hasCaptured_ = true;
      break;
    }
  }
  return true;
}

void ButtonList::touchMoved(Touch* touch) {
  if (hasCaptured_) captured_->onTouchMoved(touch, nullptr);
}

void ButtonList::touchEnded(Touch* touch) {
  if (!hasCaptured_) return;
  RefPtr<ControlButton> button = captured_;  // the handler may close the dialog that holds the list
  // The capture is dropped before the call, as the list itself may be gone once the handler
  // returns.
  hasCaptured_ = false;
  captured_.reset();
  button->onTouchEnded(touch, nullptr);
}

void ButtonList::touchCancelled(Touch* touch) {
  if (!hasCaptured_) return;
  RefPtr<ControlButton> button = captured_;
  hasCaptured_ = false;
  captured_.reset();
  button->onTouchCancelled(touch, nullptr);
}

BaseLayer::BaseLayer(std::string className, Entrance entrance, Buttons buttons, std::string buttonsMember)
    : className_(std::move(className)),
      source_("Classes/" + className_),
      entrance_(entrance),
      buttons_(buttons),
      buttonsMember_(std::move(buttonsMember)) {}

bool BaseLayer::init() {
  if (!Layer::init()) return false;
  // While the dialog is on screen nothing beneath it hears a touch; its own buttons lie above it
  // in the scene graph and hear theirs first.
  auto* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](Touch* touch, Event*) {
    if (buttons_ == Buttons::List) buttonList_.touchBegan(touch);
    return true;
  };
  // In the other button modes this listener captures no button, so the three callbacks below pass
  // without effect.
  listener->onTouchMoved = [this](Touch* touch, Event*) { buttonList_.touchMoved(touch); };
  listener->onTouchEnded = [this](Touch* touch, Event*) { buttonList_.touchEnded(touch); };
  listener->onTouchCancelled = [this](Touch* touch, Event*) { buttonList_.touchCancelled(touch); };
  Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

void BaseLayer::onEnter() {
  Layer::onEnter();
  // The dim is black at alpha 100 of 255, about 39 percent, and sits at z -1 behind the content,
  // which grows from nothing to full size in a sixth of a second.
  if (entrance_ == Entrance::DimmedPopIn) {
    Size window = Director::getInstance().getWinSize();
    auto* dim = LayerColor::create(Color4B{0, 0, 0, 100}, window.width, window.height);
    addChild(dim, -1, kDimTag);
    if (contentLayer_) {
      contentLayer_->setScale(0);
      contentLayer_->runAction(ScaleTo::create(1.0f / 6, 1));
    }
  }
  onEntrance();
}

// Null means either that the name was not declared or that nothing is bound to it.
Node* BaseLayer::memberNode(const std::string& name) const {
  if (name == "contentLayer") return contentLayer_.get();
  for (const auto& m : members_) {
    if (m.name == name) return m.get();
  }
  return nullptr;
}

bool BaseLayer::onAssignMember(Ref*, const char* memberName, Node* node) {
  if (std::strcmp(memberName, "contentLayer") == 0) {
    // Optional: a node of another kind is simply not kept.
    contentLayer_.reset(dynamic_cast<Layer*>(node));
    return true;
  }
  for (const auto& m : members_) {
    if (m.name == memberName) {
      // Recorded whatever bind makes of the node, so that onNodeLoaded reports only members the
      // layout did not name.
      boundNames_.insert(m.name);
      m.bind(node);
      return true;
    }
  }
  return false;
}

void BaseLayer::handler(const char* name, std::function<void(Ref*)> handler) {
  handlers_.emplace_back(name, std::move(handler));
}

// Buttons wired to onButtonClicked share one entry and are told apart by tag. Other names are
// looked up among the declared handlers, where the first match wins; an unknown name gives an
// empty handler.
ControlHandler BaseLayer::onResolveControlSelector(Ref*, const char* selectorName) {
  if (std::strcmp(selectorName, "onButtonClicked") == 0) {
    return [this](Ref* sender, ControlEvent) {
      // Once a scene change is pending, a click is dropped before it makes a sound or acts.
      if (isLeavingScreen()) return;
      RefPtr<BaseLayer> keep(this);  // a button may close the dialog
      auto* node = dynamic_cast<Node*>(sender);
      playClickSound();
      onButton(node ? node->getTag() : -1, sender);
    };
  }
  for (const auto& [name, action] : handlers_) {
    if (name == selectorName) {
      // The action is copied into the closure, which therefore does not depend on handlers_
      // staying in place.
      return [this, action = action](Ref* sender, ControlEvent) {
        if (isLeavingScreen()) return;
        RefPtr<BaseLayer> keep(this);
        playClickSound();
        action(sender);
      };
    }
  }
  return {};
}

MenuHandler BaseLayer::onResolveMenuItemSelector(Ref*, const char*) { return {}; }

void BaseLayer::onNodeLoaded(Node*, NodeLoader*) {
  // A declared member the layout never named is as broken as one of the wrong kind: same log line.
  for (const auto& m : members_) {
    if (!m.get() && !boundNames_.count(m.name)) engine::logAssertion(source_.c_str(), "onNodeLoaded", __LINE__);
  }
  if (Node* holder = memberNode(buttonsMember_)) {
    for (Node* child : holder->getChildren()) {
      auto* button = dynamic_cast<ControlButton*>(child);
      if (!button) continue;
      // The layout stores a localization key as the title, so it is read as a key and then
      // replaced by the text. Children that are not buttons are skipped.
      std::string key = button->getTitleForState(ControlButton::State::Normal);
      button->setTitleForState(LocalizedString(key.c_str(), ""), ControlButton::State::Normal);
      if (buttons_ == Buttons::List) buttonList_.add(button);
    }
  }
  // Comes last so that a subclass finds its members bound and the titles localized, and can still
  // change them.
  onLoaded();
}

// Writes the class name and the current text of each declared member that is a label or button;
// other members, and unbound ones, are left out. The state object takes ownership of what is set
// on it.
void BaseLayer::inspect(json_t* state) const {
  json_object_set_new(state, "class", json_string(className_.c_str()));
  json_t* labels = json_object();
  for (const auto& m : members_) {
    Node* node = m.get();
    if (auto* label = dynamic_cast<Label*>(node)) {
      json_object_set_new(labels, m.name.c_str(), json_string(label->getString().c_str()));
    } else if (auto* button = dynamic_cast<ControlButton*>(node)) {
      json_object_set_new(labels, m.name.c_str(),
                          json_string(button->getTitleForState(ControlButton::State::Normal).c_str()));
    }
  }
  json_object_set_new(state, "labels", labels);
}

bool BaseLayer::isLeavingScreen() { return Director::getInstance().hasPendingScene(); }

void BaseLayer::playClickSound() {
  if (GameData::getInstance()->isSoundOn()) {
    SimpleAudioEngine::getInstance().playEffect("sounds/button_click.wav", false, 1, 0, 1);
  }
}

// Null when the holder is unbound, has no child with the tag, or that child is not a button, so
// callers check the result.
ControlButton* BaseLayer::buttonByTag(int tag) const {
  Node* holder = memberNode(buttonsMember_);
  return holder ? dynamic_cast<ControlButton*>(holder->getChildByTag(tag)) : nullptr;
}

// This may release the last reference to the dialog. The click closures and backKeyToDialog hold
// one of their own until they finish.
void BaseLayer::close() { removeFromParent(); }

namespace {
// A node counts as shown only if it and all its ancestors are visible.
bool shownOnScreen(const Node* node) {
  for (; node; node = node->getParent())
    if (!node->isVisible()) return false;
  return true;
}
}  // namespace

// Walks the tree depth first, a later find replacing an earlier one. With dialogs A and B side by
// side and C inside B, all shown, the result is C. The root itself is not considered.
BaseLayer* BaseLayer::topmostDialog(Node* root) {
  BaseLayer* top = nullptr;
  if (!root) return top;
  for (Node* child : root->getChildren()) {
    if (auto* dialog = dynamic_cast<BaseLayer*>(child); dialog && shownOnScreen(dialog)) top = dialog;
    if (BaseLayer* inner = topmostDialog(child)) top = inner;
  }
  return top;
}

// False means no dialog is shown and the key is still free for the caller. True means a dialog was
// told, even if it had no button to press.
bool BaseLayer::backKeyToDialog() {
  BaseLayer* dialog = topmostDialog(Director::getInstance().getRunningScene());
  if (!dialog) return false;
  RefPtr<BaseLayer> keep(dialog);
  dialog->onBackKey();
  return true;
}

void BaseLayer::onBackKey() { pressIfShown(buttonByTag(0)); }

// Sends the same event as a finished touch, so the press runs through the button's usual closure,
// with its sound and pending-scene check.
void BaseLayer::pressIfShown(ControlButton* button) {
  if (!button || !button->isEnabled() || !shownOnScreen(button)) return;
  button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
}

void BaseLayer::logOpenFailure(const char* className, const std::string& error) {
  logSystem("main", "dialog %s not opened: %s", className, error.c_str());
}

// Null is refused for either pointer, so callers can pass getParent() or a newly opened dialog
// without checking first.
bool showDialog(Node* parent, BaseLayer* dialog, int z) {
  if (!parent || !dialog) return false;
  parent->addChild(dialog, z);
  return true;
}
