// bubble-layout: draws a layout file as the game would at one window height, for the people who
// edit layout files.
//
//   bubble-layout FILE [--height H] [--out PNG] [--outline] [--assets DIR] [--lang en|zh]
//
// The file is read by the game's own layout reader over the built asset tree, button titles are
// localised as the screens do, and the picture is drawn by the renderer of the desktop back end
// (the one `bubble-sim screenshot` uses). --outline frames every bound member with its name. Texts
// that a screen fills in code stay as the file writes them. A bad file fails with the reader's
// reason.
#include <jansson.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Classes/services/LocalizedString.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/backends/sdl/SdlFonts.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/base/Director.h"
#include "engine/layout/LayoutBinding.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoader.h"
#include "engine/node/DrawNode.h"
#include "engine/node/Node.h"
#include "engine/platform/Device.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"

namespace {

using namespace engine;

struct Options {
  std::string file, out, assets, lang = "en";
  float height = 480;
  bool outline = false;
};

// Returns 2 as the exit status, so that a wrong command line can be told from a failed preview,
// which gives 1.
int usage(const char* message = nullptr) {
  if (message) std::fprintf(stderr, "bubble-layout: %s\n", message);
  std::fprintf(stderr,
               "usage: bubble-layout FILE [--height H] [--out PNG] [--outline] [--assets DIR] [--lang en|zh]\n"
               "  H is the visible design height, 480 to 700 on phones (default 480); PNG defaults to\n"
               "  <file name>-<H>.png in the current folder.\n");
  return 2;
}

// Walks the words once: the first one without a leading dash is the layout file, and a second such
// word is an error. When an option is repeated, the last value wins. On false, *error holds the
// reason and *o may already be partly filled.
bool parseOptions(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Holds i by reference, so taking a value also moves the main loop past it. The comma in the
    // return first stores the message and then yields false; the other error returns work the same
    // way.
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return *error = arg + " needs a value", false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--outline") {
      o->outline = true;
    } else if (arg == "--height") {
      if (!value(&v)) return false;
      char* end = nullptr;
      double h = std::strtod(v.c_str(), &end);
      // An end pointer still at the start means no number was read, and one short of the
      // terminator means trailing text, as in "480px". NaN needs the isfinite test, because both
      // range comparisons are false for it.
      if (end == v.c_str() || *end || !std::isfinite(h) || h < 100 || h > 4000) {
        return *error = "--height needs a number from 100 to 4000, not '" + v + "'", false;
      }
      o->height = static_cast<float>(h);
    } else if (arg == "--out") {
      if (!value(&o->out)) return false;
    } else if (arg == "--assets") {
      if (!value(&o->assets)) return false;
    } else if (arg == "--lang") {
      if (!value(&o->lang)) return false;
      if (o->lang != "en" && o->lang != "zh") return *error = "--lang must be en or zh", false;
    } else if (!arg.empty() && arg[0] == '-') {
      return *error = "unknown option " + arg, false;
    } else if (o->file.empty()) {
      o->file = arg;
    } else {
      return *error = "one layout file at a time", false;
    }
  }
  if (o->file.empty()) return *error = "no layout file given", false;
  return true;
}

// Goes two folders up from the executable and into "assets", so build/bin/bubble-layout finds
// build/assets. If the link cannot be read, the fallback is relative to the current folder.
std::string defaultAssetTree() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("build/assets") : (exe.parent_path().parent_path() / "assets").string();
}

// Accepts every member and handler name, as the screen the file belongs to would, and remembers
// the members for the outline.
class PreviewOwner : public Ref, public MemberVariableAssigner, public SelectorResolver {
 public:
  bool init() { return true; }
  // Members are kept in the order the reader reports them, which later decides their outline
  // colours. A null node is accepted but not recorded, so addOutlines can use each entry without a
  // check.
  bool onAssignMember(Ref*, const char* name, Node* node) override {
    if (node) members.emplace_back(name, node);
    return true;
  }
  // The handlers do nothing, since a still picture is never pressed.
  ControlHandler onResolveControlSelector(Ref*, const char*) override {
    return [](Ref*, ControlEvent) {};
  }
  MenuHandler onResolveMenuItemSelector(Ref*, const char*) override {
    return [](Ref*) {};
  }
  // Plain pointers that keep nothing alive: they are good only while preview() holds the node
  // tree.
  std::vector<std::pair<std::string, Node*>> members;
};

