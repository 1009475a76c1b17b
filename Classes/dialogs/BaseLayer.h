// The base of every dialog: read from a layout file of the dialog's own name, it binds its
// members by exact name (checking their kinds), localises its button titles, collects its buttons,
// swallows every touch while it is on screen and removes itself when a button closes it.
//
// A dialog declares its members once, in its constructor, and acts on its buttons by tag:
//
//   GameFailLayer::GameFailLayer() : BaseLayer("GameFailLayer", Entrance::DimmedPopIn, Buttons::List) {
//     member("layerButtons", layerButtons);
//     member("lbTitle", lbTitle);
//   }
//   void GameFailLayer::onButton(int tag, engine::Ref*) { if (tag == 0) close(); ... }
//
// and opens with `openLayout<GameFailLayer>()` inside its static getLayer(...).
#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Inspect.h"
#include "engine/layout/LayoutBinding.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoader.h"
#include "engine/node/Node.h"
#include "engine/ui/ControlButton.h"

namespace engine {
class Label;
class Touch;
}  // namespace engine

// Forwards the touches that a screen or dialog receives to the first of its buttons that claims
// them, as a parent that owns the touch on behalf of its buttons.
class ButtonList {
 public:
  void add(engine::ControlButton* button) { buttons_.emplace_back(button); }
  void clear();
  const std::vector<engine::RefPtr<engine::ControlButton>>& buttons() const { return buttons_; }
  // Offers a touch down to each button in order; always true (the owner keeps the touch).
  bool touchBegan(engine::Touch* touch);
  void touchMoved(engine::Touch* touch);
  void touchEnded(engine::Touch* touch);
  void touchCancelled(engine::Touch* touch);

 private:
  std::vector<engine::RefPtr<engine::ControlButton>> buttons_;
  engine::RefPtr<engine::ControlButton> captured_;
  bool hasCaptured_ = false;
};

