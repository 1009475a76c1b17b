/*
 * Asks a screen by dynamic_cast what it offers; a null or unrelated screen gives null or no
 * refresh.
 */
#include "Classes/dialogs/ScreenHooks.h"

#include "engine/node/Node.h"

void refreshCoinLabel(engine::Node* screen) {
  if (auto* owner = dynamic_cast<CoinLabelScreen*>(screen)) owner->updateCoins();
}

LevelMapScreen* asLevelMap(engine::Node* screen) { return dynamic_cast<LevelMapScreen*>(screen); }
