// The analytics services the game reports to, as interfaces, and the embedded default that
// stands in for the real services on this machine: every call is appended as one JSON line to
// "analytics.jsonl" in the data folder and kept for the headless driver's `analytics` command.
// The online configuration answers from values set at start (the driver's --online KEY=VALUE).
#pragma once
#include <map>
#include <string>
#include <vector>

class EventAnalytics {
 public:
  virtual ~EventAnalytics() = default;
  virtual void setDebugMode(bool on) = 0;
  virtual void startSession(const std::string& appKey) = 0;
  virtual void stopSession() = 0;
  virtual void setCaptureUncaughtException(bool on) = 0;
  virtual void setSessionContinueMillis(long millis) = 0;
  virtual void callFunction(const std::string& name) = 0;
  virtual void logEvent(const std::string& name, const std::map<std::string, std::string>& parameters) = 0;
};

class OnlineConfig {
 public:
  virtual ~OnlineConfig() = default;
  // The empty text for a key the service does not hold.
  virtual std::string getConfigParam(const std::string& key) = 0;
};

class GameAnalytics {
 public:
  virtual ~GameAnalytics() = default;
  virtual void start(const std::string& appId, const std::string& channel) = 0;
  virtual void setVerboseLog(bool on) = 0;
  virtual std::string getDeviceId() = 0;
  virtual void setAccount(const std::string& accountId) = 0;
  virtual void setAccountTypeAnonymous() = 0;
  virtual void setLevel(int level) = 0;
  virtual void setGameServer(const std::string& server) = 0;
  virtual void beginMission(const std::string& mission) = 0;
  virtual void completeMission(const std::string& mission) = 0;
  virtual void failMission(const std::string& mission, const std::string& reason) = 0;
  virtual void purchaseItem(const std::string& item, int quantity, int price) = 0;
  virtual void useItem(const std::string& item, int quantity) = 0;
  virtual void rewardCurrency(int amount, const std::string& reason) = 0;
};

// The embedded default of all three services.
class AnalyticsRecorder : public EventAnalytics, public OnlineConfig, public GameAnalytics {
 public:
  static AnalyticsRecorder& getInstance();

  void setOnlineValue(const std::string& key, const std::string& value) { online_[key] = value; }
  // Every call recorded since the last take, one JSON object text per call.
  std::vector<std::string> takeCalls();

  void setDebugMode(bool on) override;
  void startSession(const std::string& appKey) override;
  void stopSession() override;
  void setCaptureUncaughtException(bool on) override;
  void setSessionContinueMillis(long millis) override;
  void callFunction(const std::string& name) override;
  void logEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override;
  std::string getConfigParam(const std::string& key) override;
  void start(const std::string& appId, const std::string& channel) override;
  void setVerboseLog(bool on) override;
  std::string getDeviceId() override;
  void setAccount(const std::string& accountId) override;
  void setAccountTypeAnonymous() override;
  void setLevel(int level) override;
  void setGameServer(const std::string& server) override;
  void beginMission(const std::string& mission) override;
  void completeMission(const std::string& mission) override;
  void failMission(const std::string& mission, const std::string& reason) override;
  void purchaseItem(const std::string& item, int quantity, int price) override;
  void useItem(const std::string& item, int quantity) override;
  void rewardCurrency(int amount, const std::string& reason) override;

 private:
  void record(const std::string& service, const std::string& call,
              const std::vector<std::pair<std::string, std::string>>& fields);
  std::map<std::string, std::string> online_;
  std::vector<std::string> calls_;
};

// The services the game talks to.
EventAnalytics& eventAnalytics();
OnlineConfig& onlineConfig();
GameAnalytics& gameAnalytics();
