#include "engine/storage/UserDefault.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

constexpr const char* kFileName = "UserDefault.sqlite";

// WAL: a commit costs one sync of the log instead of the three syncs (journal, database, journal
// removal) of the rollback journal, and with synchronous=FULL it is just as durable.
constexpr const char* kSetup =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY, value TEXT);";

// Leading blanks, an optional sign and digits; whatever follows is ignored. Saturates at the int32 range.
bool parseLenientInteger(const std::string& text, int* out) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  size_t firstDigit = i;
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (magnitude <= INT32_MAX) magnitude = magnitude * 10 + (text[i] - '0');
  }
  if (i == firstDigit) return false;
  int64_t value = negative ? -magnitude : magnitude;
  *out = static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  return true;
}

bool prepare(sqlite3* db, const char* sql, sqlite3_stmt** statement) {
  return sqlite3_prepare_v2(db, sql, -1, statement, nullptr) == SQLITE_OK;
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const char* text = static_cast<const char*>(sqlite3_column_blob(statement, column));
  int bytes = sqlite3_column_bytes(statement, column);
  return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

bool equalsIgnoringCase(const std::string& text, const char* word) {
  size_t i = 0;
  for (; word[i]; ++i) {
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return i == text.size();
}

}  // namespace

UserDefault* UserDefault::getInstance() {
  static UserDefault instance;
  return &instance;
}

void UserDefault::reset() {
  UserDefault* store = getInstance();
  store->close();
  store->openFailed_ = false;
}

UserDefault::~UserDefault() { close(); }

bool UserDefault::open() {
  if (db_) return true;
  if (openFailed_) return false;

  const std::string& folder = FileUtils::getInstance()->getWritablePath();
  if (!folder.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
  }
  std::string path = folder + kFileName;
  const char* step = "open";
  bool ok =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_busy_timeout(db_, 2000);
    step = "set up";
    ok = sqlite3_exec(db_, kSetup, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  if (ok) {
    step = "prepare";
    ok = prepare(db_, "SELECT value FROM data WHERE key = ?1", &select_) &&
         prepare(db_, "INSERT OR REPLACE INTO data(key, value) VALUES(?1, ?2)", &upsert_);
  }
  if (!ok) {
    logSystem("UserDefault", "cannot %s %s: %s", step, path.c_str(),
              db_ ? sqlite3_errmsg(db_) : "out of memory");
    close();
    openFailed_ = true;
  }
  return ok;
}

void UserDefault::close() {
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
  select_ = upsert_ = nullptr;
  db_ = nullptr;
}

bool UserDefault::lookUp(const char* key, std::string* value) {
  if (!key || !open()) return false;
  sqlite3_bind_text(select_, 1, key, -1, SQLITE_TRANSIENT);
  int result = sqlite3_step(select_);
  bool found = result == SQLITE_ROW && sqlite3_column_type(select_, 0) != SQLITE_NULL;
  if (found) {
    *value = columnText(select_, 0);
  } else if (result != SQLITE_ROW && result != SQLITE_DONE) {
    logSystem("UserDefault", "cannot read %s: %s", key, sqlite3_errmsg(db_));
  }
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return found;
}

void UserDefault::store(const char* key, const std::string& value) {
  if (!key) {
    logSystem("UserDefault", "cannot store a value without a key");
    return;
  }
  if (!open()) {
    logSystem("UserDefault", "cannot store %s: the database is not open", key);
    return;
  }
  sqlite3_bind_text(upsert_, 1, key, -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(upsert_) != SQLITE_DONE) {
    logSystem("UserDefault", "cannot store %s: %s", key, sqlite3_errmsg(db_));
  }
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
  std::string text;
  int value;
  return lookUp(key, &text) && parseLenientInteger(text, &value) ? value : defaultValue;
}

void UserDefault::setIntegerForKey(const char* key, int value) { store(key, std::to_string(value)); }

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
  std::string text;
  if (!lookUp(key, &text)) return defaultValue;
  if (equalsIgnoringCase(text, "true")) return true;
  if (equalsIgnoringCase(text, "false")) return false;
  int value;
  return parseLenientInteger(text, &value) ? value != 0 : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) { store(key, value ? "1" : "0"); }

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
  std::string text;
  return lookUp(key, &text) ? text : defaultValue;
}

void UserDefault::setStringForKey(const char* key, const std::string& value) { store(key, value); }

bool UserDefault::hasKey(const char* key) {
  std::string ignored;
  return lookUp(key, &ignored);
}

std::vector<std::pair<std::string, std::string>> UserDefault::dump() {
  std::vector<std::pair<std::string, std::string>> rows;
  sqlite3_stmt* all = nullptr;
  if (!open() || !prepare(db_, "SELECT key, value FROM data ORDER BY key", &all)) {
    return rows;
  }
  while (sqlite3_step(all) == SQLITE_ROW) rows.emplace_back(columnText(all, 0), columnText(all, 1));
  sqlite3_finalize(all);
  return rows;
}

}  // namespace engine
