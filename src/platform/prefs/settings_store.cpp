#include "platform/prefs/settings_store.h"

#include "platform/core/trace.h"

namespace engine {

int SettingsStore::GetInt(std::string_view key, int fallback) const {
  Value v;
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
  dirty_ = true;
}

void SettingsStore::Commit() {
  if (!dirty_) return;
  dirty_ = false;
  DoCommit();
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
