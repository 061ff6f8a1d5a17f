/*
 * Maps key names to run actions through one list of names per action. Lookups walk the actions in
 * enum order and compare without regard to case. Bind is the one place where lists change singly,
 * and it keeps a key from serving two actions by taking it from the others.
 */
#include "platform/input/key_map.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for a negative char, hence the cast.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool Holds(const std::vector<std::string>& keys, std::string_view key) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](const std::string& k) { return SameName(k, key); });
}

}  // namespace

KeyMap::KeyMap() { RestoreDefaults(); }

const std::vector<std::string>& KeyMap::Defaults(KeyAction action) {
  static const std::array<std::vector<std::string>, kKeyActionCount> defaults = {{
      {"Up", "W"},
      {"Down", "S"},
      {"Left", "A"},
      {"Right", "D"},
      {"P", "Pause"},
  }};
  return defaults[Index(action)];
}

std::optional<KeyAction> KeyMap::ActionNamed(std::string_view name) {
  for (std::size_t i = 0; i < kKeyActionCount; ++i)
    if (SameName(kActionNames[i], name)) return static_cast<KeyAction>(i);
  return std::nullopt;
}

bool KeyMap::Reserved(std::string_view key) {
  static constexpr std::string_view kReserved[] = {"Escape", "Backspace",    "AC Back", "Tab",
                                                   "Return", "Keypad Enter", "F11"};
  return std::any_of(std::begin(kReserved), std::end(kReserved),
                     [&](std::string_view r) { return SameName(r, key); });
}

const std::vector<std::string>& KeyMap::KeysOf(KeyAction action) const {
  return keys_[Index(action)];
}

std::optional<KeyAction> KeyMap::ActionOf(std::string_view key) const {
  if (key.empty()) return std::nullopt;
  for (std::size_t i = 0; i < kKeyActionCount; ++i)
    if (Holds(keys_[i], key)) return static_cast<KeyAction>(i);
  return std::nullopt;
}

bool KeyMap::IsDefault(KeyAction action) const { return keys_[Index(action)] == Defaults(action); }

void KeyMap::Remove(std::string_view key, KeyAction except) {
  for (std::size_t i = 0; i < kKeyActionCount; ++i) {
    if (i == Index(except)) continue;
    std::erase_if(keys_[i], [&](const std::string& k) { return SameName(k, key); });
  }
}

bool KeyMap::Bind(KeyAction action, std::string_view key) {
  if (key.empty() || Reserved(key)) return false;
  // The old keys are set aside first, because an action emptied below may need them.
  std::vector<std::string> before = std::move(keys_[Index(action)]);
  keys_[Index(action)] = {std::string(key)};
  // With jump on Space alone, binding Space to slide empties jump, which then takes Down and S.
  // Binding S to jump by default leaves slide with Down, so nothing is traded and Up and W fall
  // free.
  Remove(key, action);
  std::erase_if(before, [&](const std::string& k) { return SameName(k, key); });
  for (std::size_t i = 0; i < kKeyActionCount; ++i) {
    if (!keys_[i].empty()) continue;
    keys_[i] = before;
    // The keys handed over must not stay with a third action.
    for (const std::string& k : before) Remove(k, static_cast<KeyAction>(i));
  }
  return true;
}

void KeyMap::RestoreDefaults() {
  // Copies the lists, so later binds leave the shared defaults alone.
  for (std::size_t i = 0; i < kKeyActionCount; ++i) keys_[i] = Defaults(static_cast<KeyAction>(i));
}

std::string KeyNamesText(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) text += (text.empty() ? "" : " / ") + key;
  return text;
}

}  // namespace engine
