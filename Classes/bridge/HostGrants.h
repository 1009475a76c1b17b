// Coins that the host grants once per key of its own choosing. The flags live in the key-value
// store under "grant." + key, apart from the progress store's keys, so that a host key such as
// "coins" marks a grant and never overwrites the player's progress.
#pragma once
#include <string>

inline constexpr const char* kHostGrantKeyPrefix = "grant.";

// Adds `coins` unless the key has been granted before; true when it credited them. A credit below
// 0 is refused (logged, the key stays ungranted).
bool grantCoinsOnce(const std::string& key, int coins);
// A credit of coins from the host (a purchase, a rewarded video): refused with a log line when it
// is below 0, which would take the balance below 0. True when it credited them.
bool creditHostCoins(int coins, const char* from);
