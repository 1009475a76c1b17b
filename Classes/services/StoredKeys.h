// The rule of every key of the progress store: a fixed key's default and the values a sound store
// can hold, and the families numbered by a level or a kind ("score12"). The game reads each stored
// number through its key's rule and a progress import checks a file against the same rules, so
// that no value our own import would refuse is ever used, and no arithmetic on a stored value can
// overflow.
#pragma once
#include <climits>
#include <span>
#include <string>

struct FixedKey {
  const char* key;
  bool flag;
  int defaultValue;  // a flag's default as 0 or 1
  int low, high;
};

// Keys numbered by a level or a kind: "score%d", "lvs_%d", "unlimited_nav_%d"; their default is 0.
struct NumberedKey {
  const char* prefix;
  bool flag;
  int low, high;  // of the value
};

inline constexpr int kMaxLevelNumber = 100000;  // far beyond any stage table; keeps level keys sane
// Counts kept by the game (videos watched today, passes tried): far beyond any player's.
inline constexpr int kMaxStoredCount = 1000000;

std::span<const FixedKey> fixedKeys();
const FixedKey* fixedKey(const std::string& key);
// The numbered family of `key` when its number is a plain decimal from 1 to kMaxLevelNumber.
const NumberedKey* numberedKey(const std::string& key);
