/*
 * Runs a push button made of a background sprite and a title label, with a look for each state and
 * handlers for touch events. The state is derived from the enabled, highlighted and selected
 * flags, and setters that affect the look end in needsLayout, which applies the current state's
 * style to both children at once. A touch passes through began, moved and ended or cancelled;
 * these update the flags first and then call the handlers through sendActionsForControlEvents.
 * That order matters, as a handler may change or release the button.
 */
#include "engine/ui/ControlButton.h"

#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"

namespace engine {
namespace {
// Multiplies the scale the button had before the press: one at scale 2 grows to 2.2.
constexpr float kZoomOnTouchDown = 1.1f;
constexpr const char* kDefaultFont = "Helvetica";
// This and the font name above serve both for new labels and as the last resort when neither the
// state nor Normal sets a value.
constexpr float kDefaultFontSize = 12;
}  // namespace

ControlButton* ControlButton::create() { return makeAutoreleased<ControlButton>(); }

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize) {
  return create(title, fontName, fontSize, nullptr);
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize,
                                     SpriteFrame* background) {
  ControlButton* button = create();
  button->setTitleTTFForState(fontName, State::Normal);
  button->setTitleTTFSizeForState(fontSize, State::Normal);
  // A null background, as the shorter overload passes, leaves the button without one, so its size
  // comes from the title.
  button->setBackgroundSpriteFrameForState(background, State::Normal);
  button->setTitleForState(title, State::Normal);
  return button;
}

ControlButton::ControlButton() { setAnchorPoint({0.5f, 0.5f}); }

bool ControlButton::init() {
  background_.reset(Sprite::create());
  // Order 0 here and 1 for the title keep the text in front of the background.
  addChild(background_.get(), 0);
  titleLabel_.reset(Label::createWithSystemFont("", kDefaultFont, kDefaultFontSize));
  addChild(titleLabel_.get(), 1);

  // Kept in a member so that onEnter can register the same listener again.
  listener_.reset(EventListenerTouchOneByOne::createSwallowingFor(this));
  Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
  needsLayout();
  return true;
}

// Removal with clean-up drops the node's listeners; a button added again listens again. The listener
// goes back before the entrance so that the entrance resumes it.
void ControlButton::onEnter() {
  if (listener_)
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(),
                                                                                        this);
  Node::onEnter();
}

template <class T>
T ControlButton::styleFor(State state, std::optional<T> TitleStyle::*field, T fallback) const {
  // Falls back field by field, not style by style: with a title set for Normal and only a colour
  // for Highlighted, a pressed button shows Normal's title in its own colour. A field set to an
  // empty string counts as set, so a state can blank the title.
  auto own = styles_.find(state);
  if (own != styles_.end() && own->second.*field) return *(own->second.*field);
  auto normal = styles_.find(State::Normal);
  if (normal != styles_.end() && normal->second.*field) return *(normal->second.*field);
  return fallback;
}

void ControlButton::setTitleForState(const std::string& title, State state) {
  // Creates the state's entry if there is none; its other fields stay unset and keep falling back
  // to Normal.
  styles_[state].title = title;
  needsLayout();
}

std::string ControlButton::getTitleForState(State state) const {
  return styleFor<std::string>(state, &TitleStyle::title, "");
}

void ControlButton::setTitleColorForState(Color3B color, State state) {
  styles_[state].color = color;
  needsLayout();
}

Color3B ControlButton::getTitleColorForState(State state) const {
  return styleFor<Color3B>(state, &TitleStyle::color, Color3B{});
}

void ControlButton::setTitleTTFForState(const std::string& fontName, State state) {
  styles_[state].ttf = fontName;
  needsLayout();
}

std::string ControlButton::getTitleTTFForState(State state) const {
  return styleFor<std::string>(state, &TitleStyle::ttf, kDefaultFont);
}

void ControlButton::setTitleTTFSizeForState(float size, State state) {
  styles_[state].ttfSize = size;
  needsLayout();
}

float ControlButton::getTitleTTFSizeForState(State state) const {
  return styleFor<float>(state, &TitleStyle::ttfSize, kDefaultFontSize);
}

// A name that is not empty makes needsLayout use a bitmap label in this state, whatever system
// font is set. An empty one overrides Normal's bitmap font and brings the system font back.
void ControlButton::setTitleBMFontForState(const std::string& fntFile, State state) {
  styles_[state].bmfont = fntFile;
  needsLayout();
}

