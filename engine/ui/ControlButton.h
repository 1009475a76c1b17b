// A push button: per-state titles, title fonts and background frames, and control events.
// States without a title (or font, colour, background) of their own show the normal state's.
// The content size is the preferred size when set, else the background frame's original size,
// else the title's size plus the margins. Anchored at its centre.
//
// The button listens to touches itself (scene-graph priority, swallowing). A touch down inside
// its box claims the touch only while the button is enabled and it and all its ancestors are
// visible; lifting it inside sends TouchUpInside to the handlers with the button as the sender.
// The touch callbacks are public so that a parent can forward touches to its buttons.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/ui/Label.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

// Bit flags: handlers may be added for several events at once.
enum class ControlEvent : unsigned {
  TouchDown = 1 << 0,
  DragInside = 1 << 1,
  DragOutside = 1 << 2,
  DragEnter = 1 << 3,
  DragExit = 1 << 4,
  TouchUpInside = 1 << 5,
  TouchUpOutside = 1 << 6,
  TouchCancel = 1 << 7,
  ValueChanged = 1 << 8,
};
constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
  return static_cast<ControlEvent>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasControlEvent(ControlEvent set, ControlEvent event) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(event)) != 0;
}

// Called with the button and the one event that happened.
using ControlEventHandler = std::function<void(Ref* sender, ControlEvent event)>;

class ControlButton : public Node {
 public:
  enum class State { Normal, Highlighted, Disabled, Selected };

  static ControlButton* create();
  // A button with a system-font title.
  static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);
  // A button with a system-font title over a background frame.
  static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize,
                               SpriteFrame* background);
  ControlButton();
  bool init() override;
  void onEnter() override;

  void setTitleForState(const std::string& title, State state);
  // The state's own title, else the normal one.
  std::string getTitleForState(State state) const;
  void setTitleColorForState(Color3B color, State state);
  Color3B getTitleColorForState(State state) const;
  // A system font for the title (the default is "Helvetica" at 12).
  void setTitleTTFForState(const std::string& fontName, State state);
  std::string getTitleTTFForState(State state) const;
  void setTitleTTFSizeForState(float size, State state);
  float getTitleTTFSizeForState(State state) const;
  // A bitmap font for the title; it takes the place of the system font in that state.
  void setTitleBMFontForState(const std::string& fntFile, State state);
  std::string getTitleBMFontForState(State state) const;
  // Retains the frame; null removes the state's own background.
  void setBackgroundSpriteFrameForState(SpriteFrame* frame, State state);
  SpriteFrame* getBackgroundSpriteFrameForState(State state) const;

  // The title and background nodes showing the current state (the background may be empty).
  Label* getTitleLabel() const { return titleLabel_.get(); }
  Sprite* getBackgroundSprite() const { return background_.get(); }

  // (0, 0) = no preferred size.
  void setPreferredSize(Size size);
  Size getPreferredSize() const { return preferredSize_; }
  // Space around the title when the size comes from it.
  void setMargins(float horizontal, float vertical);
  // Scale by 1.1 while highlighted (on by default).
  void setZoomOnTouchDown(bool zoom);
  bool getZoomOnTouchDown() const { return zoomOnTouchDown_; }

  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  void setHighlighted(bool highlighted);
  bool isHighlighted() const { return highlighted_; }
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  // Disabled wins over highlighted, highlighted over selected.
  State getState() const;

  void addTargetWithActionForControlEvents(ControlEventHandler handler, ControlEvent events);
  void removeAllTargets() { handlers_.clear(); }
  // Calls the handlers of each event in `events`, in the order they were added.
  void sendActionsForControlEvents(ControlEvent events);

  // Whether the touch lies in the button's content box (its own space).
  bool isTouchInside(const Touch* touch) const;
  // Enabled, visible, and every ancestor visible.
  bool canBeTouched() const;
  bool onTouchBegan(Touch* touch, Event* event);
  void onTouchMoved(Touch* touch, Event* event);
  void onTouchEnded(Touch* touch, Event* event);
  void onTouchCancelled(Touch* touch, Event* event);

 private:
  struct TitleStyle {
    std::optional<std::string> title, ttf, bmfont;
    std::optional<float> ttfSize;
    std::optional<Color3B> color;
  };
  template <class T>
  T styleFor(State state, std::optional<T> TitleStyle::*field, T fallback) const;
  void needsLayout();

  std::map<State, TitleStyle> styles_;
  std::map<State, RefPtr<SpriteFrame>> backgrounds_;
  RefPtr<Label> titleLabel_;
  RefPtr<Sprite> background_;
  RefPtr<EventListenerTouchOneByOne> listener_;
  std::vector<std::pair<ControlEvent, ControlEventHandler>> handlers_;
  Size preferredSize_;
  float marginH_ = 24, marginV_ = 12;
  float zoomBaseX_ = 1, zoomBaseY_ = 1;
  bool zoomOnTouchDown_ = true;
  bool zoomed_ = false;
  bool enabled_ = true, highlighted_ = false, selected_ = false;
  bool pushed_ = false;  // the button holds a touch
  bool inside_ = false;  // where the held touch was last seen
};

}  // namespace engine
