// The ways out of the result dialogs: every one replaces the running scene with a map or a new
// game screen. When the screen asked for is not registered (a test, a tool without maps), the game
// screen beneath records the way out instead, so that the player is never left on a dead dialog.
#pragma once

namespace engine {
class Node;
}

// `from` is the dialog's parent (the game screen, usually), read before the dialog closes.
void leaveForLevelMap(engine::Node* from);
// The Up-mode map.
void leaveForUpMap(engine::Node* from);
// A new game screen for the stored level and mode; the map when it cannot be built.
void leaveForGame(engine::Node* from);
// "Next level": with `next` the frontier and no life left to play it, the map; otherwise `next`
// is stored as the current level and played, or, past the last level, the map.
void leaveForNextLevel(int next, engine::Node* from);

// The last level of the normal mode.
constexpr int kLastLevel = 440;
