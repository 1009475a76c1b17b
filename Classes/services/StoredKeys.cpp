/*
 * Two constant tables hold the rules of the progress keys, and the lookups below read them.
 * fixedKey matches whole names, while numberedKey splits a key into a known prefix and a plain
 * decimal. The pointers returned lead into the tables, so they last for the whole process; null
 * means that no rule fits the key.
 */
#include "Classes/services/StoredKeys.h"

#include <cstdlib>
#include <cstring>

namespace {

// Every fixed progress key with its default and the values a sound store can hold.
constexpr FixedKey kFixedKeys[] = {
    {"life", false, 5, 0, 5},
    {"lst", false, 0, 0, INT_MAX},
    {"coins", false, 50, 0, INT_MAX},
    {"level", false, 1, 1, kMaxLevelNumber},
    {"ml", false, 1, 1, kMaxLevelNumber},
    {"mode", false, 0, 0, 1},
    {"upl", false, 1, 1, 2 * kMaxLevelNumber},  // the ladder stops at twice the frontier
    {"upstatus", false, 1, 0, 2},
    {"updiff", false, 0, -4, 0},
    {"utl", false, -1, -1, kMaxLevelNumber},
    {"adr", true, 0, 0, 1},
    {"ckn", false, 0, 0, INT_MAX},
    {"hpnt", true, 0, 0, 1},
    {"try_nav_t", false, 0, 0, kMaxStoredCount},
    {"adt", false, 0, 0, INT_MAX},
    {"trt", false, 0, 0, kMaxStoredCount},
    {"music", true, 1, 0, 1},
    {"sound", true, 1, 0, 1},
    {"notify", true, 1, 0, 1},
};

constexpr NumberedKey kNumberedKeys[] = {
    {"score", false, 0, INT_MAX},
    {"lvs_", true, 0, 1},
    {"unlimited_nav_", false, INT_MIN, INT_MAX},  // a purchase time, before 1970 on a clock set back
};

}  // namespace

std::span<const FixedKey> fixedKeys() { return kFixedKeys; }

const FixedKey* fixedKey(const std::string& key) {
  for (const auto& k : kFixedKeys)
    if (key == k.key) return &k;
  return nullptr;
}

const NumberedKey* numberedKey(const std::string& key) {
  for (const auto& k : kNumberedKeys) {
    size_t length = std::strlen(k.prefix);
    if (key.compare(0, length, k.prefix) != 0) continue;
    std::string digits = key.substr(length);
    // Six digits reach 999999 at most, so atoi below cannot overflow. Refusing a leading zero
    // leaves each level one spelling: "score12" matches, "score012" and "score0" do not.
    if (digits.empty() || digits.size() > 6 || digits[0] == '0') return nullptr;
    for (char c : digits)
      if (c < '0' || c > '9') return nullptr;
    int number = std::atoi(digits.c_str());
    // 100000 passes; 100001 also has six digits and is refused only here.
    return number >= 1 && number <= kMaxLevelNumber ? &k : nullptr;
  }
  return nullptr;
}

