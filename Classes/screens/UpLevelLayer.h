// The Up-mode map: the rung the player stands on (animating a climb or a fall on entrance), the
// lives row with the time to the next life, the coins, and the start button with its gates (lives,
// the ladder's limit against the normal-mode frontier, the stage the rung plays). A full screen
// read from the layout file "UpLevelLayer"; its buttons take their touches directly.
//
// The rung title is the screen's own text-label child tagged 1, placed by the layout file.
#pragma once
#include <string>

#include "Classes/dialogs/ScreenHooks.h"
#include "Classes/services/Screens.h"
#include "engine/base/Inspect.h"
#include "engine/layout/LayoutBinding.h"
#include "engine/layout/NodeLoader.h"
#include "engine/node/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class UpLevelLayer : public engine::Layer,
                     public engine::MemberVariableAssigner,
                     public engine::SelectorResolver,
                     public engine::NodeLoaderListener,
                     public engine::Inspectable,
                     public CoinLabelScreen,
                     public ScreenIdentity {
 public:
  static constexpr int kTitleTag = 1;
  // The climber that stands on the ladder beside the title (decoration, optional in the layout).
  static constexpr int kClimberTag = 2;
  static constexpr float kTitleFade = 0.5f;

  // Null (with a system-log line) when the layout cannot be read.
  static UpLevelLayer* getLayer();
  // A new scene holding the screen; null when the screen cannot be built.
  static engine::Scene* scene();

  UpLevelLayer() = default;
  bool init() override;
  void onEnter() override;

  void updateCoins() override;
  void onTimeTick(float dt);
  // The rung title and its climb or fall animation; the argument is not used.
  void scrollLevel(int unused);
  void onChangeLevelShow(engine::Node* title);
  // The start button: the gates, the stage draw and the start dialog.
  void startCurrentRung();

  bool onAssignMember(engine::Ref* target, const char* memberName, engine::Node* node) override;
  engine::ControlHandler onResolveControlSelector(engine::Ref* target, const char* selectorName) override;
  engine::MenuHandler onResolveMenuItemSelector(engine::Ref* target, const char* selectorName) override;
  void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
  void inspect(json_t* state) const override;

  engine::Label* title() const;
  Screen screenKind() const override { return Screen::UpMap; }

 private:
  void onButtonClicked(engine::Ref* sender);
  void showRung(int rung);

  engine::RefPtr<engine::Layer> levels, layerButtons, layerHearts;
  engine::RefPtr<engine::Label> lbCoins, lbLeftTime, lbStars, lbVersion, lbInfo;
  engine::RefPtr<engine::Sprite> iconNew;
};

class UpLevelLayerLoader : public engine::LayerLoader {
 public:
  engine::Node* createNode() override;
};
