// The title screen: the first scene of a launch. It loads the stage table and, as soon as it is
// on screen, hands over to the level map; the player never touches it.
#pragma once
#include "engine/layout/LayoutBinding.h"
#include "engine/node/Node.h"

namespace engine {
class Label;
class Menu;
class Sprite;
}  // namespace engine

class MainScene : public engine::Layer,
                  public engine::MemberVariableAssigner,
                  public engine::SelectorResolver,
                  public engine::NodeLoaderListener {
 public:
  // A new scene holding the title read from the layout "MainScene"; null when it cannot be read.
  static engine::Scene* scene();
  // Loads the stage table into the progress store unless it is there already.
  static void initLevels();

  void onEnter() override;
  bool onAssignMember(engine::Ref* target, const char* memberName, engine::Node* node) override;
  engine::ControlHandler onResolveControlSelector(engine::Ref* target, const char* selectorName) override;
  engine::MenuHandler onResolveMenuItemSelector(engine::Ref* target, const char* selectorName) override;
  void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

 private:
  void onMenuClicked(engine::Ref* sender);
  void showLevelMap();

  engine::RefPtr<engine::Menu> menu;
  engine::RefPtr<engine::Label> lbStart;
  engine::RefPtr<engine::Label> lbFeedback;
  engine::RefPtr<engine::Label> lbMore;
  engine::RefPtr<engine::Sprite> logo;
  bool leaving_ = false;
};
