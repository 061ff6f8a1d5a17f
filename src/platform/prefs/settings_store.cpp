/*
 * Turns typed getters and setters into calls on the derived store's hooks, and ties trace records
 * to durability. A setter builds a tagged Value and passes it to Write, which stores it, marks the
 * store dirty and, while tracing is enabled, queues a record. Commit emits that queue only after
 * DoCommit succeeds; until then the flag and the records wait for the next call.
 */
#include "platform/prefs/settings_store.h"

#include <unordered_map>

#include "platform/core/trace.h"

namespace engine {

namespace {
// Records held for writes not yet on disk; past this many, a write's record that a later
// write of the same key supersedes is dropped, so a long outage holds one record a key.
constexpr std::size_t kHeldRecords = 4096;
}  // namespace

int SettingsStore::GetInt(std::string_view key, int fallback) const {
  Value v;
  // No conversion between types: a key holding the float 2.0 gives the fallback here.
  return DoGet(key, v) && v.type == Type::kInt ? v.i : fallback;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
  Value v;
  return DoGet(key, v) && v.type == Type::kFloat ? v.f : fallback;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
  Value v;
  return DoGet(key, v) && v.type == Type::kString ? v.s : std::string(fallback);
}

void SettingsStore::SetInt(std::string_view key, int value) {
  Value v;
  v.type = Type::kInt;
  v.i = value;
  Write(key, v);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  Value v;
  v.type = Type::kFloat;
  v.f = value;
  Write(key, v);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  Value v;
  v.type = Type::kString;
  v.s = value;
  Write(key, v);
}

void SettingsStore::DeleteKey(std::string_view key) {
  DoDelete(key);
  // Set even if the key was absent. A delete queues no trace record.
  dirty_ = true;
}

void SettingsStore::Commit() {
  if (!dirty_) return;
  if (!DoCommit()) {
    DropSupersededRecords();
    return;
  }
  dirty_ = false;
  // Emptied even when no trace is attached, so old records cannot surface under a trace set later.
  std::vector<Json> records;
  records.swap(records_);
  if (trace_ == nullptr) return;
  for (const Json& fields : records) trace_->Emit("store", fields);
}

void SettingsStore::Write(std::string_view key, const Value& value) {
  DoSet(key, value);
  dirty_ = true;
  if (trace_ == nullptr || !trace_->enabled()) return;
  Json fields = {{"key", key}};
  switch (value.type) {
    case Type::kInt: fields["type"] = "int", fields["value"] = value.i; break;
    case Type::kFloat: fields["type"] = "float", fields["value"] = TraceNumber(value.f); break;
    case Type::kString: fields["type"] = "string", fields["value"] = value.s; break;
  }
  records_.push_back(std::move(fields));
}

}  // namespace engine

namespace engine {

// Runs after a failed commit. The limit is not a hard cap: more distinct keys than kHeldRecords
// all keep their latest record.
void SettingsStore::DropSupersededRecords() {
  if (records_.size() <= kHeldRecords) return;
  std::unordered_map<std::string, std::size_t> last;
  // Later indexes overwrite earlier ones: keys a, b, a give a=2 and b=1, so records 1 and 2 stay,
  // still in write order.
  for (std::size_t i = 0; i < records_.size(); ++i) last[records_[i]["key"].get<std::string>()] = i;
  std::vector<Json> kept;
  kept.reserve(last.size());
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (last[records_[i]["key"].get<std::string>()] == i) kept.push_back(std::move(records_[i]));
  records_.swap(kept);
}

}  // namespace engine
