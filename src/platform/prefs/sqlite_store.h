#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/prefs/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The desktop settings store: the SQLite database settings.db in the data folder, one row a
// key in the table entries(key, type, value). Reads are served from a copy loaded at open;
// the keys changed since the last commit are written at Commit in one transaction, synced
// before Commit returns, so a frame's writes reach the disk all together or not at all.
//
// Trouble never reaches the caller: a damaged database is moved aside (never deleted) and a
// fresh one started; a file that is a symbolic link or not a regular file is left alone and
// the values kept in memory; when a commit fails (a full disk, another program's lock) the
// writes are kept and written with the next commit, and the outage is logged once.
class SqliteStore : public SettingsStore {
 public:
  // Opens (or creates, with its folder) folder/settings.db. Never throws, never null.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& folder);
  // One text setting of folder/settings.db, read without writing anything (another game may
  // be using the folder) and without waiting for long; "" when there is none or it cannot be
  // read (no such file, a link or pipe in its place, damage, a lock held too long).
  static std::string PeekText(const std::filesystem::path& folder, std::string_view key);

  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;
  std::vector<Entry> Entries() const override;

 protected:
  bool DoGet(std::string_view key, Value& out) const override;
  void DoSet(std::string_view key, const Value& value) override;
  bool DoHasKey(std::string_view key) const override;
  void DoDelete(std::string_view key) override;
  bool DoCommit() override;

 private:
  enum class Outcome { kOk, kDamaged, kUnavailable, kBusy };

  explicit SqliteStore(std::filesystem::path file) : file_(std::move(file)) {}
  void OpenFile();
  Outcome ConnectWaiting(std::string& error);
  Outcome Connect(std::string& error);
  int Check(std::string& error);
  int CheckSchema(std::string& error);
  int Configure();
  int CreateTable();
  int Load(std::string& error);
  int PrepareWrites();
  void LoadReadOnly();
  void RememberIdentity();
  bool StillInPlace() const;
  void Close();
  int PersistChanged(std::string& error);
  int Persist(std::string_view key);
  void ReportFailure(const std::string& text);

  std::filesystem::path file_;
  std::filesystem::path openPath_;  // file_ in its folder's resolved path, for SQLite
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  bool failureLogged_ = false;
  bool failing_ = false;  // the last commit failed (logged once until one succeeds)
  int failedCommits_ = 0;
  bool createTable_ = false;
  unsigned long long device_ = 0;
  unsigned long long inode_ = 0;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> unsaved_;  // changed since the last successful commit
  // What a readable file that had to be replaced held, for the new file.
  std::map<std::string, Value, std::less<>> carried_;
};

}  // namespace engine
