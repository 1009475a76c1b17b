// The level map: 441 level icons on 28 pages of 16 that the player swipes through, the lives row
// with the time to the next life, coins, stars, the version, the page balls and the buttons of the
// coin store, settings, lives, check-in, guide-tool shop, exchange-ad offer and Up mode.
//
// Pages are built lazily: the current page and its neighbours hold icons, a page change drops the
// page two steps behind. Touches reach the map after every button and dialog (fixed priority 1),
// so a drag anywhere else moves the pages and a tap on an icon opens its level.
//
// The map opens its dialogs through openMapDialog(); those the game does not have yet are named
// in `pendingDialog` instead of being shown.
#pragma once
#include <string>
#include <vector>

#include "Classes/dialogs/BaseLayer.h"
#include "Classes/dialogs/ScreenHooks.h"
#include "Classes/screens/LsTouch.h"
#include "Classes/services/Screens.h"
#include "engine/base/Inspect.h"
#include "engine/layout/LayoutBinding.h"
#include "engine/node/Node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class ScrollView;
class Sprite;
}  // namespace engine

class LevelLayer : public engine::Layer,
                   public engine::MemberVariableAssigner,
                   public engine::SelectorResolver,
                   public engine::NodeLoaderListener,
                   public engine::Inspectable,
                   public LevelMapScreen,
                   public ScreenIdentity,
                   public LsTouchEvent {
 public:
  Screen screenKind() const override { return Screen::LevelMap; }
  static constexpr int kLevelCount = 440;
  static constexpr int kIconCount = 441;
  static constexpr int kIconsPerPage = 16;
  static constexpr int kPageCount = 28;
  static constexpr int kHighlightTag = 10001;
  static constexpr int kBallRowTag = 1002;
  static constexpr float kTapSlop = 13;
  static constexpr float kPageSwipe = 50;
  static constexpr float kPageSeconds = 0.2f;
  static constexpr float kToastFade = 0.25f;
  static constexpr int kToastZ = 1000;
  static constexpr const char* kVersion = "1.20.1";

  // The screen read from the layout "LevelLayer"; null when the file cannot be read.
  static LevelLayer* getLayer();
  // A new scene holding getLayer(); null when the screen cannot be built.
  static engine::Scene* scene();
  ~LevelLayer() override;

  void onEnter() override;
  void onExit() override;

  bool onAssignMember(engine::Ref* target, const char* memberName, engine::Node* node) override;
  engine::ControlHandler onResolveControlSelector(engine::Ref* target, const char* selectorName) override;
  engine::MenuHandler onResolveMenuItemSelector(engine::Ref* target, const char* selectorName) override;
  void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
  // "map": the page, the built pages, the bound texts, the lit hearts and the pending dialog.
  void inspect(json_t* state) const override;

  void updateCoins() override;
  void removeNavShopIcon() override;
  // A transient message at (160, 100): fades in over 0.25 s, stays `seconds`, fades out over 0.25 s.
  void showToast(const std::string& text, float seconds);
  void onToastDismiss(engine::Node* toast);
  void onTimeTick(float dt);
  void touchEventAction(LsTouch* item, int phase) override;

  // dx < 0 turns to the next page, dx > 0 to the previous one, 0 stays; the view slides there.
  void adjustScrollView(float dx, bool animated = true);
  void addPageSprite(int page);
  void removePageSprite(int page);
  void setCurPageBall();
  LsTouch* getSpriteByLevel(int index);

  // A local day as (years since 1900) × 10000 + (month 0–11) × 100 + day of month; logged.
  static int getTimeIntForCheck(int t);

  int currentPage() const { return page_; }
  // Pages whose icons are in the container, ascending.
  std::vector<int> builtPages() const;
  engine::ScrollView* scrollView() const { return scrollView_.get(); }
  engine::Node* container() const { return container_.get(); }

  // The last map dialog asked for that does not exist yet, its z-order and its text.
  std::string pendingDialog;
  int pendingDialogZ = 0;
  std::string pendingDialogText;
  size_t dialogsOpened = 0;

  // Touch handlers of the screen's listener (public for tests that drive them directly).
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  void onTouchCancelled(engine::Touch* touch, engine::Event* event);

 private:
  void onButtonClicked(engine::Ref* sender);
  void onUpButton();
  // Shows the map dialog of that class name at z; one the game does not build yet is recorded
  // (name, z, text) in pendingDialog instead.
  void openMapDialog(const char* name, int z, const std::string& text = {});
  engine::ControlButton* button(int tag) const;
  engine::ControlButton* button(int parentTag, int tag) const;

  engine::RefPtr<engine::Layer> levels;
  engine::RefPtr<engine::Layer> layerButtons;
  engine::RefPtr<engine::Layer> layerHearts;
  engine::RefPtr<engine::Label> lbCoins;
  engine::RefPtr<engine::Label> lbLeftTime;
  engine::RefPtr<engine::Sprite> iconNew;
  engine::RefPtr<engine::Label> lbStars;
  engine::RefPtr<engine::Label> lbVersion;
  engine::RefPtr<engine::Label> lbUp;

  engine::RefPtr<engine::ScrollView> scrollView_;
  engine::RefPtr<engine::Node> container_;
  engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
  ButtonList buttonList_;
  int page_ = 0;
  int pageCount_ = kPageCount;
  engine::Vec2 touchStart_, offsetStart_;
};

using LevelLayerLoader = DialogLoader<LevelLayer>;
