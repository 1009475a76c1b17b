// What both win dialogs do alike: light a star of their star layer, and pay the reward of a
// level's first successful share.
#pragma once

namespace engine {
class Node;
}
class GameDialogHost;

constexpr int kShareCoins = 3;

// Star `index` of `starLayer` takes the earned frame, sparkles and plays `sound` when effects are
// on; false (nothing done) when there is no such star.
bool lightWinStar(engine::Node* starLayer, int index, const char* sound);
// A share result: code 200 for a level not shared yet pays kShareCoins, marks the level shared and
// refreshes the coins of the game screen `game` (when there is one); true when it paid.
bool payShareReward(int code, int level, GameDialogHost* game);
