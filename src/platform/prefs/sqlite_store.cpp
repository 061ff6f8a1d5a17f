#include "platform/prefs/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <thread>

#include "platform/core/log.h"
#include "platform/prefs/data_folder.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "settings.db";
// Our own code for "a database, but not ours": handled like damage.
constexpr int kWrongSchema = -1;
// Ours too: the file written to is no longer the one opened.
constexpr int kReplaced = -2;
// Opening may wait a while for another program's lock; a frame's commit may not: when the
// file stays locked longer, the writes wait for the next frame's commit.
constexpr int kOpenBusyTimeoutMs = 500;
constexpr int kCommitBusyTimeoutMs = 2;

// The type column's codes; stored on disk, so never renumbered.
constexpr int kIntCode = 1;
constexpr int kFloatCode = 2;
constexpr int kStringCode = 3;

constexpr const char* kUpsertSql =
    "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM entries WHERE key = ?1";
// BLOB affinity: values are kept exactly as bound, text is never turned into numbers.
constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value BLOB)";

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return rc == kWrongSchema || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Whether this process may open the file for writing (asked of the system, not of its bits).
bool CanWrite(const fs::path& file) {
  const int fd = open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// An error while reading the file's schema and entries. Our statements are fixed and valid,
// so a plain SQL error there comes from the file's contents (a header that claims an unknown
// format, say), and so does "too big" (a record claiming more bytes than SQLite will read): the
// file is unreadable for good, and must not keep every later launch from saving.
bool IsUnreadable(int rc) {
  const int primary = rc & 0xff;
  return IsDamage(rc) || primary == SQLITE_ERROR || primary == SQLITE_TOOBIG;
}

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// SQLite's reports (an integrity check's, say) may run over several lines; a log line is one.
std::string OneLine(std::string text) {
  for (std::size_t at = 0; (at = text.find_first_of("\r\n", at)) != std::string::npos;) {
    const std::size_t end = text.find_first_not_of("\r\n", at);
    text.replace(at, (end == std::string::npos ? text.size() : end) - at, "; ");
  }
  return text;
}

// settings.db and its companions must be plain files of the folder: a symbolic link would
// lead the writes elsewhere (SQLite follows one for the database itself), and a pipe or a
// device would hang the open. Returns why a file is refused, or "".
std::string RefusedFile(const fs::path& file) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string path = file.string() + suffix;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) continue;  // missing: SQLite creates a plain one
    if (S_ISLNK(info.st_mode)) return path + " is a symbolic link";
    if (!S_ISREG(info.st_mode)) return path + " is not a regular file";
  }
  return {};
}

std::string Describe(sqlite3* db, int rc) {
  if (rc == kWrongSchema) return "not a settings database";
  if (rc == kReplaced) return "the file was removed or replaced";
  std::string text = sqlite3_errstr(rc);
  if (db != nullptr && sqlite3_errcode(db) == rc) text += std::string(": ") + sqlite3_errmsg(db);
  return OneLine(text);
}

// Runs a statement that yields one text value (pragmas, checks).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(statement, 0);
    out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    rc = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int TypeCode(SettingsStore::Type type) {
  switch (type) {
    case SettingsStore::Type::kInt: return kIntCode;
    case SettingsStore::Type::kFloat: return kFloatCode;
    case SettingsStore::Type::kString: return kStringCode;
  }
  return kIntCode;
}

// Floats go in as REAL (float to double and back is exact); NaN, which SQLite would turn into
// NULL, goes in as its four raw bytes so that its payload survives too.
void BindFloat(sqlite3_stmt* statement, int index, float value) {
  if (!std::isnan(value)) {
    sqlite3_bind_double(statement, index, value);
    return;
  }
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  sqlite3_bind_blob(statement, index, bytes, sizeof bytes, SQLITE_TRANSIENT);
}

