// Loaders of the kinds that show things: colour layers, sprites, labels, scroll views, particles.
#include "engine/layout/BuiltInLoaders.h"
#include "engine/layout/NodeLoader.h"
#include "engine/node/LayerColor.h"
#include "engine/node/ParticleSystem.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

// Opaque white unless the entry says otherwise: "color" is the fill, "opacity" its alpha.
class LayerColorLoader : public LayerLoader {
 public:
  Node* createNode() override { return LayerColor::create(Color4B{255, 255, 255, 255}); }
};

class SpriteLoader : public NodeLoader {
 public:
  // The picture is read at creation, so the sprite starts with its frame. An absent name and a
  // picture that cannot be found both give an empty sprite instead of null, so the node still
  // exists for its other properties.
  Node* createNodeForEntry(LayoutProperties& properties) override {
    std::string picture;
    if (!properties.getString("picture", &picture)) return Sprite::create();
    SpriteFrame* frame = findPicture(picture);
    return frame ? Sprite::createWithSpriteFrame(frame) : Sprite::create();
  }
  void readProperties(Node* node, LayoutProperties& properties) override {
    NodeLoader::readProperties(node, properties);
    auto* sprite = dynamic_cast<Sprite*>(node);
    // Fails the entry when the node is not a Sprite; the general properties have been applied by
    // then.
    if (!sprite) return properties.fail("its loader made no Sprite");
    bool flag;
    if (properties.getBool("flippedX", &flag)) sprite->setFlippedX(flag);
    if (properties.getBool("flippedY", &flag)) sprite->setFlippedY(flag);
  }
};

