// The persistent key-value store behind the player's progress: one SQLite file,
// "UserDefault.sqlite" in FileUtils' writable path (created when missing), opened on first use.
//
// Values are stored as text: integers in decimal, flags as "1"/"0". Every setter is durable when it
// returns (autocommit, synchronous=FULL). When the file cannot be opened the store still answers:
// getters give their defaults and setters log a line and keep nothing.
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

  // Every key with its stored text, sorted by key (byte order).
  std::vector<std::pair<std::string, std::string>> dump();

  ~UserDefault();
  UserDefault(const UserDefault&) = delete;
  UserDefault& operator=(const UserDefault&) = delete;

 private:
  UserDefault() = default;
  bool open();
  void close();
  bool lookUp(const char* key, std::string* value);
  void store(const char* key, const std::string& value);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  bool openFailed_ = false;
};

}  // namespace engine
