// The persistent key-value store behind the player's progress: one SQLite file,
// "UserDefault.sqlite" in FileUtils' writable path (created when missing), opened on first use.
//
// Values are stored as text: integers in decimal, flags as "1"/"0". A setter that writes the text
// already stored writes nothing. Writes are gathered in batches (StoreWriteBatch): a frame, the
// handlers of one touch or key event, one driver command, one call of the host into the game. A
// batch's writes share one transaction that commits when the outermost batch ends, so a value is
// durable once the frame, event, command or call that set it is over, at the cost of one sync per
// batch instead of one per value, and a step that writes several values leaves all of them or none.
// A setter outside any batch is durable when it returns. Reads always see the latest writes.
//
// A file that is not a sound database of ours (damaged, another program's table layout, a folder or
// a dangling link in its place) is moved aside (with a log line) and the store starts afresh from
// defaults. When no file can be opened there at all (the folder cannot be made or written), the
// store keeps its values in memory for the session and says so once in the log: the game plays
// on, and nothing it writes is lost before the process ends. A write that cannot be kept is
// logged and counted (getLostWriteCount), never passed off as kept.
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
  // False (and logged) when the value could not be stored.
  bool setStringForKey(const char* key, const std::string& value);
  bool hasKey(const char* key);
  // Stores every pair in one transaction: all of them, or none when any write fails (false).
  bool setStringsForKeys(const std::vector<std::pair<std::string, std::string>>& values);

  // Every key with its stored text, sorted by key (byte order).
  std::vector<std::pair<std::string, std::string>> dump();

  // A batch's bracket (StoreWriteBatch calls these). Batches nest: the writes of a frame run by a
  // driver command belong to the command's batch, committed by the outermost endBatch.
  void beginBatch() { ++batchDepth_; }
  void endBatch();
  bool isBatching() const { return batchDepth_ > 0; }
  // Transactions committed since the process started: what the writes have cost in syncs.
  static unsigned long getCommitCount();
  // Writes that could not be kept since the process started (a failed write or commit).
  static unsigned long getLostWriteCount();
  // True while the values live in memory only (no file could be opened): they end with the process.
  bool isInMemory() const { return inMemory_; }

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
  // Opens the batch's transaction before its first write.
  void joinBatch();
  void commit();
  bool lookUp(const char* key, std::string* value);
  bool store(const char* key, const std::string& value);
  bool openInMemory();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  bool openFailed_ = false;
  bool inMemory_ = false;
  int batchDepth_ = 0;
  bool inTransaction_ = false;
};

// The writes made while it lives in one commit, made when it goes (unless an outer batch is open,
// which then takes them): a purchase's coins and its item land together or not at all. Main
// thread only, like the store.
class StoreWriteBatch {
 public:
  StoreWriteBatch() { UserDefault::getInstance()->beginBatch(); }
  ~StoreWriteBatch() { UserDefault::getInstance()->endBatch(); }
  StoreWriteBatch(const StoreWriteBatch&) = delete;
  StoreWriteBatch& operator=(const StoreWriteBatch&) = delete;
};

}  // namespace engine
