#pragma once

#include <map>
#include <string>

#include "platform/prefs/settings_store.h"

namespace engine {

// A settings store kept in memory only: for tests, and for runs until the durable store is
// configured. Nothing survives the process.
class MemoryStore : public SettingsStore {
 public:
  MemoryStore() = default;
  // Starts with these entries, written nowhere and traced as no write.
  explicit MemoryStore(const std::vector<Entry>& entries);

  std::vector<Entry> Entries() const override;

 protected:
  bool DoGet(std::string_view key, Value& out) const override;
  void DoSet(std::string_view key, const Value& value) override;
  bool DoHasKey(std::string_view key) const override;
  void DoDelete(std::string_view key) override;

 private:
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
