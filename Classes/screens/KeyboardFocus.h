// Moving through the screens and dialogs without a mouse: the arrows move a visible focus frame
// between the buttons (and the level map's icons) of the topmost dialog, or of the screen when
// no dialog is open; Enter or Space presses the focused one through the ordinary touch dispatch
// when it is let go on the screen or dialog it went down on, so it behaves exactly like a tap (with nothing focused, it frames the first one). A dialog that
// opens over a focused screen takes the focus onto its main button and gives it back to the
// screen when it goes. On the game screen without a dialog the keys belong to the
// game (aiming), so the focus stays away. Left or right with nothing further that way turns the
// screen's page, as a swipe does.
#pragma once

namespace engine {
class Node;
}

class KeyboardFocus {
 public:
  // Listens for the keys from now on; again after the director has been reset.
  static void install();
  // The node that has the focus now, or null.
  static engine::Node* focused();
};
