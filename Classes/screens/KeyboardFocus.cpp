#include "Classes/screens/KeyboardFocus.h"

#include <cmath>
#include <vector>

#include "Classes/dialogs/BaseLayer.h"
#include "Classes/game/GameScene.h"
#include "Classes/screens/LsTouch.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/node/DrawNode.h"
#include "engine/ui/ControlButton.h"

using namespace engine;

namespace {

constexpr int kFrameZ = 100000;  // above every dialog and toast
constexpr float kFramePadding = 3;

WeakPtr<Node> focusedNode;
// The screen's focus while a dialog over it has the keys, for when the dialog goes.
WeakPtr<Node> screenFocus;
WeakPtr<DrawNode> frame;
RefPtr<EventListenerKeyboard> listener;

// A node under a hidden parent is not drawn even if its own flag is set, so the whole chain up to
// the root has to be visible.
bool shownOnScreen(const Node* node) {
  for (; node; node = node->getParent())
    if (!node->isVisible()) return false;
  return true;
}

// The node's rectangle in world (design) coordinates.
Rect worldRect(const Node* node) {
  Size size = node->getContentSize();
  // An icon with a display node is measured by that node, so the frame and the touch point match
  // what is drawn.
  if (auto* item = dynamic_cast<const LsTouch*>(node); item && item->getDisplay()) {
    node = item->getDisplay();
    size = node->getContentSize();
  }
  Vec2 a = node->convertToWorldSpace({0, 0}), b = node->convertToWorldSpace({size.width, size.height});
  // Taking minimum and absolute values keeps the size positive when a node is mirrored by a
  // negative scale.
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Vec2 centre(const Node* node) {
  Rect r = worldRect(node);
  return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

// Buttons and icons end the descent, so nothing nested in them becomes a separate stop. A disabled
// button is left out along with its children.
void collect(Node* node, std::vector<Node*>* out) {
  for (Node* child : node->getChildren()) {
    if (!child->isVisible()) continue;
    if (auto* button = dynamic_cast<ControlButton*>(child)) {
      if (button->isEnabled()) out->push_back(button);
      continue;
    }
    if (dynamic_cast<LsTouch*>(child)) {
      out->push_back(child);
      continue;
    }
    collect(child, out);
  }
}

// Where the keys act: the topmost dialog, else the screen; null on a game screen without one.
Node* focusRoot() {
  Scene* scene = Director::getInstance().getRunningScene();
  // While a scene change is pending there is no root, so keys cannot act on the screen that is
  // about to go.
  if (!scene || Director::getInstance().hasPendingScene()) return nullptr;
  if (BaseLayer* dialog = BaseLayer::topmostDialog(scene)) return dialog;
  Node* screen = scene->getChildrenCount() ? scene->getChildren().front() : nullptr;
  if (!screen || dynamic_cast<GameScene*>(screen)) return nullptr;
  return screen;
}

std::vector<Node*> candidates(Node* root) {
  std::vector<Node*> all, onScreen;
  collect(root, &all);
  Size window = Director::getInstance().getWinSize();
  for (Node* node : all) {
    Vec2 c = centre(node);
    // Judging by the centre drops nodes that lie mostly outside the window, such as icons on
    // another page.
    if (c.x >= 0 && c.x <= window.width && c.y >= 0 && c.y <= window.height) onScreen.push_back(node);
  }
  return onScreen;
}

// Where the focus starts: the first level icon in reading order (top to bottom, then left to
// right) when the screen has icons, else the largest button, which is the main action of a
// dialog ("Play", "Next level") more often than not.
Node* first(const std::vector<Node*>& nodes) {
  bool icons = false;
  for (Node* n : nodes) icons |= dynamic_cast<LsTouch*>(n) != nullptr;
  // By its own size: a dialog popping in draws every button at nearly nothing at first.
  auto area = [](Node* n) {
    Size size = n->getContentSize();
    return size.width * size.height;
  };
  Node* best = nullptr;
  for (Node* n : nodes) {
    if (icons && !dynamic_cast<LsTouch*>(n)) continue;
    if (!best) {
      best = n;
      continue;
    }
    Vec2 a = centre(n), b = centre(best);
    bool earlier = a.y > b.y + 8 || (std::fabs(a.y - b.y) <= 8 && a.x < b.x);
    if (icons ? earlier : area(n) > area(best) + 1 || (std::fabs(area(n) - area(best)) <= 1 && earlier)) best = n;
  }
  return best;
}

// The nearest node that way: distance along the arrow, with sideways distance counting double.
Node* next(const std::vector<Node*>& nodes, Node* from, Vec2 way) {
  Vec2 origin = centre(from);
  Node* best = nullptr;
  float bestScore = 0;
  for (Node* n : nodes) {
    if (n == from) continue;
    Vec2 d = centre(n) - origin;
    float along = d.x * way.x + d.y * way.y;
    // Nodes behind the origin, or level with it across the arrow, are no candidates; the margin of
    // 1 absorbs rounding.
    if (along <= 1) continue;
    float across = std::fabs(d.x * way.y - d.y * way.x);
    // For the right arrow, a node 100 straight ahead scores 100, while one 50 ahead and 40 to the
    // side scores 50 + 80 = 130 and loses. On a tie the node collected first stays.
    float score = along + 2 * across;
    if (!best || score < bestScore) best = n, bestScore = score;
  }
  return best;
}

bool within(const Node* node, const Node* root) {
  for (; node; node = node->getParent())
    if (node == root) return true;
  return false;
}

bool inDialog(const Node* node) {
  for (; node; node = node->getParent())
    if (dynamic_cast<const BaseLayer*>(node)) return true;
  return false;
}

// The focus stays where the keys act. Once the keys are in use, a dialog that opens over the
// focused screen takes the focus onto its main button (a frame left on the icon beneath would
// sit over the dialog and Enter would press nothing), and the screen gets its own focus back
// when the dialog goes.
void followRoot() {
  Node* root = focusRoot();
  Node* node = focusedNode.get();
  if (!root || (node && within(node, root))) return;
  if (!node && !screenFocus.get()) return;  // the keys have not moved the focus on this screen
  if (Node* kept = screenFocus.get(); kept && within(kept, root)) {
    focusedNode = kept;
    screenFocus = WeakPtr<Node>();
    return;
  }
  if (!dynamic_cast<BaseLayer*>(root)) {
    focusedNode = WeakPtr<Node>();
    return;
  }
  if (node && !screenFocus.get() && !inDialog(node)) screenFocus = node;
  focusedNode = first(candidates(root));
}

void drawFrame() {
  Scene* scene = Director::getInstance().getRunningScene();
  followRoot();
  Node* node = focusedNode.get();
  DrawNode* box = frame.get();
  if (!scene) return;
  if (!box || box->getParent() != scene) {
    box = DrawNode::create();
    scene->addChild(box, kFrameZ);
    frame = box;
    // Follows the focused node as it moves (a dialog popping in) and goes when it does.
    box->schedule([](float) { drawFrame(); }, 0, "follow");
  }
  box->clear();
  Node* root = focusRoot();
  if (!node || !shownOnScreen(node) || root == nullptr || !within(node, root)) {
    box->setVisible(false);
    return;
  }
  Rect r = worldRect(node);
  float x0 = r.minX() - kFramePadding, y0 = r.minY() - kFramePadding;
  float x1 = r.maxX() + kFramePadding, y1 = r.maxY() + kFramePadding;
  Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  box->drawPolygon(corners, 4, {0, 0, 0, 0}, 2, {1, 0.85f, 0.1f, 1});
  box->setVisible(true);
}

void swipe(float dx) {
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  // A made-up touch must not mix with a real finger's touch that is still in progress.
  if (dispatcher.isTouchActive()) return;
  Size window = Director::getInstance().getWinSize();
  Vec2 from(window.width / 2 - dx / 2, window.height / 2), to(window.width / 2 + dx / 2, window.height / 2);
  dispatcher.dispatchTouch(EventDispatcher::TouchPhase::Began, from);
  dispatcher.dispatchTouch(EventDispatcher::TouchPhase::Moved, to);
  dispatcher.dispatchTouch(EventDispatcher::TouchPhase::Ended, to);
}

// Enter and Space press on their release, and only where they went down: pressed on the key's
// way down, a button that closes a dialog over the game would uncover the board before the game
// screen hears the same key, which would then fire a shot.
WeakPtr<Node> pressedIn;

void onKey(KeyCode key, bool pressed) {
  Node* root = focusRoot();
  bool confirm = key == KeyCode::Enter || key == KeyCode::Space;
  if (confirm) {
    Node* began = pressedIn.get();
    pressedIn = pressed ? WeakPtr<Node>(root) : WeakPtr<Node>();
    if (pressed || !root || began != root) return;
  } else if (!pressed) {
    return;
  }
  if (!root) return;
  followRoot();
  std::vector<Node*> nodes = candidates(root);
  Node* current = focusedNode.get();
  bool valid = false;
  for (Node* n : nodes) valid |= n == current;
  if (!valid) current = nullptr;
  Vec2 way;
  switch (key) {
    case KeyCode::Left: way = {-1, 0}; break;
    case KeyCode::Right: way = {1, 0}; break;
    case KeyCode::Up: way = {0, 1}; break;
    case KeyCode::Down: way = {0, -1}; break;
    case KeyCode::Enter:
    case KeyCode::Space: {
      if (!current) {
        // Nothing framed yet: the first press shows what the next one would press.
        focusedNode = first(nodes);
        drawFrame();
        return;
      }
      auto& dispatcher = Director::getInstance().getEventDispatcher();
      if (dispatcher.isTouchActive()) break;
      Vec2 at = centre(current);
      dispatcher.dispatchTouch(EventDispatcher::TouchPhase::Began, at);
      dispatcher.dispatchTouch(EventDispatcher::TouchPhase::Ended, at);
      drawFrame();
      return;
    }
    default: return;
  }
  if (way.x == 0 && way.y == 0) return;
  if (!current) {
    focusedNode = first(nodes);
  } else if (Node* n = next(nodes, current, way)) {
    focusedNode = n;
  } else if (way.x != 0 && !dynamic_cast<BaseLayer*>(root)) {
    swipe(-way.x * 200);  // a swipe to the left shows the page on the right
    focusedNode = WeakPtr<Node>();
  }
  drawFrame();
}

}  // namespace

void KeyboardFocus::install() {
  auto& dispatcher = Director::getInstance().getEventDispatcher();
  if (listener) dispatcher.removeEventListener(listener.get());
  listener.reset(EventListenerKeyboard::create());
  listener->onKeyPressed = [](KeyCode key, Event*) { onKey(key, true); };
  listener->onKeyReleased = [](KeyCode key, Event*) { onKey(key, false); };
  dispatcher.addEventListenerWithFixedPriority(listener.get(), 1);
}

Node* KeyboardFocus::focused() { return focusedNode.get(); }
