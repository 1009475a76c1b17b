/*
 * Adds host credits to the player's coins; grantCoinsOnce goes through creditHostCoins, so both
 * refuse negative amounts alike.
 */
#include "Classes/bridge/HostGrants.h"

#include "Classes/services/GameData.h"
#include "engine/base/Log.h"
#include "engine/storage/UserDefault.h"

bool creditHostCoins(int coins, const char* from) {
  if (coins < 0) {
    engine::logSystem("main", "%s(%d): a credit below 0 is refused, the coins stay as they are", from, coins);
    return false;
  }
  GameData::getInstance()->addCoinsCount(coins);
  return true;
}

bool grantCoinsOnce(const std::string& key, int coins) {
  auto* store = engine::UserDefault::getInstance();
  std::string flag = kHostGrantKeyPrefix + key;
  if (store->getBoolForKey(flag.c_str(), false)) return false;
  // A grant of 0 coins passes this check and uses up its key too.
  if (!creditHostCoins(coins, "awardApkCoins")) return false;
  store->setBoolForKey(flag.c_str(), true);
  return true;
}
