/*
 * Turns touches on a layer into button presses, and builds the pressable items from images or
 * labels. A touch that lands on an item marks it selected and is held until it ends or is
 * cancelled; moving it shifts the selection, and lifting it clears the selection before the item's
 * callback runs. Hit testing uses an item's content size, so the image and label items copy that
 * size from the child they show. The alignment helpers place the children around the menu's
 * origin.
 */
#include "engine/ui/Menu.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"

namespace engine {
namespace {
constexpr float kLabelZoom = 1.2f;
}  // namespace

MenuItem* MenuItem::create(Callback callback) {
  MenuItem* item = makeAutoreleased<MenuItem>();
  item->setCallback(std::move(callback));
  return item;
}

// The centred anchor lets a label zoom about its middle, and the align methods rely on it when
// they set positions as item centres.
MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

bool MenuItem::init() { return true; }

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // The callback may remove the item (or its whole screen); it stays alive until the call returns.
  RefPtr<MenuItem> keepAlive(this);
  // Running a copy lets the callback replace the item's own callback without destroying the
  // function that is executing.
  Callback callback = callback_;
  callback(this);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
  MenuItemSprite* item = makeAutoreleased<MenuItemSprite>();
  item->initWithNodes(normal, selected, disabled, std::move(callback));
  return item;
}

bool MenuItemSprite::initWithNodes(Node* normal, Node* selected, Node* disabled, Callback callback) {
  setCallback(std::move(callback));
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

// Swaps the child held in one slot. A node that already has a parent is refused and leaves the
// slot empty: with one node passed as both normal and selected, the second call finds it parented,
// so the normal image serves both states.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int z) {
  if (image == slot) return;
  if (slot) removeChild(slot);
  slot = nullptr;
  if (image && !image->getParent()) {
    image->setAnchorPoint({0, 0});
    image->setPosition(0, 0);
    addChild(image, z);
    slot = image;
  }
  updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
  replaceImage(normal_, image, 0);
  setContentSize(normal_ ? normal_->getContentSize() : Size());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selected_, image, 1); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image, 2); }

void MenuItemSprite::selected() {
  MenuItem::selected();
  updateImagesVisibility();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

// Shows at most one image. Disabled takes precedence over selected, and a state with an empty slot
// falls back to the normal image.
void MenuItemSprite::updateImagesVisibility() {
  Node* shown = normal_;
  if (!isEnabled() && disabled_) shown = disabled_;
  if (isEnabled() && isSelected() && selected_) shown = selected_;
  for (Node* image : {normal_, selected_, disabled_}) {
    if (image) image->setVisible(image == shown);
  }
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
  MenuItemImage* item = makeAutoreleased<MenuItemImage>();
  auto picture = [](const std::string& file) -> Node* {
    return file.empty() ? nullptr : Sprite::create(file);
  };
  item->initWithNodes(picture(normalFile), picture(selectedFile), picture(disabledFile), std::move(callback));
  return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback) {
  return create(normalFile, selectedFile, "", std::move(callback));
}

MenuItemLabel* MenuItemLabel::create(Label* label, Callback callback) {
  MenuItemLabel* item = makeAutoreleased<MenuItemLabel>();
  item->initWithLabel(label, std::move(callback));
  return item;
}

bool MenuItemLabel::initWithLabel(Label* label, Callback callback) {
  setCallback(std::move(callback));
  if (label_) removeChild(label_);
  label_ = nullptr;
  if (label && !label->getParent()) {
    label->setAnchorPoint({0, 0});
    label->setPosition(0, 0);
    addChild(label);
    label_ = label;
  }
  fitLabel();
  return true;
}

void MenuItemLabel::setString(const std::string& text) {
  if (!label_) return;
  label_->setString(text);
  // The new text may change the label's size, and the item's touch box must follow it.
  fitLabel();
}

void MenuItemLabel::fitLabel() { setContentSize(label_ ? label_->getContentSize() : Size()); }

void MenuItemLabel::selected() {
  // Only the first selection records the base scale. A repeat would take the zoomed scale as the
  // base: 1 would become 1.2, then 1.44, and unselecting would restore 1.2.
  if (isEnabled() && !isSelected()) {
    baseScaleX_ = getScaleX(), baseScaleY_ = getScaleY();
    setScale(baseScaleX_ * kLabelZoom, baseScaleY_ * kLabelZoom);
  }
  MenuItem::selected();
}

void MenuItemLabel::unselected() {
  if (isSelected()) setScale(baseScaleX_, baseScaleY_);
  MenuItem::unselected();
}

Menu* Menu::create() { return makeAutoreleased<Menu>(); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
  Menu* menu = create();
  for (MenuItem* item : items) menu->addChild(item);
  return menu;
}

bool Menu::init() {
  Layer::init();
  Size window = Director::getInstance().getWinSize();
  setPosition(window.width / 2, window.height / 2);
  // The menu keeps its own reference, so onEnter can register the same listener again.
  listener_.reset(EventListenerTouchOneByOne::createSwallowingFor(this));
  Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
  return true;
}

// Removal with clean-up drops the node's listeners; a menu added again listens again. The listener
// goes back before the entrance so that the entrance resumes it.
void Menu::onEnter() {
  if (listener_)
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(),
                                                                                        this);
  Layer::onEnter();
}

