#include "Classes/services/GameData.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <set>

#include "Classes/services/StoredKeys.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/platform/Platform.h"
#include "engine/storage/UserDefault.h"

namespace {

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

// Every stored number is read through its key's rule: a value outside it (a damaged or edited
// store) reads as the default, said once per key in the log.
int getIntOr(const char* key, int def) {
  int value = store()->getIntegerForKey(key, def);
  int low = INT_MIN, high = INT_MAX;
  if (const FixedKey* fixed = fixedKey(key)) {
    low = fixed->low, high = fixed->high;
  } else if (const NumberedKey* numbered = numberedKey(key)) {
    low = numbered->low, high = numbered->high;
  }
  if (value >= low && value <= high) return value;
  static std::set<std::string> reported;
  if (reported.insert(key).second)
    engine::logSystem("GameData", "the stored %s is outside %d..%d: it reads as %d", key, low, high, def);
  return def;
}
void setIntKey(const char* key, int value) { store()->setIntegerForKey(key, value); }
bool getFlag(const char* key, bool def) { return store()->getBoolForKey(key, def); }
void setFlag(const char* key, bool value) { store()->setBoolForKey(key, value); }

std::string keyFor(const char* format, int number) {
  char key[64];
  std::snprintf(key, sizeof key, format, number);
  return key;
}

// Additions saturate: a balance near the limit must not wrap into a negative one.
int saturatingAdd(int a, int b) {
  long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

struct Watcher {
  engine::WeakPtr<engine::Node> owner;
  std::function<void()> refresh;
};
std::vector<Watcher>& watchers() {
  static std::vector<Watcher> list;
  return list;
}

void coinsOrLivesChanged() {
  static bool running = false;
  if (running) return;  // a refresh that changed them anyway: the watchers read the latest values
  running = true;
  std::erase_if(watchers(), [](const Watcher& w) { return !w.owner.get(); });
  std::vector<Watcher> now = watchers();  // a refresh may register or drop owners
  for (const Watcher& w : now) {
    engine::Node* owner = w.owner.get();
    if (owner && owner->isRunning()) w.refresh();
  }
  running = false;
}

}  // namespace

// A threshold counts as reached when equalled, and the highest is tested first: with 100, 200 and
// 300, a score of 200 gives 2 and 99 gives 0.
int starsForScore(int32_t score, const StageInfo& stage) {
  if (score >= stage.threestar) return 3;
  if (score >= stage.twostar) return 2;
  if (score >= stage.onestar) return 1;
  return 0;
}

GameData* GameData::getInstance() {
  static GameData* instance = new GameData();  // lives for the process
  return instance;
}

int GameData::now() { return static_cast<int>(static_cast<int32_t>(engine::getPlatform().wallClockSeconds())); }

int GameData::getInt(const std::string& key) { return getIntOr(key.c_str(), 0); }
void GameData::setInt(const std::string& key, int value) { setIntKey(key.c_str(), value); }

int GameData::getLifeCount() { return getIntOr("life", kMaxLives); }

void GameData::setLifeCount(int count) {
  int stored = getLifeCount();
  int lives = std::clamp(count, 0, kMaxLives);
  // The clock starts the moment the count drops below five.
  if (stored == kMaxLives && lives != kMaxLives) setLifeShortageTime(now());
  setIntKey("life", lives);
  coinsOrLivesChanged();
}

void GameData::addLifeCount(int delta) { setLifeCount(saturatingAdd(getLifeCount(), delta)); }

void GameData::updateLifeCount() {
  if (getLifeCount() >= kMaxLives) return;
  int current = now();
  long long elapsed = static_cast<long long>(current) - getLifeShortageTime();
  // The device clock reads earlier than the stored start: it went back, and may come forward again.
  // Keeping the start means that the round trip earns nothing that the real time did not.
  if (elapsed < 0) return;
  long long gained = elapsed / kLifeInterval;
  addLifeCount(gained > INT_MAX ? INT_MAX : static_cast<int>(gained));
  setLifeShortageTime(static_cast<int>(current - (elapsed - gained * kLifeInterval)));
}

int GameData::getLifeShortageTime() { return getIntOr("lst", 0); }
void GameData::setLifeShortageTime(int time) { setIntKey("lst", time); }

int GameData::getCoinsCount() { return getIntOr("coins", 50); }
// A balance is never below 0: a price a caller did not check against it takes what there is.
void GameData::setCoinsCount(int coins) {
  setIntKey("coins", coins < 0 ? 0 : coins);
  coinsOrLivesChanged();
}

void GameData::watchCoinsAndLives(engine::Node* owner, std::function<void()> refresh) {
  if (owner && refresh) watchers().push_back({engine::WeakPtr<engine::Node>(owner), std::move(refresh)});
}
void GameData::addCoinsCount(int delta) { setCoinsCount(saturatingAdd(getCoinsCount(), delta)); }

int GameData::getCurrentLevel() { return getIntOr("level", 1); }
void GameData::setCurrentLevel(int level) { setIntKey("level", level); }
int GameData::getMaxLevel() { return getIntOr("ml", 1); }
void GameData::setMaxLevel(int level) { setIntKey("ml", level); }
int GameData::getLevelMaxScore(int level) { return getIntOr(keyFor("score%d", level).c_str(), 0); }
void GameData::setLevelMaxScore(int level, int score) { setIntKey(keyFor("score%d", level).c_str(), score); }
int GameData::getCurrentMode() { return getIntOr("mode", 0); }
void GameData::setCurrentMode(int mode) { setIntKey("mode", mode); }

int GameData::getUpLevel() { return getIntOr("upl", 1); }
void GameData::setUpLevel(int level) {
  if (level > 0) setIntKey("upl", level);
}
int GameData::getUpStatus() { return getIntOr("upstatus", 1); }
void GameData::setUpStatus(int status) { setIntKey("upstatus", status); }
int GameData::getUpDiff() { return getIntOr("updiff", 0); }
void GameData::setUpDiff(int diff) { setIntKey("updiff", diff); }
int GameData::getUpCurrentLevelTmp() { return getIntOr("utl", -1); }
void GameData::setUpCurrentLevelTmp(int position) { setIntKey("utl", position); }

bool GameData::isLevelShared(int level) { return getFlag(keyFor("lvs_%d", level).c_str(), false); }
void GameData::setIsLevelShared(int level, bool shared) { setFlag(keyFor("lvs_%d", level).c_str(), shared); }
bool GameData::isAdRemoved() { return getFlag("adr", false); }
void GameData::setAdRemoved(bool removed) { setFlag("adr", removed); }
int GameData::getLastCheckinTimeNew() { return getIntOr("ckn", 0); }
void GameData::setLastCheckinTimeNew(int time) { setIntKey("ckn", time); }

bool GameData::hasPermNavTool() { return getFlag("hpnt", false); }
void GameData::setHasPermNavTool(bool owned) { setFlag("hpnt", owned); }
int GameData::getTryNavTimes() { return getIntOr("try_nav_t", 0); }
void GameData::setTryNavTimes(int times) { setIntKey("try_nav_t", times); }
// Reads the key that setBuyUnlimitedNavTime() writes, despite the differing names.
int GameData::getBuyUnlimitedLifeTime(int kind) { return getIntOr(keyFor("unlimited_nav_%d", kind).c_str(), 0); }
void GameData::setBuyUnlimitedNavTime(int kind, int time) {
  setIntKey(keyFor("unlimited_nav_%d", kind).c_str(), time);
}
// Works from the purchase time of kind 1: bought at 1000 and asked at 2000, it gives 1000 + 86400
// - 2000 = 85400. Asking can also write, because a clock found behind the purchase moves the
// stored time.
int GameData::getUnlimitedLeftTime() {
  int bought = getBuyUnlimitedLifeTime(1);
  int current = now();
  if (bought != 0 && current < bought) {
    // The clock went back before the purchase: the pass counts from now, so that it never runs for
    // the whole jump back on top of its 24 hours (nor for decades when the clock reads 1969).
    setBuyUnlimitedNavTime(1, current);
    bought = current;
  }
  long long left = static_cast<long long>(bought) + kPassSeconds - current;
  // A stored 0 is "never bought", even while the clock reads the first day of 1970 or before.
  if (bought == 0 && left > 0) left = 0;
  // An expired pass gives an ever lower negative number, held at INT_MIN so that the cast cannot
  // turn it positive.
  return left < INT_MIN ? INT_MIN : left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

bool GameData::isUnlimitedNavState() { return getUnlimitedLeftTime() > 0; }

int GameData::getLastShowAdTime() { return getIntOr("adt", 0); }
void GameData::setLastShowAdTime(int time) { setIntKey("adt", time); }
int GameData::getTodayRewardTimes() { return getIntOr("trt", 0); }
void GameData::setTodayRewardTimes(int times) { setIntKey("trt", times); }

bool GameData::isMusicOn() { return getFlag("music", true); }
void GameData::setMusicOn(bool on) { setFlag("music", on); }
bool GameData::isSoundOn() { return getFlag("sound", true); }
void GameData::setSoundOn(bool on) { setFlag("sound", on); }
bool GameData::isNotify() { return getFlag("notify", true); }
void GameData::setNotify(bool on) { setFlag("notify", on); }

int GameData::getOwnTotalStarsCount() {
  int count = static_cast<int>(stages_.size());
  // An empty table gives last = -1, so the loop does not run and the total is 0.
  int last = count - 1 < 440 ? count - 1 : 440;
  int stars = 0;
  for (int i = 1; i <= last; ++i) {
    if (StageInfo* stage = getStage(i)) stars += starsForScore(getLevelMaxScore(i), *stage);
  }
  return stars;
}

// The table keeps ownership. Rows are allocated one by one, so a pointer survives later addStage()
// calls but not clearStages().
StageInfo* GameData::getStage(int position) const {
  if (position < 0 || static_cast<size_t>(position) >= stages_.size()) return nullptr;
  return stages_[static_cast<size_t>(position)].get();
}

// The row is copied and takes the next position, so rows go in by level order, starting with the
// unplayed row 0.
void GameData::addStage(const StageInfo& stage) { stages_.push_back(std::make_unique<StageInfo>(stage)); }
