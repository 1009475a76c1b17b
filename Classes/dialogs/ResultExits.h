// The ways out of the result dialogs: every one replaces the running scene with a map or a new
// game screen. When the screen asked for is not registered (a test, a tool without maps), the game
// screen the dialog was opened over records the way out instead, so that the player is never left
// on a dead dialog.
#pragma once

class GameDialogHost;

// `from` is the game screen the dialog was handed (null when none), read before the dialog closes.
void leaveForLevelMap(GameDialogHost* from);
// The Up-mode map.
void leaveForUpMap(GameDialogHost* from);
// A new game screen for the stored level and mode; the map when it cannot be built.
void leaveForGame(GameDialogHost* from);
// "Next level": with `next` the frontier and no life left to play it, the map; otherwise `next`
// is stored as the current level and played, or, past the last level, the map.
void leaveForNextLevel(int next, GameDialogHost* from);

// The last level of the normal mode.
constexpr int kLastLevel = 440;
