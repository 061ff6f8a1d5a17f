/*
 * Answers the settings hooks from an ordered map whose transparent comparator finds a string_view
 * key without building a string.
 */
#include "platform/prefs/memory_store.h"

namespace engine {

bool MemoryStore::DoGet(std::string_view key, Value& out) const {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  out = it->second;
  return true;
}

void MemoryStore::DoSet(std::string_view key, const Value& value) {
  // Replaces the whole Value, so a key may change type.
  values_.insert_or_assign(std::string(key), value);
}

bool MemoryStore::DoHasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void MemoryStore::DoDelete(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

// Fills the map directly, bypassing Write, so the store starts with nothing pending.
MemoryStore::MemoryStore(const std::vector<Entry>& entries)
    : values_(entries.begin(), entries.end()) {}

std::vector<SettingsStore::Entry> MemoryStore::Entries() const {
  return {values_.begin(), values_.end()};
}

}  // namespace engine
