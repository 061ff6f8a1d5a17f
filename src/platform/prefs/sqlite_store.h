#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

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
// fresh one started; when the file cannot be written the values are kept in memory and the
// failure is logged once.
class SqliteStore : public SettingsStore {
 public:
  // Opens (or creates, with its folder) folder/settings.db. Never throws, never null.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& folder);

  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;
  std::vector<Entry> Entries() const override;

 protected:
  bool DoGet(std::string_view key, Value& out) const override;
  void DoSet(std::string_view key, const Value& value) override;
  bool DoHasKey(std::string_view key) const override;
  void DoDelete(std::string_view key) override;
  void DoCommit() override;

 private:
  enum class Outcome { kOk, kDamaged, kUnavailable };

  explicit SqliteStore(std::filesystem::path file) : file_(std::move(file)) {}
  void OpenFile();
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
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  bool failureLogged_ = false;
  bool createTable_ = false;
  unsigned long long device_ = 0;
  unsigned long long inode_ = 0;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> unsaved_;  // changed since the last successful commit
};

}  // namespace engine
