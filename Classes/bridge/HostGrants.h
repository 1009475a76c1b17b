// Coins that the host grants once per key of its own choosing. The flags live in the key-value
// store under "grant." + key, apart from the progress store's keys, so that a host key such as
// "coins" marks a grant and never overwrites the player's progress.
#pragma once
#include <string>

inline constexpr const char* kHostGrantKeyPrefix = "grant.";

// Adds `coins` unless the key has been granted before; true when it credited them.
bool grantCoinsOnce(const std::string& key, int coins);