void BindValue(sqlite3_stmt* statement, int index, const SettingsStore::Value& value) {
  switch (value.type) {
    case SettingsStore::Type::kInt: sqlite3_bind_int(statement, index, value.i); break;
    case SettingsStore::Type::kFloat: BindFloat(statement, index, value.f); break;
    case SettingsStore::Type::kString:
      sqlite3_bind_text(statement, index, value.s.data(), static_cast<int>(value.s.size()),
                        SQLITE_TRANSIENT);
      break;
  }
}

bool ReadFloat(sqlite3_stmt* statement, int column, float& out) {
  const int kind = sqlite3_column_type(statement, column);
  if (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER) {
    out = static_cast<float>(sqlite3_column_double(statement, column));
    return true;
  }
  if (kind != SQLITE_BLOB || sqlite3_column_bytes(statement, column) != sizeof out) return false;
  std::memcpy(&out, sqlite3_column_blob(statement, column), sizeof out);
  return true;
}

bool ReadInt(sqlite3_stmt* statement, int column, int& out) {
  if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) return false;
  const sqlite3_int64 wide = sqlite3_column_int64(statement, column);
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
    return false;
  }
  out = static_cast<int>(wide);
  return true;
}

// One row of entries into a value; false for a row this version cannot understand.
bool ReadRow(sqlite3_stmt* statement, SettingsStore::Value& value) {
  using Type = SettingsStore::Type;
  switch (sqlite3_column_int(statement, 1)) {
    case kIntCode: value.type = Type::kInt; return ReadInt(statement, 2, value.i);
    case kFloatCode: value.type = Type::kFloat; return ReadFloat(statement, 2, value.f);
    case kStringCode: {
      if (sqlite3_column_type(statement, 2) != SQLITE_TEXT) return false;
      value.type = Type::kString;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
      value.s.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 2)));
      return true;
    }
    default: return false;
  }
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local);
  return text;
}

