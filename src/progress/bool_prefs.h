#pragma once

#include <string_view>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace game {

// Booleans and boolean arrays laid over integer entries. These prefixes are part of the saved
// data (docs/keys.md): they must never change.
inline constexpr std::string_view kBoolPrefix = "bool:";
inline constexpr std::string_view kBoolArrayLengthPrefix = "len:";
inline constexpr std::string_view kBoolArrayElementPrefix = "item:";

// The integer entry "bool:" + key: 1 for true, 0 for false.
void SetBool(engine::SettingsStore& store, std::string_view key, bool value);
// Stored 1 reads true; absent or stored 2 reads fallback; any other value reads false.
bool GetBool(const engine::SettingsStore& store, std::string_view key, bool fallback = false);

// The length under "len:" + key, then elements 0 to n-1 as booleans "item:" + key + i.
// Elements left from a longer array are not removed.
void SetBoolArray(engine::SettingsStore& store, std::string_view key,
                  const std::vector<bool>& values);
// Exactly as many elements as the stored length (0 when absent); a missing element is false.
std::vector<bool> GetBoolArray(const engine::SettingsStore& store, std::string_view key);

}  // namespace game
