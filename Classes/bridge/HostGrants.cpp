/*
 * Credits coins once per key: a stored flag is checked first and set after the coins are added, so
 * a repeated key changes nothing.
 */
#include "Classes/bridge/HostGrants.h"

#include "Classes/services/GameData.h"
#include "engine/storage/UserDefault.h"

bool grantCoinsOnce(const std::string& key, int coins) {
  auto* store = engine::UserDefault::getInstance();
  std::string flag = kHostGrantKeyPrefix + key;
  if (store->getBoolForKey(flag.c_str(), false)) return false;
  GameData::getInstance()->addCoinsCount(coins);
  store->setBoolForKey(flag.c_str(), true);
  return true;
}
