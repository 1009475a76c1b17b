// The persistent key-value store behind the player's progress: one SQLite file,
// "UserDefault.sqlite" in FileUtils' writable path (created when missing), opened on first use.
//
// Values are stored as text: integers in decimal, flags as "1"/"0". A setter that writes the text
// already stored writes nothing. Outside a frame a setter is durable when it returns; inside one
// (between frameBegan and frameEnded, which the director calls) the frame's writes are gathered in
// one transaction that commits when the frame ends, so a value is durable once the frame that set
// it has ended, at the cost of one sync per frame instead of one per value. The handlers of one
// touch or key event share a commit the same way (StoreWriteBatch). Reads always see the latest
// writes.
//
// A file that is not a sound database is moved aside (with a log line) and the store starts
// afresh from defaults. When the file cannot be opened at all the store still answers: getters
// give their defaults and setters log a line and keep nothing.
//
// Main thread only. Not safe to share across fork(): call reset() before forking.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class UserDefault {
 public:
  static UserDefault* getInstance();
  // Closes the database; the next call opens it again under the writable path of that moment.
  static void reset();

  // The stored integer, parsed leniently ("12abc" is 12) and clamped to the int32 range; `defaultValue`
  // when the key is missing or holds no number.
  int getIntegerForKey(const char* key, int defaultValue = 0);
  void setIntegerForKey(const char* key, int value);
  // "1"/"0" and "true"/"false"; any other number is true when not zero.
  bool getBoolForKey(const char* key, bool defaultValue = false);
  void setBoolForKey(const char* key, bool value);
  std::string getStringForKey(const char* key, const std::string& defaultValue = "");
  void setStringForKey(const char* key, const std::string& value);
  bool hasKey(const char* key);
  // Stores every pair in one transaction: all of them, or none when any write fails (false).
  bool setStringsForKeys(const std::vector<std::pair<std::string, std::string>>& values);

  // Every key with its stored text, sorted by key (byte order).
  std::vector<std::pair<std::string, std::string>> dump();

  // The frame's bracket: writes in between share one transaction, committed by frameEnded.
  void frameBegan() { inFrame_ = true; }
  void frameEnded();
  bool isInFrame() const { return inFrame_; }
  // Transactions committed since the process started: what the writes have cost in syncs.
  static unsigned long getCommitCount();

  ~UserDefault();
  UserDefault(const UserDefault&) = delete;
  UserDefault& operator=(const UserDefault&) = delete;

 private:
  UserDefault() = default;
  bool open();
  enum class Opening { Ok, Damaged, Failed };
  Opening openAndCheck(const std::string& path, std::string* reason);
  void moveAside(const std::string& path, const std::string& reason);
  void close();
  void commit();
  bool lookUp(const char* key, std::string* value);
  void store(const char* key, const std::string& value);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  bool openFailed_ = false;
  bool inFrame_ = false;
  bool inTransaction_ = false;
};

// The writes of one input event (a touch phase, a key) in one commit, made when its handlers have
// returned: a purchase's coins and its item land together or not at all. Inside a frame the
// frame's own transaction takes them.
class StoreWriteBatch {
 public:
  StoreWriteBatch() : mine_(!UserDefault::getInstance()->isInFrame()) {
    if (mine_) UserDefault::getInstance()->frameBegan();
  }
  ~StoreWriteBatch() {
    if (mine_) UserDefault::getInstance()->frameEnded();
  }
  StoreWriteBatch(const StoreWriteBatch&) = delete;
  StoreWriteBatch& operator=(const StoreWriteBatch&) = delete;

 private:
  bool mine_;
};

}  // namespace engine
