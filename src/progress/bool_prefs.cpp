/*
 * Lays booleans and boolean arrays over the settings store's integer entries. An array is one
 * length entry plus one boolean entry per element, so the array functions go through SetBool and
 * GetBool, and an element's key carries two prefixes.
 */
#include "progress/bool_prefs.h"

#include <string>

#include "platform/prefs/settings_store.h"

namespace game {

namespace {

constexpr int kUnset = 2;  // read default of a boolean entry: absent, so the caller's default

std::string Joined(std::string_view a, std::string_view b) {
  std::string joined(a);
  joined += b;
  return joined;
}

// Key "A" and index 3 give "item:A3", which SetBool then stores under "bool:item:A3".
std::string ElementKey(std::string_view key, std::size_t index) {
  return Joined(Joined(kBoolArrayElementPrefix, key), std::to_string(index));
}

}  // namespace

void SetBool(engine::SettingsStore& store, std::string_view key, bool value) {
  store.SetInt(Joined(kBoolPrefix, key), value ? 1 : 0);
}

bool GetBool(const engine::SettingsStore& store, std::string_view key, bool fallback) {
  const int stored = store.GetInt(Joined(kBoolPrefix, key), kUnset);
  if (stored == kUnset) return fallback;
  return stored == 1;
}

void SetBoolArray(engine::SettingsStore& store, std::string_view key,
                  const std::vector<bool>& values) {
  // The length bounds every later read, so elements left behind by a longer array are not seen.
  store.SetInt(Joined(kBoolArrayLengthPrefix, key), static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) SetBool(store, ElementKey(key, i), values[i]);
}

std::vector<bool> GetBoolArray(const engine::SettingsStore& store, std::string_view key) {
  // An absent, zero or negative length gives an empty vector, since the loop body then does not
  // run.
  const int length = store.GetInt(Joined(kBoolArrayLengthPrefix, key), 0);
  std::vector<bool> values;
  for (int i = 0; i < length; ++i) {
    values.push_back(GetBool(store, ElementKey(key, static_cast<std::size_t>(i)), false));
  }
  return values;
}

}  // namespace game
