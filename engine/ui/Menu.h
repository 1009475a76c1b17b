// Menus: a layer of items that claims touches on its items (scene-graph priority, swallowing).
// A touch down on an enabled, visible item selects it; moving selects the item under the touch;
// lifting on an item activates it, calling its callback with the item as the sender.
// Like layers, a menu is placed by its lower-left corner; a new menu sits at the window's centre,
// so items at (0, 0) show there.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

class MenuItem : public Node {
 public:
  using Callback = std::function<void(Ref* sender)>;

  static MenuItem* create(Callback callback = {});
  MenuItem();
  bool init() override;

  void setCallback(Callback callback) { callback_ = std::move(callback); }
  // Calls the callback when the item is enabled.
  virtual void activate();
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  bool isSelected() const { return selected_; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // The item's box in its parent's space.
  Rect rect() const { return getBoundingBox(); }

 private:
  Callback callback_;
  bool enabled_ = true, selected_ = false;
};

// Shows one of three nodes: normal, selected (while touched) and disabled. A missing selected or
// disabled node shows the normal one. The content size is the normal node's.
class MenuItemSprite : public MenuItem {
 public:
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                Callback callback = {});
  bool initWithNodes(Node* normal, Node* selected, Node* disabled, Callback callback);

  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);
  Node* getNormalImage() const { return normal_; }
  Node* getSelectedImage() const { return selected_; }
  Node* getDisabledImage() const { return disabled_; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 private:
  void replaceImage(Node*& slot, Node* image, int z);
  void updateImagesVisibility();

  Node* normal_ = nullptr;  // children of the item
  Node* selected_ = nullptr;
  Node* disabled_ = nullptr;
};

// A MenuItemSprite of picture files; an empty name means "none".
class MenuItemImage : public MenuItemSprite {
 public:
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                               const std::string& disabledFile = "", Callback callback = {});
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                               Callback callback);
  void setNormalSpriteFrame(SpriteFrame* frame) { setNormalImage(Sprite::createWithSpriteFrame(frame)); }
  void setSelectedSpriteFrame(SpriteFrame* frame) { setSelectedImage(Sprite::createWithSpriteFrame(frame)); }
  void setDisabledSpriteFrame(SpriteFrame* frame) { setDisabledImage(Sprite::createWithSpriteFrame(frame)); }
};

// A label as the item; selected, it is scaled by 1.2 about its centre.
class MenuItemLabel : public MenuItem {
 public:
  static MenuItemLabel* create(Label* label, Callback callback = {});
  bool initWithLabel(Label* label, Callback callback);

  Label* getLabel() const { return label_; }
  void setString(const std::string& text);
  void selected() override;
  void unselected() override;

 private:
  void fitLabel();
  Label* label_ = nullptr;  // child of the item
  float baseScaleX_ = 1, baseScaleY_ = 1;
};

class Menu : public Layer {
 public:
  static Menu* create();
  static Menu* createWithItems(const std::vector<MenuItem*>& items);
  bool init() override;

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // Centres the items around the menu's origin, in child order, with `padding` between them.
  void alignItemsVertically(float padding = 5);
  void alignItemsHorizontally(float padding = 5);

  bool onTouchBegan(Touch* touch, Event* event);
  void onTouchMoved(Touch* touch, Event* event);
  void onTouchEnded(Touch* touch, Event* event);
  void onTouchCancelled(Touch* touch, Event* event);
  void onEnter() override;

 private:
  MenuItem* itemForTouch(const Touch* touch) const;
  bool canBeTouched() const;

  RefPtr<EventListenerTouchOneByOne> listener_;
  RefPtr<MenuItem> selectedItem_;  // the item under the held touch, if any
  bool enabled_ = true;
  bool tracking_ = false;
};

}  // namespace engine