class BaseLayer : public engine::Layer,
                  public engine::MemberVariableAssigner,
                  public engine::SelectorResolver,
                  public engine::NodeLoaderListener,
                  public engine::Inspectable {
 public:
  enum class Entrance { DimmedPopIn, Plain };
  enum class Buttons { List, NoList };

  // The dim layer's tag among the dialog's children, so that tools can find it.
  static constexpr int kDimTag = -100;

  bool init() override;
  void onEnter() override;

  // The layout (and class) name, e.g. "GameWinLayer".
  const std::string& className() const { return className_; }
  engine::Layer* contentLayer() const { return contentLayer_.get(); }
  const ButtonList& buttonList() const { return buttonList_; }
  // The node bound under a member name, or null.
  engine::Node* memberNode(const std::string& name) const;
  // The button tagged `tag` among the children of the member that holds the buttons, or null.
  engine::ControlButton* buttonByTag(int tag) const;

  bool onAssignMember(engine::Ref* target, const char* memberName, engine::Node* node) override;
  engine::ControlHandler onResolveControlSelector(engine::Ref* target, const char* selectorName) override;
  engine::MenuHandler onResolveMenuItemSelector(engine::Ref* target, const char* selectorName) override;
  void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
  // "class", and the texts of the bound labels and button titles by member name ("labels").
  void inspect(json_t* state) const override;

  // Plays the click sound when sound effects are on.
  static void playClickSound();
  // A scene replacement is on its way: a click then is ignored, so that a second tap on "next
  // level" in the same frame cannot move the level on twice.
  static bool isLeavingScreen();

  // The topmost dialog shown in `root`'s tree (the last one met in drawing order), or null.
  static BaseLayer* topmostDialog(engine::Node* root);
  // Hands the back key to the topmost dialog of the running scene; false when none is open, so
  // that the screen beneath acts on the key only when nothing covers it.
  static bool backKeyToDialog();

 protected:
  // `source` for the assertion log is "Classes/<className>". The buttons whose titles are
  // localised (and, with a list, collected) are the children of the member `buttonsMember`.
  BaseLayer(std::string className, Entrance entrance, Buttons buttons, std::string buttonsMember = "layerButtons");

  // Declares a member bound by exact name into `slot`; a node of another kind than T leaves the
  // slot empty and writes the assertion line.
  template <class T>
  void member(const char* name, engine::RefPtr<T>& slot) {
    members_.push_back({name, [this, &slot](engine::Node* node) {
                          engine::bindMember<T>(node, slot, source_.c_str(), "onAssignMember", __LINE__);
                        },
                        [&slot] { return static_cast<engine::Node*>(slot.get()); }});
  }
  // Declares a button handler name other than "onButtonClicked" (whose handler is onButton).
  // The click sound plays before `handler` runs.
  void handler(const char* name, std::function<void(engine::Ref* sender)> handler);
  // Adds a button of the layout to the button list by hand (dialogs whose buttons are members).
  void addToButtonList(engine::ControlButton* button) { buttonList_.add(button); }

  // When the whole layout is bound, after the titles are localised and the list is filled.
  virtual void onLoaded() {}
  // On entrance, after the dim layer and the pop-in have started.
  virtual void onEntrance() {}
  // "onButtonClicked" with the sender's tag, after the click sound.
  virtual void onButton(int tag, engine::Ref* sender) {
    (void)tag;
    (void)sender;
  }

  // The back key while this dialog is the topmost one: presses the dialog's first button (tag 0:
  // close, "Map" or "OK" on every dialog) when it is shown and enabled, so that the key does
  // exactly what that button says.
  virtual void onBackKey();
  // Presses `button` as a tap would, when it is shown and enabled.
  static void pressIfShown(engine::ControlButton* button);

  // The dialog removes itself from its parent.
  void close();

  // Reads the layout file named `className` with a fresh loader library in which only D's loader
  // is registered; null (with a system-log line) when the file cannot be read or its root is not a D.
  template <class D>
  static D* openLayout(const char* className);

 private:
  struct Member {
    std::string name;
    std::function<void(engine::Node*)> bind;
    std::function<engine::Node*()> get;
  };
  static void logOpenFailure(const char* className, const std::string& error);

  std::string className_;
  std::string source_;
  Entrance entrance_;
  Buttons buttons_;
  std::string buttonsMember_;
  engine::RefPtr<engine::Layer> contentLayer_;
  std::vector<Member> members_;
  std::set<std::string> boundNames_;  // members the layout named, whatever their kind
  std::vector<std::pair<std::string, std::function<void(engine::Ref*)>>> handlers_;
  ButtonList buttonList_;
};

// The loader of a dialog class D: creates D for the layout reader. `GameFailLayerLoader` is
// `DialogLoader<GameFailLayer>`.
template <class D>
class DialogLoader : public engine::LayerLoader {
 public:
  engine::Node* createNode() override { return engine::makeAutoreleased<D>(); }
};

template <class D>
D* BaseLayer::openLayout(const char* className) {
  engine::RefPtr<engine::NodeLoaderLibrary> library(engine::NodeLoaderLibrary::newDefaultNodeLoaderLibrary());
  engine::RefPtr<engine::NodeLoader> loader(engine::makeAutoreleased<DialogLoader<D>>());
  library->registerNodeLoader(className, loader.get());
  engine::RefPtr<engine::LayoutReader> reader(engine::LayoutReader::create(library.get()));
  std::string error;
  engine::Node* root = reader->readNodeGraphFromFile(className, nullptr, &error);
  D* dialog = dynamic_cast<D*>(root);
  if (!dialog) logOpenFailure(className, root ? "the root is not a " + std::string(className) : error);
  return dialog;
}

// Adds a dialog to `parent` at `z`; false (and nothing added) when either is missing, so that a
// dialog whose layout could not be read is skipped rather than dereferenced.
bool showDialog(engine::Node* parent, BaseLayer* dialog, int z = 0);