std::string ControlButton::getTitleBMFontForState(State state) const {
  return styleFor<std::string>(state, &TitleStyle::bmfont, "");
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* frame, State state) {
  if (frame) {
    backgrounds_[state] = frame;
  } else {
    // Erased, not stored as null, so that the lookup falls back to Normal's frame.
    backgrounds_.erase(state);
  }
  needsLayout();
}

SpriteFrame* ControlButton::getBackgroundSpriteFrameForState(State state) const {
  auto own = backgrounds_.find(state);
  if (own != backgrounds_.end()) return own->second.get();
  auto normal = backgrounds_.find(State::Normal);
  return normal != backgrounds_.end() ? normal->second.get() : nullptr;
}

// Counts only when both sides are above zero; otherwise needsLayout takes the size from the
// background or the title.
void ControlButton::setPreferredSize(Size size) {
  preferredSize_ = size;
  needsLayout();
}

// Used only when the title determines the size, that is, with no preferred size and no background.
void ControlButton::setMargins(float horizontal, float vertical) {
  marginH_ = horizontal;
  marginV_ = vertical;
  needsLayout();
}

void ControlButton::setZoomOnTouchDown(bool zoom) {
  // Switching the zoom off during a press restores the scale at once, because
  // setHighlighted(false) would otherwise do it only on release.
  if (!zoom && zoomed_) {
    setScale(zoomBaseX_, zoomBaseY_);
    zoomed_ = false;
  }
  zoomOnTouchDown_ = zoom;
}

void ControlButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  // Drops a press in progress: with pushed_ false, the rest of that touch is ignored and sends no
  // events. Clearing the highlight also undoes the zoom.
  if (!enabled) {
    pushed_ = false;
    setHighlighted(false);
  }
  needsLayout();
}

void ControlButton::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  // zoomed_ keeps a repeated call from taking the enlarged scale as the base, which would go from
  // 1 to 1.1 to 1.21 and never return to 1.
  if (highlighted && zoomOnTouchDown_ && !zoomed_) {
    zoomBaseX_ = getScaleX(), zoomBaseY_ = getScaleY();
    setScale(zoomBaseX_ * kZoomOnTouchDown, zoomBaseY_ * kZoomOnTouchDown);
    zoomed_ = true;
  } else if (!highlighted && zoomed_) {
    setScale(zoomBaseX_, zoomBaseY_);
    zoomed_ = false;
  }
  needsLayout();
}

void ControlButton::setSelected(bool selected) {
  selected_ = selected;
  needsLayout();
}

// The order of the tests is the priority. A selected button shows Highlighted while pressed and
// Selected again on release; a disabled one shows neither.
ControlButton::State ControlButton::getState() const {
  if (!enabled_) return State::Disabled;
  if (highlighted_) return State::Highlighted;
  if (selected_) return State::Selected;
  return State::Normal;
}

void ControlButton::needsLayout() {
  if (!titleLabel_ || !background_) return;  // before init
  State state = getState();

  std::string bmfont = getTitleBMFontForState(state);
  bool wantBitmap = !bmfont.empty();
  bool haveBitmap = titleLabel_->getKind() == Label::Kind::BitmapFont;
  // The label is replaced only when its kind or its bitmap font changes. A different system font
  // is set on the existing label below.
  if (wantBitmap != haveBitmap || (wantBitmap && titleLabel_->getFontName() != bmfont)) {
    Label* title = wantBitmap ? Label::createWithBMFont(bmfont, "")
                              : Label::createWithSystemFont("", kDefaultFont, kDefaultFontSize);
    // Removed while titleLabel_ still holds it; the reset then lets the old label go.
    removeChild(titleLabel_.get());
    titleLabel_.reset(title);
    addChild(title, 1);
  }
  if (!wantBitmap) {
    titleLabel_->setSystemFontName(getTitleTTFForState(state));
    titleLabel_->setSystemFontSize(getTitleTTFSizeForState(state));
  }
  // Set after a possible replacement, since a new label starts empty, and before the size is
  // worked out, which may depend on the text.
  titleLabel_->setString(getTitleForState(state));
  titleLabel_->setColor(getTitleColorForState(state));

  SpriteFrame* frame = getBackgroundSpriteFrameForState(state);
  if (frame) {
    background_->setSpriteFrame(frame);
  } else {
    background_->init();
  }
  background_->setVisible(frame != nullptr);

  Size size;
  // The preferred size comes first, then the frame's original size, then the title with margins on
  // both sides: a 60 x 20 title with margins 10 and 5 gives 80 x 30.
  if (preferredSize_.width > 0 && preferredSize_.height > 0) {
    size = preferredSize_;
  } else if (frame) {
    size = frame->getOriginalSize();
  } else {
    Size title = titleLabel_->getContentSize();
    size = Size(title.width + 2 * marginH_, title.height + 2 * marginV_);
  }
  setContentSize(size);

  // The background stretches over the whole button; the title sits at its centre.
  Vec2 centre(size.width / 2, size.height / 2);
  background_->setPosition(centre);
  // Read after the frame has been applied. A 50 x 20 sprite in a 200 x 40 button is scaled by 4
  // and 2; a side of zero keeps scale 1 to avoid dividing by it.
  Size frameSize = background_->getContentSize();
  background_->setScale(frameSize.width > 0 ? size.width / frameSize.width : 1,
                        frameSize.height > 0 ? size.height / frameSize.height : 1);
  titleLabel_->setPosition(centre);
}

