// Loaders of the kinds that take touches and name a handler: buttons, menus and their items.
#include "engine/layout/BuiltInLoaders.h"
#include "engine/layout/LayoutBinding.h"
#include "engine/layout/NodeLoader.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Menu.h"

namespace engine {
namespace {

// "title" is kept as written (screens treat it as a localisation key); "size" is the preferred size.
class ControlButtonLoader : public NodeLoader {
 public:
  Node* createNode() override { return ControlButton::create(); }
  void readProperties(Node* node, LayoutProperties& properties) override {
    NodeLoader::readProperties(node, properties);
    auto* button = dynamic_cast<ControlButton*>(node);
    // Reading stops here with an error when the node is of another kind, since every setter below
    // needs a ControlButton.
    if (!button) return properties.fail("its loader made no ControlButton");
    using State = ControlButton::State;
    std::string title;
    if (properties.getString("title", &title)) button->setTitleForState(title, State::Normal);
    Color3B color;
    if (properties.getColor("titleColor", &color)) button->setTitleColorForState(color, State::Normal);
    // The has() test matters: readFont also returns true when there is no font object, and the
    // FontSpec defaults would then overwrite the button's own title font.
    if (properties.has("titleFont")) {
      FontSpec font;
      // Char maps are refused for buttons. A malformed font ends the reading, so the backgrounds,
      // size and flags below are not applied.
      if (!readFont(properties, "titleFont", false, &font)) return;
      if (font.type == FontSpec::Type::BitmapFont) {
        // A bitmap font is set by its file alone; only a system font has a size to pass on.
        button->setTitleBMFontForState(font.file, State::Normal);
      } else {
        button->setTitleTTFForState(font.name, State::Normal);
        button->setTitleTTFSizeForState(font.size, State::Normal);
      }
    }
    LayoutProperties backgrounds;
    if (properties.getObject("backgrounds", &backgrounds)) {
      // Each state's picture is optional. The first pair is spelled out so that the list's element
      // type can be deduced; the braces after it take that type.
      for (auto [name, state] : {std::pair{"normal", State::Normal},
                                 {"highlighted", State::Highlighted},
                                 {"disabled", State::Disabled},
                                 {"selected", State::Selected}}) {
        std::string picture;
        if (!backgrounds.getString(name, &picture)) continue;
        // A picture that cannot be found leaves that state's background as it was, and the other
        // states are still read.
        if (SpriteFrame* frame = findPicture(picture)) button->setBackgroundSpriteFrameForState(frame, state);
      }
    }
    Size size;
    if (properties.getSize("size", &size)) button->setPreferredSize(size);
    // Left uninitialised because it is used only after a getter has returned true; the button
    // keeps its own setting for an absent flag.
    bool flag;
    if (properties.getBool("enabled", &flag)) button->setEnabled(flag);
    if (properties.getBool("zoomOnTouchDown", &flag)) button->setZoomOnTouchDown(flag);
  }

  // The handler runs when a touch is lifted inside the button.
  bool takesHandler() const override { return true; }
  // Looks the name up on the target through the resolver. False, with nothing attached to the
  // button, when the node is no ControlButton or the resolver has no handler of that name.
  bool bindHandler(Node* node, const std::string& handlerName, Ref* target,
                   SelectorResolver* resolver) override {
    auto* button = dynamic_cast<ControlButton*>(node);
    if (!button) return false;
    ControlHandler handler = resolver->onResolveControlSelector(target, handlerName.c_str());
    if (!handler) return false;
    button->addTargetWithActionForControlEvents(std::move(handler), ControlEvent::TouchUpInside);
    return true;
  }
};

class MenuLoader : public LayerLoader {
 public:
  Node* createNode() override { return Menu::create(); }
  void readProperties(Node* node, LayoutProperties& properties) override {
    NodeLoader::readProperties(node, properties);
    auto* menu = dynamic_cast<Menu*>(node);
    if (!menu) return properties.fail("its loader made no Menu");
    bool flag;
    // Applied only when the entry has the flag; otherwise the menu keeps the state it was created
    // with.
    if (properties.getBool("enabled", &flag)) menu->setEnabled(flag);
  }
};

// The handler runs when the item is activated (a touch lifted on it).
class MenuItemImageLoader : public NodeLoader {
 public:
  // The pictures are supplied afterwards by readProperties, so the item is created without them.
  Node* createNode() override { return MenuItemImage::create("", ""); }
  void readProperties(Node* node, LayoutProperties& properties) override {
    auto* item = dynamic_cast<MenuItemImage*>(node);
    if (!item) return properties.fail("its loader made no MenuItemImage");
    // The pictures come first: the item's size is its normal picture's, unless "size" says otherwise.
    LayoutProperties pictures;
    if (properties.getObject("pictures", &pictures)) {
      // Reused for all three states; each lookup overwrites it and its value is used only when
      // that lookup succeeds, so one state's name does not carry over to another.
      std::string picture;
      if (pictures.getString("normal", &picture)) item->setNormalSpriteFrame(findPicture(picture));
      if (pictures.getString("selected", &picture)) item->setSelectedSpriteFrame(findPicture(picture));
      if (pictures.getString("disabled", &picture)) item->setDisabledSpriteFrame(findPicture(picture));
    }
    NodeLoader::readProperties(node, properties);
    bool flag;
    if (properties.getBool("enabled", &flag)) item->setEnabled(flag);
  }

  bool takesHandler() const override { return true; }
  bool bindHandler(Node* node, const std::string& handlerName, Ref* target,
                   SelectorResolver* resolver) override {
    // Asks only for a MenuItem, a wider test than the one in readProperties, because binding needs
    // nothing but setCallback.
    auto* item = dynamic_cast<MenuItem*>(node);
    if (!item) return false;
    // Menu items and buttons resolve names through different resolver methods, so a target must
    // offer the name as a menu item selector to be found here; a control selector of that name is
    // not consulted.
    MenuHandler handler = resolver->onResolveMenuItemSelector(target, handlerName.c_str());
    if (!handler) return false;
    item->setCallback(std::move(handler));
    return true;
  }
};

}  // namespace

// The loader classes are local to this file, so these functions are the way to reach them;
// builtInKinds lists them by address.
NodeLoader* newMenuItemImageLoader() { return new MenuItemImageLoader(); }
NodeLoader* newControlButtonLoader() { return new ControlButtonLoader(); }
NodeLoader* newMenuLoader() { return new MenuLoader(); }

}  // namespace engine
