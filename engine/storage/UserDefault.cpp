/*
 * Keeps string, integer and flag values by key in a SQLite table. The connection opens on first
 * use: lookUp(), store(), setStringsForKeys() and dump() go through open(), which moves a damaged
 * file aside and falls back to a database in memory. Two prepared statements, select_ and upsert_,
 * live as long as the connection. While batchDepth_ is above zero the first real write begins a
 * transaction, inTransaction_ records it, and the outermost endBatch() or close() commits it.
 * Numbers and flags are stored as text and parsed on the way out.
 */
#include "engine/storage/UserDefault.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/StoredValue.h"

namespace engine {
namespace {

constexpr const char* kFileName = "UserDefault.sqlite";

// WAL: a commit costs one sync of the log instead of the three syncs (journal, database, journal
// removal) of the rollback journal, and with synchronous=FULL it is just as durable.
constexpr const char* kSetup =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY, value TEXT);";

bool prepare(sqlite3* db, const char* sql, sqlite3_stmt** statement) {
  return sqlite3_prepare_v2(db, sql, -1, statement, nullptr) == SQLITE_OK;
}

// The byte count comes from SQLite rather than from a terminator, so a value with a NUL inside
// survives. SQL NULL gives an empty string.
std::string columnText(sqlite3_stmt* statement, int column) {
  const char* text = static_cast<const char*>(sqlite3_column_blob(statement, column));
  int bytes = sqlite3_column_bytes(statement, column);
  return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

// These counters sit outside the store object, so they run on across reset(). A batch that fails
// to commit adds one to lostWrites, however many values it held.
unsigned long commitCount = 0;
unsigned long lostWrites = 0;

bool isDamaged(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

}  // namespace

UserDefault* UserDefault::getInstance() {
  static UserDefault instance;
  return &instance;
}

// Commits a pending batch and lets the next access open the store again, under the writable path
// set by then. Clearing openFailed_ is what permits a new attempt after a failure. Values held in
// memory end with their connection.
void UserDefault::reset() {
  UserDefault* store = getInstance();
  store->close();
  store->openFailed_ = false;
  store->inMemory_ = false;
}

UserDefault::~UserDefault() { close(); }

bool UserDefault::open() {
  if (db_) return true;
  // A failure is remembered until reset(), so later accesses neither retry the disk nor repeat the
  // log line.
  if (openFailed_) return false;

  const std::string& folder = FileUtils::getInstance()->getWritablePath();
  if (!folder.empty()) {
    std::error_code ignored;
    // An error here is not reported on its own: if the folder is unusable, opening the database
    // fails and supplies the reason.
    std::filesystem::create_directories(folder, ignored);
  }
  std::string path = folder + kFileName;
  std::string reason;
  // Something that is no file in the store's place (a folder, a link to nothing) can never be
  // opened as ours: it is moved aside like a damaged file.
  std::error_code ec;
  // symlink_status() looks at the link itself and so notices one that leads nowhere, while
  // status() below follows it. A link to a regular file passes both tests.
  auto status = std::filesystem::symlink_status(path, ec);
  bool present = !ec && status.type() != std::filesystem::file_type::not_found;
  Opening opened = Opening::Failed;
  if (present && !std::filesystem::is_regular_file(std::filesystem::status(path, ec))) {
    reason = path + " is not a file";
    opened = Opening::Damaged;
  } else {
    opened = openAndCheck(path, &reason);
  }
  if (opened == Opening::Damaged) {
    // A damaged file would fail every read and write for good: keep it for inspection, start afresh.
    close();
    moveAside(path, reason);
    // One retry: if the fresh file fails as well, the code below goes on to the database in
    // memory.
    opened = openAndCheck(path, &reason);
  }
  if (opened == Opening::Ok) return true;
  // A failed openAndCheck() can leave db_ set, and the next open would overwrite that handle and
  // leak it.
  close();
  if (openInMemory()) {
    logSystem("UserDefault", "cannot %s: the values are kept in memory for this session only", reason.c_str());
    return true;
  }
  logSystem("UserDefault", "cannot %s", reason.c_str());
  // db_ must be null again, or the first test in open() would take the failed handle for an open
  // store.
  close();
  openFailed_ = true;
  return false;
}

bool UserDefault::openInMemory() {
  std::string reason;
  if (openAndCheck(":memory:", &reason) != Opening::Ok) return false;
  inMemory_ = true;
  return true;
}

UserDefault::Opening UserDefault::openAndCheck(const std::string& path, std::string* reason) {
  // sqlite3_open_v2() normally sets the handle even when it fails, which is why the message can be
  // read from it; a null handle means there was no memory for one. The error text belongs to the
  // latest SQLite call, so fail() has to run before another call replaces it.
  auto fail = [&](const char* step) {
    *reason = std::string(step) + " " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    return db_ && isDamaged(sqlite3_errcode(db_)) ? Opening::Damaged : Opening::Failed;
  };
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    return fail("open");
  }
  // Waits up to 2000 milliseconds for a lock held by another connection before a statement fails
  // as busy.
  sqlite3_busy_timeout(db_, 2000);
  if (sqlite3_exec(db_, kSetup, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("set up");
  // A file cut short or overwritten may still open; the quick check reads every page (a store is
  // a few pages) and finds what a later read would trip over. It reports damage as rows of text.
  sqlite3_stmt* check = nullptr;
  if (!prepare(db_, "PRAGMA quick_check", &check)) return fail("check");
  int step = sqlite3_step(check);
  // The text belongs to the statement, so it is compared before sqlite3_finalize() releases it. An
  // intact file gives a single row reading "ok".
  bool sound = step == SQLITE_ROW && sqlite3_column_text(check, 0) &&
               std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  if (step != SQLITE_ROW) return fail("check");
  if (!sound) {
    *reason = "check " + path + ": the file is damaged";
    return Opening::Damaged;
  }
  // CREATE TABLE IF NOT EXISTS accepts an existing table called data whatever its columns are, so
  // compiling these two statements is what proves that key and value exist.
  if (!prepare(db_, "SELECT value FROM data WHERE key = ?1", &select_) ||
      !prepare(db_, "INSERT OR REPLACE INTO data(key, value) VALUES(?1, ?2)", &upsert_)) {
    // A sound database whose table is not ours (another program's file, an older layout): it
    // would answer no read and keep no write.
    *reason = "use " + path + ": its table is not the store's (" + sqlite3_errmsg(db_) + ")";
    return Opening::Damaged;
  }
  return Opening::Ok;
}

void UserDefault::moveAside(const std::string& path, const std::string& reason) {
  std::string aside;
  std::error_code ec;
  // The empty name forces a first pass. If ".damaged-1" exists, the next pass tries ".damaged-2",
  // so an earlier copy is not overwritten. An error from exists() reads as false and ends the
  // search.
  for (int n = 1; aside.empty() || std::filesystem::exists(aside, ec); ++n) {
    aside = path + ".damaged-" + std::to_string(n);
  }
  std::filesystem::rename(path, aside, ec);
  std::error_code ignored;
  // A log left beside the damaged file belongs to it: replayed into a fresh one it would bring the
  // damage back. (SQLite usually removes it on closing.)
  std::filesystem::rename(path + "-wal", aside + "-wal", ignored);
  // The -shm file is an index SQLite rebuilds from the log, so it is dropped rather than kept.
  std::filesystem::remove(path + "-shm", ignored);
  if (ec) {
    std::filesystem::remove(path, ignored);
    logSystem("UserDefault", "%s (%s): removed, starting from defaults", path.c_str(), reason.c_str());
  } else {
    logSystem("UserDefault", "%s is damaged (%s): moved aside to %s, starting from defaults", path.c_str(),
              reason.c_str(), aside.c_str());
  }
}

// The order matters: closing with an open transaction would roll it back, and sqlite3_close()
// refuses while statements are unfinalized. Calling this on a store that never opened does
// nothing, since SQLite accepts null for these calls and commit() returns early.
void UserDefault::close() {
  commit();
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
  // A row holding SQL NULL counts as absent, whereas an empty string is a found value. *value is
  // left alone when nothing is found.
  bool found = result == SQLITE_ROW && sqlite3_column_type(select_, 0) != SQLITE_NULL;
  if (found) {
    *value = columnText(select_, 0);
  } else if (result != SQLITE_ROW && result != SQLITE_DONE) {
    logSystem("UserDefault", "cannot read %s: %s", key, sqlite3_errmsg(db_));
  }
  // A stepped statement must be reset before it can be bound again, and the column text is gone
  // after that, so the copy is made first.
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return found;
}

bool UserDefault::store(const char* key, const std::string& value) {
  if (!key) {
    logSystem("UserDefault", "cannot store a value without a key");
    ++lostWrites;
    return false;
  }
  if (!open()) {
    logSystem("UserDefault", "cannot store %s: the database is not open", key);
    ++lostWrites;
    return false;
  }
  std::string stored;
  // An unchanged value succeeds without a write. The comparison comes before joinBatch(), so a
  // batch that changes nothing does not open a transaction. Inside a batch it sees the batch's own
  // earlier writes, as they share the connection.
  if (lookUp(key, &stored) && stored == value) return true;
  joinBatch();
  sqlite3_bind_text(upsert_, 1, key, -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  int result = sqlite3_step(upsert_);
  if (result != SQLITE_DONE) {
    logSystem("UserDefault", "cannot store %s: %s", key, sqlite3_errmsg(db_));
    ++lostWrites;
  } else if (!inTransaction_) {
    ++commitCount;
  }
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return result == SQLITE_DONE;
}

// If BEGIN fails, inTransaction_ stays false: the write that follows commits on its own, and the
// next one tries BEGIN again.
void UserDefault::joinBatch() {
  if (batchDepth_ == 0 || inTransaction_) return;
  if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {
    inTransaction_ = true;
  } else {
    logSystem("UserDefault", "cannot begin a batch of writes: %s", sqlite3_errmsg(db_));
  }
}

void UserDefault::commit() {
  if (!inTransaction_) return;
  inTransaction_ = false;
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
    ++commitCount;
    return;
  }
  logSystem("UserDefault", "cannot commit a batch of writes, they are lost: %s", sqlite3_errmsg(db_));
  ++lostWrites;
  // A COMMIT that fails can leave the transaction open, and a later BEGIN would then be refused.
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void UserDefault::endBatch() {
  // With depth 2 the first call lowers it to 1 and returns, and the second reaches 0 and commits.
  // A surplus call at 0 is ignored instead of taking the depth below zero.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  commit();
}

unsigned long UserDefault::getCommitCount() { return commitCount; }
unsigned long UserDefault::getLostWriteCount() { return lostWrites; }

// Writes the pairs as one unit, stopping at the first that fails. Unlike store(), it does not
// compare with the stored values first.
bool UserDefault::setStringsForKeys(const std::vector<std::pair<std::string, std::string>>& values) {
  if (!open()) {
    logSystem("UserDefault", "cannot store %zu values: the database is not open", values.size());
    return false;
  }
  // A savepoint: a transaction of its own outside a batch, and inside one a part of the batch's
  // transaction that is kept or dropped whole.
  joinBatch();
  if (sqlite3_exec(db_, "SAVEPOINT batch", nullptr, nullptr, nullptr) != SQLITE_OK) {
    logSystem("UserDefault", "cannot begin a transaction: %s", sqlite3_errmsg(db_));
    return false;
  }
  bool ok = true;
  for (const auto& [key, value] : values) {
    sqlite3_bind_text(upsert_, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(upsert_) == SQLITE_DONE;
    if (!ok) logSystem("UserDefault", "cannot store %s: %s", key.c_str(), sqlite3_errmsg(db_));
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (!ok) break;
  }
  if (!ok) {
    // ROLLBACK TO undoes the writes since the savepoint but leaves the savepoint in place, so the
    // RELEASE below is needed on this path too. Earlier writes of an enclosing batch are kept.
    sqlite3_exec(db_, "ROLLBACK TO batch", nullptr, nullptr, nullptr);
    ++lostWrites;
  }
  if (sqlite3_exec(db_, "RELEASE batch", nullptr, nullptr, nullptr) != SQLITE_OK) {
    logSystem("UserDefault", "cannot commit: %s", sqlite3_errmsg(db_));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // The full ROLLBACK also ends an enclosing batch's transaction. Clearing the flag lets the
    // next write in that batch begin a new one.
    inTransaction_ = false;
    ok = false;
  } else if (!inTransaction_) {
    ++commitCount;
  }
  return ok;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
  std::string text;
  int value;
  // value is uninitialised until parsing succeeds, and the && chain ensures it is read just in
  // that case. A missing key and text without a number both give the default.
  return lookUp(key, &text) && parseStoredInteger(text, &value) ? value : defaultValue;
}

// The result of store() is dropped here; a failure shows in the log and in getLostWriteCount().
void UserDefault::setIntegerForKey(const char* key, int value) { store(key, std::to_string(value)); }

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
  std::string text;
  bool value;
  return lookUp(key, &text) && parseStoredFlag(text, &value) ? value : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) { store(key, value ? "1" : "0"); }

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
  std::string text;
  return lookUp(key, &text) ? text : defaultValue;
}

bool UserDefault::setStringForKey(const char* key, const std::string& value) { return store(key, value); }

bool UserDefault::hasKey(const char* key) {
  std::string ignored;
  return lookUp(key, &ignored);
}

std::vector<std::pair<std::string, std::string>> UserDefault::dump() {
  std::vector<std::pair<std::string, std::string>> rows;
  sqlite3_stmt* all = nullptr;
  // The same connection is read, so writes of a batch not yet committed are included.
  if (!open() || !prepare(db_, "SELECT key, value FROM data ORDER BY key", &all)) {
    return rows;
  }
  while (sqlite3_step(all) == SQLITE_ROW) rows.emplace_back(columnText(all, 0), columnText(all, 1));
  sqlite3_finalize(all);
  return rows;
}

}  // namespace engine
