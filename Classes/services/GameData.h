// The player's progress and settings. Every value lives in the engine's key-value store and is
// read and written there on every call, so screens never disagree and nothing needs flushing.
// The only thing held in memory is the stage table, loaded once per process.
// Main thread only; the singleton lives for the process.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/services/StageInfo.h"

namespace engine {
class Node;
}

class GameData {
 public:
  static GameData* getInstance();

  int getInt(const std::string& key);
  void setInt(const std::string& key, int value);

  // Lives (0 to 5) and the lives clock: one life comes back every kLifeInterval seconds.
  static constexpr int kMaxLives = 5;
  static constexpr int kLifeInterval = 1500;
  int getLifeCount();
  void setLifeCount(int count);
  void addLifeCount(int delta);
  void updateLifeCount();
  int getLifeShortageTime();
  void setLifeShortageTime(int time);

  int getCoinsCount();
  void setCoinsCount(int coins);
  void addCoinsCount(int delta);

  // Runs `refresh` right after every change of the coins or the lives while `owner` is on screen,
  // so that a label showing them has the new value in the frame it changes, whoever changed it (a
  // purchase, a life bought in a dialog, the host crediting a video). The registration ends with
  // the owner. `refresh` only shows values: it must not change coins or lives itself.
  static void watchCoinsAndLives(engine::Node* owner, std::function<void()> refresh);

  int getCurrentLevel();
  void setCurrentLevel(int level);
  int getMaxLevel();
  void setMaxLevel(int level);
  int getLevelMaxScore(int level);
  void setLevelMaxScore(int level, int score);
  int getCurrentMode();
  void setCurrentMode(int mode);

  int getUpLevel();
  void setUpLevel(int level);  // ignores 0 and below
  int getUpStatus();
  void setUpStatus(int status);
  int getUpDiff();
  void setUpDiff(int diff);
  int getUpCurrentLevelTmp();
  void setUpCurrentLevelTmp(int position);

  bool isLevelShared(int level);
  void setIsLevelShared(int level, bool shared);
  bool isAdRemoved();
  void setAdRemoved(bool removed);
  int getLastCheckinTimeNew();
  void setLastCheckinTimeNew(int time);

  bool hasPermNavTool();
  void setHasPermNavTool(bool owned);
  int getTryNavTimes();
  void setTryNavTimes(int times);
  int getBuyUnlimitedLifeTime(int kind);
  void setBuyUnlimitedNavTime(int kind, int time);
  // Seconds left on the 24-hour guide-line pass, at most kPassSeconds whatever the clock did (a
  // clock set back before the purchase restarts the pass from now); zero or negative when there is none.
  static constexpr int kPassSeconds = 86400;
  int getUnlimitedLeftTime();
  bool isUnlimitedNavState();

  int getLastShowAdTime();
  void setLastShowAdTime(int time);
  int getTodayRewardTimes();
  void setTodayRewardTimes(int times);

  bool isMusicOn();
  void setMusicOn(bool on);
  bool isSoundOn();
  void setSoundOn(bool on);
  bool isNotify();
  void setNotify(bool on);

  // Stars over all normal-mode levels (positions 1 to 440 of the stage table).
  int getOwnTotalStarsCount();

  // The stage table: position N serves level N; position 0 is never played.
  size_t getStageCount() const { return stages_.size(); }
  // Null outside the table.
  StageInfo* getStage(int position) const;
  void addStage(const StageInfo& stage);
  // Empties the table so that a test or tool can load another one.
  void clearStages() { stages_.clear(); }
  // Seconds since the epoch, truncated to 32 bits, as every stored time is.
  static int now();

 private:
  GameData() = default;
  std::vector<std::unique_ptr<StageInfo>> stages_;
};
