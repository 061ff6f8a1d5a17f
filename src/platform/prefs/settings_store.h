#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/trace.h"

namespace engine {

// The persistent key-value store of 32-bit integers, floats and strings. Reads give the
// stored value or the default when the key is absent (or holds another type), and see every
// write at once.
//
// Writes are made durable in batches: Commit writes every write and delete since the last
// commit to disk together, then each write's store trace record, in the order of the writes,
// so a store record in the trace means the write is on disk. The runtime commits at the end
// of every frame: a write made during a frame (or between frames) survives a killed process
// once that frame has ended. A commit that fails keeps its writes and their records for the
// next one; a store that has no file to write emits none. Closing a store commits what is
// left.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  bool HasKey(std::string_view key) const { return DoHasKey(key); }

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);

  // Ends a batch: makes every change since the last commit durable, then traces its writes.
  void Commit();
  // Whether changes wait for the next commit.
  bool pending() const { return dirty_; }

  void SetTrace(Trace* trace) { trace_ = trace; }

  enum class Type { kInt, kFloat, kString };
  struct Value {
    Type type = Type::kInt;
    int i = 0;
    float f = 0.0f;
    std::string s;
    bool operator==(const Value&) const = default;
  };
  using Entry = std::pair<std::string, Value>;
  // Every entry, by key: the copy a replay starts from.
  virtual std::vector<Entry> Entries() const = 0;

 protected:
  // Returns false when the key is absent.
  virtual bool DoGet(std::string_view key, Value& out) const = 0;
  virtual void DoSet(std::string_view key, const Value& value) = 0;
  virtual bool DoHasKey(std::string_view key) const = 0;
  virtual void DoDelete(std::string_view key) = 0;
  // Makes the changes since the last commit durable; false when they are not (yet) on disk.
  // A store kept in memory has nothing to do.
  virtual bool DoCommit() { return true; }

 private:
  void Write(std::string_view key, const Value& value);
  void DropSupersededRecords();
  Trace* trace_ = nullptr;
  bool dirty_ = false;
  std::vector<Json> records_;  // store records of the writes not yet committed
};

}  // namespace engine
