// What a dialog may ask of the screen beneath it without knowing which screen that is: the maps
// (and whatever else shows the balance) refresh their coin label, the level map hides its shop.
#pragma once

namespace engine {
class Node;
}

class CoinLabelScreen {
 public:
  virtual ~CoinLabelScreen() = default;
  virtual void updateCoins() = 0;
};

class LevelMapScreen : public CoinLabelScreen {
 public:
  virtual void removeNavShopIcon() = 0;
};

// Refreshes the coin label of `screen` when it shows one.
void refreshCoinLabel(engine::Node* screen);
// `screen` as the level map, or null.
LevelMapScreen* asLevelMap(engine::Node* screen);