// The root's class is the screen's own (registered by the game); here it is a plain layer.
class PreviewLoader : public LayerLoader {};

// Reads only the "kind" of the top-level object. Malformed text, a missing kind or one that is not
// a string gives "", because the jansson calls used here accept null. The reader gets the same
// text afterwards and is the one to report what is wrong with it.
std::string rootKind(const std::string& text) {
  json_t* document = json_loads(text.c_str(), 0, nullptr);
  json_t* kind = json_object_get(document, "kind");
  std::string name = json_is_string(kind) ? json_string_value(kind) : "";
  // Frees the whole document, including kind, which is a borrowed reference; that is why the name
  // is copied out first.
  json_decref(document);
  return name;
}

// Treats each button's normal-state title as a key and replaces it with the text found for it,
// through the whole subtree. Run it once per tree: a second pass would look up the translated
// titles as keys. It must follow the language and search path setup in preview().
void localiseTitles(Node* node) {
  if (auto* button = dynamic_cast<ControlButton*>(node)) {
    std::string key = button->getTitleForState(ControlButton::State::Normal);
    if (!key.empty()) button->setTitleForState(LocalizedString(key.c_str(), nullptr), ControlButton::State::Normal);
  }
  for (Node* child : node->getChildren()) localiseTitles(child);
}

// Draws a frame and a name for each member on top of the scene, names (order 1001) above frames
// (1000). Boxes are measured once, during this call, so anything that moves or resizes a node has
// to happen before it.
void addOutlines(Node* scene, const std::vector<std::pair<std::string, Node*>>& members) {
  const Color4F colours[] = {{1, 0.2f, 0.6f, 1}, {0.1f, 0.8f, 1, 1}, {1, 0.85f, 0.1f, 1}, {0.4f, 1, 0.3f, 1}};
  auto* lines = DrawNode::create();
  scene->addChild(lines, 1000);
  int i = 0;
  for (const auto& [name, node] : members) {
    Color4F colour = colours[i++ % 4];
    Rect box = node->getBoundingBox();
    Node* parent = node->getParent();
    // A bounding box is in the parent's coordinates, so the parent converts it, not the node. Only
    // two opposite corners are converted; under a rotated parent the frame is therefore the
    // upright rectangle between them.
    Vec2 a = parent ? parent->convertToWorldSpace(box.origin) : box.origin;
    Vec2 b = parent ? parent->convertToWorldSpace({box.origin.x + box.size.width, box.origin.y + box.size.height})
                    : Vec2(box.origin.x + box.size.width, box.origin.y + box.size.height);
    // Both sides must be under 4 units to get a cross: a box of 100 by 0 is still drawn as a
    // frame.
    if (std::fabs(b.x - a.x) < 4 && std::fabs(b.y - a.y) < 4) {
      // An empty label or a bare node: a cross where it stands.
      lines->drawSegment({a.x - 4, a.y}, {a.x + 4, a.y}, 0.6f, colour);
      lines->drawSegment({a.x, a.y - 4}, {a.x, a.y + 4}, 0.6f, colour);
    } else {
      Vec2 corners[] = {a, {b.x, a.y}, b, {a.x, b.y}};
      lines->drawPolygon(corners, 4, Color4F{0, 0, 0, 0}, 0.6f, colour);
    }
    auto* label = Label::createWithSystemFont(name, "Helvetica", 8);
    label->setColor({static_cast<uint8_t>(colour.r * 255), static_cast<uint8_t>(colour.g * 255),
                     static_cast<uint8_t>(colour.b * 255)});
    label->setAnchorPoint({0, 1});
    // A mirrored parent can put b to the left of or below a, so min and max find the real top left
    // corner. With the anchor at the label's own top left, the name hangs just inside the frame.
    label->setPosition(std::min(a.x, b.x) + 1, std::max(a.y, b.y) - 1);
    scene->addChild(label, 1001);
  }
}