// The first free name settings.db.damaged-<time>[-n] beside file.
fs::path DamagedName(const fs::path& file) {
  const std::string base = file.string() + ".damaged-" + TimeStamp();
  fs::path name = base;
  std::error_code ec;
  for (int n = 2; fs::exists(name, ec) && n < 1000; ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Renames file and its -wal/-shm companions aside; the bytes are kept for a later look.
bool MoveAside(const fs::path& file, fs::path& moved, std::string& error) {
  moved = DamagedName(file);
  std::error_code ec;
  fs::rename(file, moved, ec);
  if (ec && fs::exists(file)) {
    error = ec.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = file.string() + suffix;
    if (fs::exists(companion, ec)) fs::rename(companion, moved.string() + suffix, ec);
  }
  return true;
}

// A file that does not start as a database is judged before SQLite opens it: left to SQLite,
// its stray -wal companion would be emptied before it could be moved aside.
bool HasDatabaseHeader(const fs::path& file) {
  static constexpr char kHeader[] = "SQLite format 3";  // with its NUL: 16 bytes
  // Without waiting and without following a link: the file was checked to be plain, but it
  // could have been swapped since.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return true;  // missing (created) or unreadable (reported by SQLite)
  char start[sizeof kHeader] = {};
  const ssize_t got = ::pread(fd, start, sizeof start, 0);
  ::close(fd);
  return got <= 0 || (got == static_cast<ssize_t>(sizeof start) &&
                      std::memcmp(start, kHeader, sizeof start) == 0);
}

// The path as it goes into a file: URI, with the characters URIs reserve escaped.
std::string UriPath(const fs::path& path) {
  std::string out;
  for (char c : path.string()) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::unique_ptr<SettingsStore> SqliteStore::Open(const fs::path& folder) {
  std::unique_ptr<SqliteStore> store(new SqliteStore(folder / kFileName));
  std::string error;
  if (!EnsureFolder(folder, error)) {
    store->ReportFailure("settings store: cannot create the data folder " + folder.string() + " (" +
                         error + "); settings are kept in memory only");
    return store;
  }
  // SQLite is told not to follow a link to the database, which it judges on the whole path:
  // the folder's own links are resolved first, so only the file itself must not be one.
  std::error_code ec;
  if (fs::path resolved = fs::canonical(folder, ec); !ec) store->openPath_ = resolved / kFileName;
  store->OpenFile();
  return store;
}

SqliteStore::~SqliteStore() {
  if (!unsaved_.empty()) DoCommit();
  Close();
}

void SqliteStore::OpenFile() {
  if (openPath_.empty()) openPath_ = file_;
  if (std::string refused = RefusedFile(file_); !refused.empty()) {
    ReportFailure("settings store: " + refused +
                  ", which the game does not write through; settings are kept in memory only");
    return;
  }
  std::string error;
  Outcome outcome = ConnectWaiting(error);
  if (outcome == Outcome::kDamaged) {
    Close();
    fs::path moved;
    std::string moveError;
    if (!MoveAside(file_, moved, moveError)) {
      ReportFailure("settings store: " + file_.string() + " is damaged (" + error +
                    ") and cannot be moved aside (" + moveError +
                    "); settings are kept in memory only");
      return;
    }
    Log::Error("settings store: " + file_.string() + " is damaged (" + error + "); moved to " +
               moved.string() +
               (carried_.empty() ? ", starting from defaults"
                                 : ", its " + std::to_string(carried_.size()) +
                                       " settings carried into a new file"));
    std::map<std::string, Value, std::less<>> carried = std::move(carried_);
    carried_.clear();
    outcome = ConnectWaiting(error);
    if (outcome == Outcome::kOk && !carried.empty()) {
      for (auto& [key, value] : carried) {
        unsaved_.insert(key);
        values_.insert_or_assign(key, std::move(value));
      }
      DoCommit();
    }
  }
  if (outcome == Outcome::kOk) return;
  Close();
  LoadReadOnly();
  ReportFailure("settings store: cannot open " + file_.string() + " for writing (" + error +
                "); settings are kept in memory only");
}

// Another program that makes the same new file (or holds its lock) can make SQLite give up
// at once rather than wait, when waiting could deadlock: the open is tried again for a while.
SqliteStore::Outcome SqliteStore::ConnectWaiting(std::string& error) {
  constexpr int kTries = 100;
  constexpr auto kPause = std::chrono::milliseconds(10);
  Outcome outcome = Connect(error);
  for (int tries = 1; outcome == Outcome::kBusy && tries < kTries; ++tries) {
    Close();
    std::this_thread::sleep_for(kPause);
    outcome = Connect(error);
  }
  return outcome == Outcome::kBusy ? Outcome::kUnavailable : outcome;
}

SqliteStore::Outcome SqliteStore::Connect(std::string& error) {
  error.clear();
  values_.clear();
  if (!HasDatabaseHeader(file_)) {
    error = "not a database file";
    return Outcome::kDamaged;
  }
  int rc =
      sqlite3_open_v2(openPath_.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
  // Checks first, changes after: a file that is not ours is moved aside as it was found.
  if (rc == SQLITE_OK) rc = Check(error);
  if (rc == SQLITE_OK) rc = CheckSchema(error);
  bool damaged = IsUnreadable(rc);
  // A header whose write version SQLite does not know opens read-only although the file may
  // be written: every commit would fail, launch after launch. Its rows still read, so they are
  // carried into the fresh file that replaces it (a file the game may not write stays as it is).
  if (rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 1 && CanWrite(openPath_)) {
    rc = Load(error);
    if (rc != SQLITE_OK)
      return IsUnreadable(rc) || IsDamage(rc) ? Outcome::kDamaged : Outcome::kUnavailable;
    carried_ = values_;
    error = "a file format this game cannot write";
    return Outcome::kDamaged;
  }
  // A failure while making the file ours is no damage: another program may be making the
  // same new file at the same moment.
  if (rc == SQLITE_OK) rc = Configure();
  if (rc == SQLITE_OK) rc = CreateTable();
  if (rc == SQLITE_OK) {
    rc = Load(error);
    damaged = IsUnreadable(rc);
  }
  if (rc == SQLITE_OK) rc = PrepareWrites();
  if (rc == SQLITE_OK) RememberIdentity();
  if (rc == SQLITE_OK) sqlite3_busy_timeout(db_, kCommitBusyTimeoutMs);
  if (rc == SQLITE_OK) return Outcome::kOk;
  if (error.empty()) error = Describe(db_, rc);
  if (damaged || IsDamage(rc)) return Outcome::kDamaged;
  return IsBusy(rc) ? Outcome::kBusy : Outcome::kUnavailable;
}

int SqliteStore::Check(std::string& error) {
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
  // The full check, not the quick one: it also compares the key index with the table, whose
  // damage the quick check misses and later writes then lose silently. A settings file is a
  // few hundred rows, so it costs well under a millisecond.
  std::string check;
  const int rc = QueryText(db_, "PRAGMA integrity_check(1)", check);
  if (rc == SQLITE_OK && check != "ok") {
    error = "integrity check: " + OneLine(check);
    return SQLITE_CORRUPT;
  }
  return rc;
}

int SqliteStore::Configure() {
  std::string mode;
  int rc = QueryText(db_, "PRAGMA journal_mode=WAL", mode);
  if (rc != SQLITE_OK) return rc;
  if (mode != "wal") Log::Warning("settings store: " + file_.string() + " runs without WAL");
  // FULL syncs the log on every commit: a committed frame survives a power cut or an OS crash
  // too, not only a killed process (NORMAL may lose the last commits then). Only the frames
  // that wrote something commit, and they do it once, so the sync costs little.
  return sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
}

int SqliteStore::CreateTable() {
  if (!createTable_) return SQLITE_OK;
  createTable_ = false;
  return sqlite3_exec(db_, kCreateSql, nullptr, nullptr, nullptr);
}

// Accepts an empty database (the table is created) or one whose entries table has our
// columns; anything else is somebody else's file.
int SqliteStore::CheckSchema(std::string& error) {
  std::string tables;
  int rc = QueryText(db_, "SELECT count(*) FROM sqlite_schema", tables);
  if (rc != SQLITE_OK) return rc;
  std::string columns;
  rc = QueryText(db_,
                 "SELECT group_concat(name, ',') FROM "
                 "(SELECT name FROM pragma_table_info('entries') ORDER BY cid)",
                 columns);
  if (rc != SQLITE_OK) return rc;
  createTable_ = columns.empty() && tables == "0";
  if (columns == "key,type,value" || createTable_) return SQLITE_OK;
  error = columns.empty() ? "no entries table" : "entries table has columns " + columns;
  return kWrongSchema;
}

int SqliteStore::Load(std::string& error) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM entries", -1, &statement, nullptr);
  int skipped = 0;
  while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    Value value;
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (key == nullptr || !ReadRow(statement, value)) {
      ++skipped;
      continue;
    }
    values_.insert_or_assign(std::string(key, sqlite3_column_bytes(statement, 0)), value);
  }
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE) {
    error = Describe(db_, rc);
    return rc;
  }
  if (skipped > 0) {
    Log::Warning("settings store: skipped " + std::to_string(skipped) + " unreadable entries in " +
                 file_.string());
  }
  return SQLITE_OK;
}

int SqliteStore::PrepareWrites() {
  int rc = sqlite3_prepare_v3(db_, kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_prepare_v3(db_, kDeleteSql, -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr);
}

std::string SqliteStore::PeekText(const fs::path& folder, std::string_view key) {
  const fs::path file = folder / kFileName;
  struct stat info {};
  if (lstat(file.c_str(), &info) != 0 || !RefusedFile(file).empty()) return {};
  sqlite3* db = nullptr;
  const std::string uri = "file:" + UriPath(file) + "?mode=ro";
  std::string text;
  if (sqlite3_open_v2(uri.c_str(), &db,
                      SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                      nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 200);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?1 AND type = ?2", -1,
                           &statement, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()),
                          SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_bind_int(statement, 2, kStringCode) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_TEXT) {
      text.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                  static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return text;
}

// When the file cannot be written (a read-only folder, say) the player still gets the values
// saved before; what they change now lives only in memory. Without the right to make the
// shared-memory file, only an immutable open (no locks, no log) can read it.
void SqliteStore::LoadReadOnly() {
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  const std::string uris[] = {"file:" + UriPath(file_) + "?mode=ro",
                              "file:" + UriPath(file_) + "?immutable=1"};
  for (const auto& uri : uris) {
    values_.clear();
    std::string ignored;
    const bool loaded = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                        nullptr) == SQLITE_OK &&
                        Load(ignored) == SQLITE_OK;
    Close();
    if (loaded) return;
  }
  values_.clear();
}

// Whether the file written to is still the one opened: writes into a file that was deleted
// or replaced succeed and are lost.
void SqliteStore::RememberIdentity() {
  struct stat info {};
  if (stat(file_.c_str(), &info) != 0) return;
  device_ = info.st_dev;
  inode_ = info.st_ino;
}

bool SqliteStore::StillInPlace() const {
  struct stat info {};
  return stat(file_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

void SqliteStore::Close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  upsert_ = nullptr;
  delete_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
}

void SqliteStore::ReportFailure(const std::string& text) {
  if (failureLogged_) return;
  failureLogged_ = true;
  Log::Error(text);
}

bool SqliteStore::DoGet(std::string_view key, Value& out) const {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  out = it->second;
  return true;
}

bool SqliteStore::DoHasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void SqliteStore::DoSet(std::string_view key, const Value& value) {
  values_.insert_or_assign(std::string(key), value);
  unsaved_.emplace(key);
}

void SqliteStore::DoDelete(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  unsaved_.emplace(key);
}

// Writes the present state of every key changed since the last commit that succeeded; keys
// that could not be written are written again with the next commit, so a passing outage (a
// full disk freed, another program's lock let go) loses nothing. Each outage is logged once.
bool SqliteStore::DoCommit() {
  if (upsert_ == nullptr) return false;  // no database: reported when it was opened
  if (unsaved_.empty()) return true;
  std::string error;
  const int rc = PersistChanged(error);
  if (rc != SQLITE_OK) {
    if (!failing_ && IsBusy(rc)) {
      Log::Warning("settings store: " + file_.string() +
                   " is busy (another program holds its write lock); the changes wait for the "
                   "next frame's commit");
    } else if (!failing_) {
      Log::Error("settings store: cannot write " + file_.string() + " (" + error +
                 "); the changes are kept in memory and written again with the next commit");
    }
    failing_ = true;
    ++failedCommits_;
    return false;
  }
  if (failing_) {
    Log::Info("settings store: " + file_.string() + " written again after " +
              std::to_string(failedCommits_) + " failed commit(s); nothing was lost");
  }
  failing_ = false;
  failedCommits_ = 0;
  unsaved_.clear();
  return true;
}

// One transaction for all the keys: committed and synced when COMMIT returns, or rolled back
// as a whole. Returns SQLite's code, or kReplaced.
int SqliteStore::PersistChanged(std::string& error) {
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (auto key = unsaved_.begin(); rc == SQLITE_OK && key != unsaved_.end(); ++key) {
    rc = Persist(*key);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    error = Describe(db_, rc);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
  }
  if (StillInPlace()) return SQLITE_OK;
  error = "the file was removed or replaced";
  return kReplaced;
}

int SqliteStore::Persist(std::string_view key) {
  auto it = values_.find(key);
  sqlite3_stmt* statement = it != values_.end() ? upsert_ : delete_;
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (it != values_.end()) {
    sqlite3_bind_int(statement, 2, TypeCode(it->second.type));
    BindValue(statement, 3, it->second);
  }
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::vector<SettingsStore::Entry> SqliteStore::Entries() const {
  return {values_.begin(), values_.end()};
}

}  // namespace engine