void Menu::alignItemsVertically(float padding) {
  // Starting at minus one padding cancels the extra one the loop adds. Two items 40 high with
  // padding 5 give -5 + 45 + 45 = 85, so y starts at 42.5 and the centres land at 22.5 and -22.5.
  float height = -padding;
  for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
  float y = height / 2;
  for (Node* child : getChildren()) {
    float h = child->getContentSize().height * child->getScaleY();
    child->setPosition(0, y - h / 2);
    y -= h + padding;
  }
}

// Works from the left edge rightwards. Widths 60 and 100 with padding 5 total 165, so x starts at
// -82.5 and the centres land at -52.5 and 32.5.
void Menu::alignItemsHorizontally(float padding) {
  float width = -padding;
  for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
  float x = -width / 2;
  for (Node* child : getChildren()) {
    float w = child->getContentSize().width * child->getScaleX();
    child->setPosition(x + w / 2, 0);
    x += w + padding;
  }
}

bool Menu::canBeTouched() const {
  if (!enabled_) return false;
  // Each node's flag is checked up to the root, so a menu under a hidden ancestor takes no
  // touches.
  for (const Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

// The topmost item first, as they are drawn.
MenuItem* Menu::itemForTouch(const Touch* touch) const {
  const auto& children = getChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    Vec2 local = item->convertToNodeSpace(touch->getLocation());
    Size size = item->getContentSize();
    if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
  // One touch is tracked at a time; a second finger is turned down until the first ends or is
  // cancelled.
  if (tracking_ || !canBeTouched()) return false;
  MenuItem* item = itemForTouch(touch);
  if (!item) return false;
  tracking_ = true;
  selectedItem_.reset(item);
  item->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
  if (!tracking_) return;
  MenuItem* item = itemForTouch(touch);
  // Also covers moving across empty space, where both are null. Leaving an item keeps the touch
  // tracked, so sliding back selects it again.
  if (item == selectedItem_.get()) return;
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_.reset(item);
  if (item) item->selected();
}

void Menu::onTouchEnded(Touch*, Event*) {
  if (!tracking_) return;
  // The tracking state is cleared before the callback runs, so code called from there finds the
  // menu idle.
  tracking_ = false;
  RefPtr<MenuItem> item = std::move(selectedItem_);
  selectedItem_.reset();
  if (!item) return;
  item->unselected();
  // The item's callback may close the menu's screen; the menu stays alive until it returns.
  RefPtr<Menu> keepAlive(this);
  // An item taken out of the menu while the touch was held is not activated.
  if (item->getParent() == this) item->activate();
}

// Ends the touch like a lift, but without activating the item.
void Menu::onTouchCancelled(Touch*, Event*) {
  if (!tracking_) return;
  tracking_ = false;
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_.reset();
}

}  // namespace engine