// Runs from file to picture in a fixed order: asset paths and language, window size, node tree,
// titles, outlines, drawing. Each failure prints its reason and returns 1 before any picture is
// saved.
int preview(const Options& options) {
  std::ifstream in(options.file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "bubble-layout: cannot read %s\n", options.file.c_str());
    return 1;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();

  auto* files = FileUtils::getInstance();
  files->setAssetRoot(options.assets.empty() ? defaultAssetTree() : options.assets);
  // English is added for both languages and comes last, so it serves as the fallback for what the
  // Chinese folder lacks.
  std::vector<std::string> paths{"./"};
  if (options.lang == "zh") paths.push_back("share/Localized_zh");
  paths.push_back("share/Localized_en");
  files->setSearchPaths(paths);
  if (files->isFileExist("fileLookup.plist")) files->loadFilenameLookupDictionaryFromFile("fileLookup.plist");
  setDeviceLanguage(options.lang);
  Director::getInstance().setDesignResolution(320, 480);
  Director::getInstance().setVisibleHeight(options.height);

  RefPtr<NodeLoaderLibrary> library(NodeLoaderLibrary::newDefaultNodeLoaderLibrary());
  std::string kind = rootKind(text);
  // Registers the plain layer only for a kind the library does not know, so that a standard root
  // keeps its own loader.
  if (!kind.empty() && !library->getNodeLoader(kind)) {
    RefPtr<NodeLoader> loader(makeAutoreleased<PreviewLoader>());
    library->registerNodeLoader(kind, loader.get());
  }
  RefPtr<LayoutReader> reader(LayoutReader::create(library.get()));
  RefPtr<PreviewOwner> owner(makeAutoreleased<PreviewOwner>());
  std::string name = std::filesystem::path(options.file).stem().string();
  std::string error;
  RefPtr<Node> root(reader->readNodeGraphFromString(text, name, owner.get(), &error));
  if (!root) {
    std::fprintf(stderr, "bubble-layout: %s: %s\n", options.file.c_str(), error.c_str());
    return 1;
  }
  localiseTitles(root.get());
  RefPtr<Scene> scene(Scene::create());
  scene->addChild(root.get());
  if (options.outline) addOutlines(scene.get(), owner->members);

  Size visible = Director::getInstance().getWinSize();
  // For example, Menu.json at height 568 gives Menu-568.png in the current folder.
  std::string out = options.out.empty() ? name + "-" + std::to_string(std::lround(options.height)) + ".png" : options.out;
  // Two pixels per design unit: a window of 320 by 480 gives a picture of 640 by 960.
  auto picture = SdlPlatform::openOffscreen(static_cast<int>(std::lround(visible.width * 2)),
                                            static_cast<int>(std::lround(visible.height * 2)), &error);
  if (!picture) {
    std::fprintf(stderr, "bubble-layout: %s\n", error.c_str());
    return 1;
  }
  picture->drawOffscreen(*scene, visible);
  if (!picture->savePng(out, &error)) {
    std::fprintf(stderr, "bubble-layout: %s\n", error.c_str());
    return 1;
  }
  std::printf("bubble-layout: %s at height %g -> %s (%d members)\n", options.file.c_str(), options.height,
              out.c_str(), static_cast<int>(owner->members.size()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, &options, &error)) return usage(error.c_str());
  engine::HeadlessPlatform platform(0);
  engine::setPlatform(&platform);
  // Labels are laid out with the fonts the picture is drawn with.
  static engine::SdlFonts fonts;
  // The lambda needs no capture because fonts is static, and for the same reason fonts outlives
  // the platform that keeps the measurer.
  platform.setTextMeasurer([](const std::string& text, const std::string& font, float size) {
    return fonts.measure(text, font, size);
  });
  int status = preview(options);
  // The director is reset while the platform is still set, and the platform pointer is cleared
  // before the local object it points to goes away.
  engine::Director::getInstance().reset();
  engine::setPlatform(nullptr);
  return status;
}