void ControlButton::addTargetWithActionForControlEvents(ControlEventHandler handler, ControlEvent events) {
  // An empty handler is dropped here, so the sending loop can call without testing. `events` may
  // combine several events in one registration.
  if (handler) handlers_.emplace_back(events, std::move(handler));
}

void ControlButton::sendActionsForControlEvents(ControlEvent events) {
  // A handler may drop the last reference to the button (a dialog closing itself) or change the
  // handlers; the button and the list being walked stay intact until the calls are done.
  RefPtr<ControlButton> keepAlive(this);
  auto handlers = handlers_;
  // Goes through the events from the lowest bit up and, within one event, through the handlers in
  // the order they were added. ValueChanged ends the loop, so an event with a higher bit would not
  // be sent unless this bound moves too.
  for (unsigned bit = 1; bit <= static_cast<unsigned>(ControlEvent::ValueChanged); bit <<= 1) {
    auto event = static_cast<ControlEvent>(bit);
    if (!hasControlEvent(events, event)) continue;
    for (auto& [mask, handler] : handlers) {
      if (hasControlEvent(mask, event)) handler(this, event);
    }
  }
}

bool ControlButton::isTouchInside(const Touch* touch) const {
  Vec2 local = convertToNodeSpace(touch->getLocation());
  Size size = getContentSize();
  return Rect(0, 0, size.width, size.height).containsPoint(local);
}

bool ControlButton::canBeTouched() const {
  if (!enabled_) return false;
  // A hidden ancestor hides the button although its own flag still says visible, so the whole
  // chain is checked.
  for (const Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

bool ControlButton::onTouchBegan(Touch* touch, Event*) {
  // A second finger is refused while the first holds the button, so one touch at a time drives
  // pushed_ and inside_.
  if (pushed_ || !canBeTouched() || !isTouchInside(touch)) return false;
  pushed_ = true;
  inside_ = true;
  setHighlighted(true);
  // Sending comes last here and in the other touch methods: a handler may have released the
  // button, so no member may be used after this call.
  sendActionsForControlEvents(ControlEvent::TouchDown);
  return true;
}

void ControlButton::onTouchMoved(Touch* touch, Event*) {
  if (!pushed_) return;
  bool inside = isTouchInside(touch);
  // Compares this position with the previous one. A finger sliding off gives DragExit once and
  // then DragOutside for further moves, until DragEnter marks its return.
  ControlEvent event = inside ? (inside_ ? ControlEvent::DragInside : ControlEvent::DragEnter)
                              : (inside_ ? ControlEvent::DragExit : ControlEvent::DragOutside);
  // Called only on a crossing, which spares a new layout for every move.
  if (inside != inside_) setHighlighted(inside);
  inside_ = inside;
  sendActionsForControlEvents(event);
}

void ControlButton::onTouchEnded(Touch* touch, Event*) {
  if (!pushed_) return;
  // Cleared before the handlers run, so they find the button released.
  pushed_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(isTouchInside(touch) ? ControlEvent::TouchUpInside
                                                   : ControlEvent::TouchUpOutside);
}

void ControlButton::onTouchCancelled(Touch*, Event*) {
  if (!pushed_) return;
  pushed_ = false;
  setHighlighted(false);
  // A cancelled touch sends no TouchUp event, so an action tied to TouchUpInside does not run.
  sendActionsForControlEvents(ControlEvent::TouchCancel);
}

}  // namespace engine