// The order here is also the order in readChoice's message: an unknown word is reported as "must
// be one of left, center, right".
const std::vector<std::pair<const char*, TextAlign>> kAlignments = {
    {"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}};
const std::vector<std::pair<const char*, TextVAlign>> kVerticalAlignments = {
    {"top", TextVAlign::Top}, {"center", TextVAlign::Center}, {"bottom", TextVAlign::Bottom}};

class LabelLoader : public NodeLoader {
 public:
  // The font type decides which Label factory is used, so text and font are read here and not in
  // readProperties.
  Node* createNodeForEntry(LayoutProperties& properties) override {
    std::string text;
    // The result is ignored on purpose: without "text" the label starts empty.
    properties.getString("text", &text);
    FontSpec font;
    // Without a "font" object the FontSpec defaults stand, giving a 12-point Helvetica system
    // font. Null is returned only for a malformed font, whose error readFont has already recorded.
    if (!readFont(properties, "font", true, &font)) return nullptr;
    switch (font.type) {
      case FontSpec::Type::System:
        return Label::createWithSystemFont(text, font.name, font.size);
      case FontSpec::Type::BitmapFont:
        return Label::createWithBMFont(font.file, text);
      case FontSpec::Type::CharMap: {
        // This factory takes no text, so the string is set afterwards, and only if a label was
        // made.
        Label* label = Label::createWithCharMap(font.file, font.glyphWidth, font.glyphHeight, font.startChar);
        if (label) label->setString(text);
        return label;
      }
    }
    // Every font type returns inside the switch; this line gives the function a result on the
    // remaining path.
    return nullptr;
  }
  void readProperties(Node* node, LayoutProperties& properties) override {
    // Checked before the general properties are read, so an entry with "size" is refused before
    // anything is applied to the label.
    if (properties.has("size"))
      return properties.fail("size", "comes from the text; use \"dimensions\" for a text box");
    NodeLoader::readProperties(node, properties);
    auto* label = dynamic_cast<Label*>(node);
    if (!label) return properties.fail("its loader made no Label");
    TextAlign align;
    // An unknown word records an error and leaves the label's alignment alone, but reading goes on
    // to the next property.
    if (readChoice(properties, "alignment", kAlignments, &align)) label->setHorizontalAlignment(align);
    TextVAlign valign;
    if (readChoice(properties, "verticalAlignment", kVerticalAlignments, &valign))
      label->setVerticalAlignment(valign);
    Size dimensions;
    if (properties.getSize("dimensions", &dimensions)) label->setDimensions(dimensions);
    float width;
    if (properties.getFloat("maxLineWidth", &width)) {
      // Zero is accepted; only a negative width is an error, and the label then keeps its former
      // limit.
      if (width < 0) return properties.fail("maxLineWidth", "must not be negative");
      label->setMaxLineWidth(width);
    }
  }
};

// "size" is the view; "children" go into the container, whose size is "containerSize".
class ScrollViewLoader : public LayerLoader {
 public:
  Node* createNode() override { return ScrollView::create(); }
  void readProperties(Node* node, LayoutProperties& properties) override {
    NodeLoader::readProperties(node, properties);
    auto* view = dynamic_cast<ScrollView*>(node);
    if (!view) return properties.fail("its loader made no ScrollView");
    Size size;
    if (properties.getSize("containerSize", &size)) view->setContainerSize(size);
    // Uninitialised until readChoice succeeds, so it must be used only inside the branch below.
    ScrollView::Direction direction;
    if (readChoice(properties, "direction",
                   {{"none", ScrollView::Direction::None},
                    {"horizontal", ScrollView::Direction::Horizontal},
                    {"vertical", ScrollView::Direction::Vertical},
                    {"both", ScrollView::Direction::Both}},
                   &direction)) {
      view->setDirection(direction);
    }
    bool flag;
    if (properties.getBool("bounceable", &flag)) view->setBounceable(flag);
    if (properties.getBool("clippingToBounds", &flag)) view->setClippingToBounds(flag);
    if (properties.getBool("touchEnabled", &flag)) view->setTouchEnabled(flag);
    if (properties.getBool("swallowTouches", &flag)) view->setSwallowTouches(flag);
  }
  // Sends the entry's children into the scroll view's container. If the node is no ScrollView or
  // has no container, the children go directly under the node.
  Node* parentForChildren(Node* node) override {
    auto* view = dynamic_cast<ScrollView*>(node);
    return view && view->getContainer() ? view->getContainer() : node;
  }
};

// A missing or malformed effect file leaves an idle system in its place (the miss is logged), as a
// missing picture leaves an empty sprite.
class ParticleSystemLoader : public NodeLoader {
 public:
  // A missing "file" property is an error and gives null, while a file that cannot be loaded still
  // gives a node, so the rest of the layout is unaffected.
  Node* createNodeForEntry(LayoutProperties& properties) override {
    std::string file;
    if (!properties.getString("file", &file)) {
      // The test keeps an error that getString has already recorded from being followed by "is
      // required", which would misstate the cause.
      if (!properties.failed()) properties.fail("file", "is required");
      return nullptr;
    }
    if (ParticleSystem* system = ParticleSystem::create(file)) return system;
    // Built from a default configuration and stopped at once, so that it does not go on emitting
    // in place of the intended effect.
    ParticleSystem* idle = ParticleSystem::createWithConfig(ParticleConfig());
    if (idle) idle->stopSystem();
    return idle;
  }
  void readProperties(Node* node, LayoutProperties& properties) override {
    NodeLoader::readProperties(node, properties);
    auto* system = dynamic_cast<ParticleSystem*>(node);
    if (!system) return properties.fail("its loader made no ParticleSystem");
    bool flag;
    // Set only when the entry has the flag; a system without it keeps its own setting.
    if (properties.getBool("autoRemoveOnFinish", &flag)) system->setAutoRemoveOnFinish(flag);
  }
};

}  // namespace

// Each call makes a separate loader, and the caller takes over its first reference.
NodeLoader* newLayerColorLoader() { return new LayerColorLoader(); }
NodeLoader* newSpriteLoader() { return new SpriteLoader(); }
NodeLoader* newLabelLoader() { return new LabelLoader(); }
NodeLoader* newScrollViewLoader() { return new ScrollViewLoader(); }
NodeLoader* newParticleSystemLoader() { return new ParticleSystemLoader(); }

}  // namespace engine
